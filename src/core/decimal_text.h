#pragma once
// Decimal numbers as the program reads and writes them: a "." as decimal point, two decimals
// in results.

#include <QString>
#include <QStringView>

#include <optional>

namespace qm {

// A decimal floating-point number with "." as the point, optional sign and exponent, nothing
// else (no blanks, no "inf" or "nan"). Values beyond the range of a double are refused.
std::optional<double> parseDecimal(QStringView text);

// What the user typed: surrounding blanks ignored, a "," counts as the decimal point.
std::optional<double> parseDecimalInput(QStringView text);

// Fixed notation with two decimals, rounded from the exact value of the double (1.005 gives
// 1.00, 0.125 gives 0.13), a leading "-" for negative values and "0.00" for -0.0.
QString formatTwoDecimals(double value);

// As the German texts show a figure: fixed notation with `decimals` decimals and a decimal
// comma; a value that rounds to zero has no sign ("0,00", never "-0,00").
QString formatDecimalComma(double value, int decimals);

} // namespace qm
