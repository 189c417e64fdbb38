/*
 * Pins down the names under which preferences are stored, the defaults used when a value is absent
 * or of the wrong kind, and the clean-up of typed values before they are saved. Readers get their
 * data through the PreferenceReader interface, here backed by an in-memory map that each test
 * fills itself. Keys and defaults matter beyond the program's code: a changed key no longer finds
 * what users have stored, and a changed default alters results for those who never set the value.
 */
#include "core/pref_value.h"
#include "core/preference_keys.h"

#include <QHash>
#include <QTest>

#include <functional>

using namespace qm;
namespace keys = qm::prefkeys;

namespace {

// A preference map in memory, with the store's rule that a value of another kind reads as absent.
class MapReader final : public PreferenceReader {
public:
    // Public so that a test can put in a value of any kind, including the wrong one for a key.
    QHash<QString, PrefValue> values;

    std::optional<QString> readString(const QString& key) const override { return get<QString>(key); }
    std::optional<bool> readBool(const QString& key) const override { return get<bool>(key); }
    std::optional<QStringList> readStringList(const QString& key) const override { return get<QStringList>(key); }

private:
    // Serves the three typed readers above. The kind must match exactly and nothing is converted,
    // so the text "true" is not a bool.
    template <class T> std::optional<T> get(const QString& key) const
    {
        const auto it = values.constFind(key);
        // The end check has to come first, since the iterator may only be dereferenced when the
        // key was found.
        if (it == values.constEnd() || !std::holds_alternative<T>(*it))
            return std::nullopt;
        return std::get<T>(*it);
    }
};

using TextReader = std::function<QString(const PreferenceReader&)>;

} // namespace

// Lets a reader function travel through a test data column. The macro specialises a Qt template
// and therefore has to stand outside the namespaces.
Q_DECLARE_METATYPE(TextReader)

