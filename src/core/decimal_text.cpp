#include "core/decimal_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace qm {

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// [+-]? (digits [. digits?] | . digits) ([eE] [+-]? digits)?
bool hasDecimalForm(QStringView s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        ++i;
    qsizetype mantissaDigits = 0;
    while (i < n && isDigit(s[i])) {
        ++i;
        ++mantissaDigits;
    }
    if (i < n && s[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && isDigit(s[i])) {
            ++i;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return false;
    if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
            ++i;
        qsizetype exponentDigits = 0;
        while (i < n && isDigit(s[i])) {
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return false;
    }
    return i == n;
}

} // namespace

std::optional<double> parseDecimal(QStringView text)
{
    if (!hasDecimalForm(text))
        return std::nullopt;
    // from_chars takes no leading "+"; the form check above has already vouched for the rest.
    if (text.startsWith(QLatin1Char('+')))
        text = text.mid(1);
    // The form holds only ASCII characters; a value as written fits on the stack (years of
    // saves are read at every opening of the chart).
    char small[64];
    QByteArray large;
    const char* ascii = small;
    if (text.size() <= qsizetype(sizeof(small))) {
        std::transform(text.cbegin(), text.cend(), small, [](QChar c) { return char(c.unicode()); });
    } else {
        large = text.toLatin1();
        ascii = large.constData();
    }
    double value = 0;
    // Out of range either way (1e999, 1e-999) is refused: no table or input means such a value.
    const auto [end, ec] = std::from_chars(ascii, ascii + text.size(), value);
    if (ec != std::errc() || end != ascii + text.size())
        return std::nullopt;
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> parseDecimalInput(QStringView text)
{
    QString normalised = text.trimmed().toString();
    normalised.replace(QLatin1Char(','), QLatin1Char('.'));
    return parseDecimal(normalised);
}

QString formatTwoDecimals(double value)
{
    // Qt's fixed formatting works on the exact binary value and rounds a true tie away from
    // zero; a test pins that down. Only -0.0 needs help: it is not negative.
    if (value == 0.0)
        value = 0.0;
    return QString::number(value, 'f', 2);
}

QString formatDecimalComma(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    // A small fall rounds to "-0.00", which would read as a fall that is not there.
    if (text.startsWith(u'-')
        && std::all_of(text.cbegin() + 1, text.cend(), [](QChar c) { return c == u'0' || c == u'.'; }))
        text.remove(0, 1);
    text.replace(u'.', u',');
    return text;
}

} // namespace qm
