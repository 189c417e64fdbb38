// quellmolch-tool calc: computes result texts as the entry pages do, with the settings and
// tables of a data folder, and stores nothing.
#include "core/result_calculator.h"
#include "core/table_location.h"
#include "storage/asset_store.h"
#include "storage/preference_store.h"
#include "tool/commands.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

namespace qm::tool {

namespace {

const QString kPreferenceFileName = QStringLiteral("preferences.json");

int usageError(QTextStream& err, const QString& problem)
{
    err << "calc: " << problem << "\n" << usage();
    return 2;
}

} // namespace

int runCalc(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    WaterType page = WaterType::Freshwater;
    QStringList keys;
    PageInputs inputs;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--appdata") && i + 1 < args.size()) {
            appData = args[++i];
            continue;
        }
        if (arg == QLatin1String("--sea")) {
            page = WaterType::Seawater;
            continue;
        }
        if (arg.startsWith(QLatin1String("--")))
            return usageError(err, QStringLiteral("unexpected or incomplete option: ") + arg);
        const qsizetype equals = arg.indexOf(QLatin1Char('='));
        if (equals < 0)
            return usageError(err, QStringLiteral("expected KEY=READING[:DILUTION]: ") + arg);
        const QString key = arg.left(equals);
        // The key names a table file: nothing that could lead out of the table folders.
        if (!TableLocation::isSafeKey(key))
            return usageError(err, QStringLiteral("a key holds letters, digits and _ only: ") + arg);
        if (inputs.contains(key))
            return usageError(err, QStringLiteral("key given twice: ") + key);
        const QString value = arg.mid(equals + 1);
        const qsizetype colon = value.indexOf(QLatin1Char(':'));
        RowInput row;
        row.reading = colon < 0 ? value : value.left(colon);
        if (colon >= 0)
            row.factor = value.mid(colon + 1);
        inputs.insert(key, row);
        keys.append(key);
    }
    if (keys.isEmpty())
        return usageError(err, QStringLiteral("no KEY=READING given"));

    // The store sets a damaged file aside when it loads one; working on a copy keeps the
    // user's data folder exactly as it was.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        err << "calc: no temporary folder: " << scratch.errorString() << "\n";
        return 1;
    }
    const QString original = QDir(appData).filePath(kPreferenceFileName);
    const QString copy = scratch.filePath(kPreferenceFileName);
    if (QFile::exists(original) && !QFile::copy(original, copy))
        err << "calc: cannot read " << QDir::toNativeSeparators(original) << "; using the default settings\n";
    PreferenceStore prefs(copy);
    if (const Status loaded = prefs.load().result(); !loaded)
        err << "calc: " << loaded.error() << "\n";

    AssetStore tables(AssetStore::userTablesDirIn(appData));
    const ResultCalculator calculator(page, prefs, tables);
    for (const QString& key : keys) {
        const CalculationOutcome outcome = calculator.calculate(key, inputs);
        out << key << '=' << outcome.resultFor(key).value_or(QString()) << '\n';
    }
    return 0;
}

} // namespace qm::tool