class TestPreferenceKeys : public QObject {
    Q_OBJECT
private slots:
    // Spelled out here so that a typo in a constant fails.
    void keysAreSpelledAsStored_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("seenOnboarding") << keys::kSeenOnboarding << QStringLiteral("seenOnboarding");
        QTest::newRow("useFotometer") << keys::kUsePhotometer << QStringLiteral("useFotometer");
        QTest::newRow("suesswasser") << keys::kFreshwaterKey << QStringLiteral("suesswasser");
        QTest::newRow("fotometertyp") << keys::kPhotometerType << QStringLiteral("fotometertyp");
        QTest::newRow("fotometerserie") << keys::kPhotometerSerial << QStringLiteral("fotometerserie");
        QTest::newRow("fotometer") << keys::kPhotometerId << QStringLiteral("fotometer");
        QTest::newRow("faktor_F") << keys::kFaktorF << QStringLiteral("faktor_F");
        QTest::newRow("faktor_K") << keys::kFaktorK << QStringLiteral("faktor_K");
        QTest::newRow("letzterKommentar") << keys::kLastComment << QStringLiteral("letzterKommentar");
        QTest::newRow("Version") << keys::kVersion << QStringLiteral("Version");
        // The position of the test name differs from key to key: it follows "serie_" and
        // "dosierung_" but precedes "_faktor" and "_messwert".
        QTest::newRow("serie") << keys::seriesKey(QStringLiteral("Nitrat")) << QStringLiteral("serie_Nitrat");
        QTest::newRow("faktor") << keys::faktorKey(QStringLiteral("Kalium_M")) << QStringLiteral("Kalium_M_faktor");
        QTest::newRow("messwert") << keys::readingKey(QStringLiteral("pH_7_96_M"))
                                  << QStringLiteral("pH_7_96_M_messwert");
        QTest::newRow("dosierung") << keys::dosingKey(QStringLiteral("Magnesium_1_11"))
                                   << QStringLiteral("dosierung_Magnesium_1_11");
        // From here to the capsule date the keys end in the id of an aquarium, so each one has its
        // own lists; the freshwater key below is built from the name instead.
        QTest::newRow("messungen") << keys::historyListKey(QStringLiteral("3f2a")) << QStringLiteral("messungen_3f2a");
        QTest::newRow("pflege") << keys::careLogListKey(QStringLiteral("3f2a")) << QStringLiteral("pflege_3f2a");
        QTest::newRow("duengekapseln") << keys::duengekapselnDatumKey(QStringLiteral("3f2a"))
                                       << QStringLiteral("duengekapseln_datum_3f2a");
        // Outer blanks are trimmed before inner ones turn into underscores; the other way round
        // the key would begin with "__".
        QTest::newRow("suesswasser of a name") << keys::aquariumFreshwaterKey(QStringLiteral("  Mein Becken "))
                                               << QStringLiteral("Mein_Becken_suesswasser");
        // Each blank gives one underscore. Joining them would make "Mein  Becken" and "Mein
        // Becken" share a key.
        QTest::newRow("suesswasser keeps inner blanks apart") << keys::aquariumFreshwaterKey(
            QStringLiteral("Mein  Becken")) << QStringLiteral("Mein__Becken_suesswasser");
        // A name that already has underscores is left alone, so the typed and the stored form of a
        // name lead to the same key.
        QTest::newRow("suesswasser of a stored name")
            << keys::aquariumFreshwaterKey(QStringLiteral("Mein_Becken")) << QStringLiteral("Mein_Becken_suesswasser");
    }

    void keysAreSpelledAsStored()
    {
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QCOMPARE(key, expected);
    }

    // Each row pairs a reader with the key it should look under and the text it should give when
    // nothing usable is there. The key is spelled out, so a reader that looks under another key
    // fails once a value is stored.
    void textReadersApplyTheirDefaults_data()
    {
        QTest::addColumn<TextReader>("read");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("fallback");

        // The lambdas below copy these strings. They run in the test function, after this one has
        // returned, so capturing by reference would leave them dangling.
        const QString nitrat = QStringLiteral("Nitrat");
        const QString id = QStringLiteral("3f2a");
        QTest::newRow("fotometertyp") << TextReader(keys::photometerType) << QStringLiteral("fotometertyp")
                                      << QStringLiteral("R513");
        QTest::newRow("fotometerserie") << TextReader(keys::photometerSerial) << QStringLiteral("fotometerserie")
                                        << QStringLiteral("0000");
        QTest::newRow("fotometer") << TextReader(keys::photometerId) << QStringLiteral("fotometer")
                                   << QStringLiteral("112");
        QTest::newRow("serie") << TextReader([nitrat](const PreferenceReader& p) { return keys::series(p, nitrat); })
                               << QStringLiteral("serie_Nitrat") << QStringLiteral("19");
        QTest::newRow("faktor") << TextReader([nitrat](const PreferenceReader& p) { return keys::faktor(p, nitrat); })
                                << QStringLiteral("Nitrat_faktor") << QStringLiteral("1");
        // An empty default means "nothing measured yet", whereas a series or a factor has a usable
        // starting value.
        QTest::newRow("messwert") << TextReader(
            [nitrat](const PreferenceReader& p) { return keys::messwert(p, nitrat); })
                                  << QStringLiteral("Nitrat_messwert") << QString();
        QTest::newRow("dosierung") << TextReader(
            [](const PreferenceReader& p) { return keys::dosing(p, QStringLiteral("KH")); })
                                   << QStringLiteral("dosierung_KH") << QString();
        QTest::newRow("letzterKommentar")
            << TextReader(keys::lastComment) << QStringLiteral("letzterKommentar") << QString();
        QTest::newRow("faktor_F shown") << TextReader([](const PreferenceReader& p) {
            return keys::shownFactor(p, keys::kFaktorF);
        }) << QStringLiteral("faktor_F") << QStringLiteral("0.80");
        QTest::newRow("faktor_K shown") << TextReader([](const PreferenceReader& p) {
            return keys::shownFactor(p, keys::kFaktorK);
        }) << QStringLiteral("faktor_K") << QStringLiteral("0.80");
        QTest::newRow("duengekapseln_datum")
            << TextReader([id](const PreferenceReader& p) { return keys::duengekapselnDatum(p, id); })
            << QStringLiteral("duengekapseln_datum_3f2a") << QString();
    }

    // Absent, or of another kind (say, after importing a hand-edited backup): the default. Stored:
    // the stored text, even an empty one.
    void textReadersApplyTheirDefaults()
    {
        QFETCH(TextReader, read);
        QFETCH(QString, key);
        QFETCH(QString, fallback);
        MapReader prefs;
        // The map is still empty, so this is the absent case. Each insert below replaces the value
        // under the same key.
        QCOMPARE(read(prefs), fallback);
        prefs.values.insert(key, true);
        QCOMPARE(read(prefs), fallback);
        prefs.values.insert(key, QStringList { QStringLiteral("x") });
        QCOMPARE(read(prefs), fallback);
        prefs.values.insert(key, QStringLiteral("gespeichert"));
        QCOMPARE(read(prefs), QStringLiteral("gespeichert"));
        // An empty text that was stored is an answer, not a gap: fotometertyp must now give "" and
        // not R513.
        prefs.values.insert(key, QString());
        QCOMPARE(read(prefs), QString());
    }

    // Covers the readers that return something other than plain text: first with an empty map,
    // then with stored values, some of them of the wrong kind.
    void otherReadersApplyTheirDefaults()
    {
        MapReader prefs;
        QCOMPARE(keys::seenOnboarding(prefs), false);
        // The default here is true, so the stored false further down is what proves that the value
        // is read at all.
        QCOMPARE(keys::freshwaterMode(prefs), true);
        // The photometer choice and the version have no default. The caller gets nullopt and can
        // tell "never set" from a stored false, which the second half checks.
        QCOMPARE(keys::usePhotometer(prefs), std::nullopt);
        QCOMPARE(keys::version(prefs), std::nullopt);
        QCOMPARE(keys::historyList(prefs, QStringLiteral("3f2a")), QStringList());

        prefs.values.insert(QStringLiteral("seenOnboarding"), QStringLiteral("true")); // wrong kind
        prefs.values.insert(QStringLiteral("suesswasser"), false);
        prefs.values.insert(QStringLiteral("useFotometer"), false);
        prefs.values.insert(QStringLiteral("Version"), QStringLiteral("1.0.1"));
        const QStringList history { QStringLiteral("05.03.2025-18:30:00|Nitrat=3.75;kommentar=") };
        prefs.values.insert(QStringLiteral("messungen_3f2a"), history);
        // A text where a list belongs reads as an empty history, and it must not affect the list
        // of the other aquarium.
        prefs.values.insert(QStringLiteral("messungen_other"), QStringLiteral("not a list"));
        QCOMPARE(keys::seenOnboarding(prefs), false);
        QCOMPARE(keys::freshwaterMode(prefs), false);
        QCOMPARE(keys::usePhotometer(prefs), std::optional<bool>(false));
        QCOMPARE(keys::version(prefs), std::optional<QString>(QStringLiteral("1.0.1")));
        QCOMPARE(keys::historyList(prefs, QStringLiteral("3f2a")), history);
        QCOMPARE(keys::historyList(prefs, QStringLiteral("other")), QStringList());
        // The same key as before, now with a real bool, shows that the earlier false came from the
        // wrong kind and not from the key.
        prefs.values.insert(QStringLiteral("seenOnboarding"), true);
        QCOMPARE(keys::seenOnboarding(prefs), true);
    }

    // Whatever cannot be read as a finite number gives 0.79. The comma is accepted because an
    // imported value has not gone through normalizedFactor.
    void calculationFactor_data()
    {
        QTest::addColumn<QVariant>("stored"); // invalid: absent
        QTest::addColumn<double>("expected");
        QTest::newRow("absent") << QVariant() << 0.79;
        QTest::newRow("settings default") << QVariant(QStringLiteral("0.80")) << 0.80;
        QTest::newRow("point") << QVariant(QStringLiteral("1.25")) << 1.25;
        QTest::newRow("comma from an import") << QVariant(QStringLiteral("1,25")) << 1.25;
        // The settings field can leave an unfinished "1." behind, which still counts as 1.
        QTest::newRow("trailing point") << QVariant(QStringLiteral("1.")) << 1.0;
        QTest::newRow("empty") << QVariant(QString()) << 0.79;
        QTest::newRow("word") << QVariant(QStringLiteral("abc")) << 0.79;
        QTest::newRow("two points") << QVariant(QStringLiteral("1.2.3")) << 0.79;
        QTest::newRow("nan") << QVariant(QStringLiteral("nan")) << 0.79;
        QTest::newRow("inf") << QVariant(QStringLiteral("inf")) << 0.79;
        QTest::newRow("other kind") << QVariant(true) << 0.79;
    }

    void calculationFactor()
    {
        QFETCH(QVariant, stored);
        QFETCH(double, expected);
        for (const QString& key : { keys::kFaktorF, keys::kFaktorK }) {
            // A new map for each key, so that a value stored for one factor cannot answer for the
            // other.
            MapReader prefs;
            // An invalid variant matches neither branch and leaves the map empty, which is the
            // "absent" row.
            if (stored.typeId() == QMetaType::QString)
                prefs.values.insert(key, stored.toString());
            else if (stored.typeId() == QMetaType::Bool)
                prefs.values.insert(key, stored.toBool());
            QCOMPARE(keys::calculationFactor(prefs, key), expected);
        }
    }

    // With nothing stored the settings page shows 0.80 while the calculation uses 0.79.
    void unsetFactorIsShownAndUsedDifferently()
    {
        MapReader prefs;
        QCOMPARE(keys::shownFactor(prefs, keys::kFaktorF), QStringLiteral("0.80"));
        QCOMPARE(keys::calculationFactor(prefs, keys::kFaktorF), 0.79);
        // Once the shown text has been saved, the calculation follows it and the two agree. Saving
        // the settings unchanged can therefore move results slightly, from a factor of 0.79 to
        // 0.80.
        prefs.values.insert(QStringLiteral("faktor_F"), keys::normalizedFactor(QStringLiteral("0.80")));
        QCOMPARE(keys::calculationFactor(prefs, keys::kFaktorF), 0.80);
    }

    // Only a text of exactly two digits gets a zero in front: "12" becomes "012" and "07" becomes
    // "007". A single digit is stored as it is, not padded to three places.
    void normalizedPhotometerId_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("two digits") << QStringLiteral("12") << QStringLiteral("012");
        QTest::newRow("one digit") << QStringLiteral("5") << QStringLiteral("5");
        QTest::newRow("three digits") << QStringLiteral("123") << QStringLiteral("123");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("leading zero") << QStringLiteral("07") << QStringLiteral("007");
        QTest::newRow("digit and letter") << QStringLiteral("1a") << QStringLiteral("1a");
        // QChar::isDigit is true for these characters as well, so the check has to be for '0' to
        // '9' only.
        QTest::newRow("other script's digits") << QStringLiteral("١٢") << QStringLiteral("١٢");
    }

    void normalizedPhotometerId()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(keys::normalizedPhotometerId(typed), stored);
    }

    // Commas become points and nothing else happens. The text is not checked, so ",5," turns into
    // ".5." and the reading side has to cope with it.
    void normalizedFactor_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("comma") << QStringLiteral("1,25") << QStringLiteral("1.25");
        QTest::newRow("point") << QStringLiteral("0.80") << QStringLiteral("0.80");
        QTest::newRow("every comma") << QStringLiteral(",5,") << QStringLiteral(".5.");
        QTest::newRow("empty") << QString() << QString();
    }

    void normalizedFactor()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(keys::normalizedFactor(typed), stored);
    }
};

QTEST_GUILESS_MAIN(TestPreferenceKeys)
#include "tst_preference_keys.moc"
