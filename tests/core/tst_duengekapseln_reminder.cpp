/*
 * Checks the reminders for new fertiliser capsules: for each aquarium record a stored date is
 * looked up by the record's id, its age in days is compared with a period of 70 days, and a
 * message appears from day 63 on. The current time is passed in, so the tests do not depend on the
 * day they run. Dates come from a map in place of real preferences. Because the age follows local
 * time, initTestCase must set the time zone before the first QDateTime is built.
 */
#include "core/duengekapseln_reminder.h"
#include "core/preference_reader.h"

#include <QHash>
#include <QTest>

#include <cstdlib>
#include <ctime>

using namespace qm;

namespace {

// Stands in for the preferences and holds texts only; bools and lists read as absent.
class MapReader final : public PreferenceReader {
public:
    QHash<QString, QString> texts;
    std::optional<QString> readString(const QString& key) const override
    {
        // A missing key must give no value and not an empty text, since the two are different
        // cases: one record here has no date, another test stores "".
        return texts.contains(key) ? std::optional(texts.value(key)) : std::nullopt;
    }
    std::optional<bool> readBool(const QString&) const override { return std::nullopt; }
    std::optional<QStringList> readStringList(const QString&) const override { return std::nullopt; }
};

// Builds an aquarium record as the store would hold it. The id links it to its date, and the name
// goes into the message.
Value record(const QString& id, const QString& name)
{
    Value r;
    r.set(QStringLiteral("id"), Value::fromText(id));
    r.set(QStringLiteral("name"), Value::fromText(name));
    r.set(QStringLiteral("suesswasser"), Value::fromBool(true));
    return r;
}

// Gives a local time, so its distance to another moment depends on the zone set in initTestCase.
QDateTime at(int day, int month, int year, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// "name=message" per entry, to compare lists in one go
QStringList flatten(const ReminderList& list)
{
    QStringList out;
    for (const auto& [name, message] : list) {
        out << name + QLatin1Char('=') + message;
    }
    return out;
}

} // namespace

class TestDuengekapselnReminder : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The day count follows the local clock, so the zone is fixed for the summer-time case.
        qputenv("TZ", "Europe/Berlin");
        // Makes the C library read the changed TZ. QTest runs initTestCase before the other slots
        // and their _data functions, so the times built there already use this zone.
        tzset();
    }

    void oneAquarium_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("expected"); // empty: no message

        const QDateTime now = at(5, 3, 2025, 10);
        // From 1 January to 5 March 2025 is 31 + 28 + 4 = 63 days, and 70 - 63 leaves 7. This is
        // the first day with a message.
        QTest::newRow("63 days: due in 7")
            << "1.1.2025" << now << "Aquarium \"Mein Becken\": Neue Düngekapseln fällig in 7 Tagen.";
        QTest::newRow("leading zeros") << "01.01.2025" << now
                                       << "Aquarium \"Mein Becken\": Neue Düngekapseln fällig in 7 Tagen.";
        QTest::newRow("69 days: due in 1")
            << "26.12.2024" << now << "Aquarium \"Mein Becken\": Neue Düngekapseln fällig in 1 Tagen.";
        // Day 70 already takes the overdue wording, with 0 days, and not "in 0".
        QTest::newRow("70 days: overdue since 0")
            << "25.12.2024" << now << "Aquarium \"Mein Becken\": Neue Düngekapseln seit 0 Tagen fällig.";
        QTest::newRow("71 days: overdue since 1")
            << "24.12.2024" << now << "Aquarium \"Mein Becken\": Neue Düngekapseln seit 1 Tagen fällig.";
        // 5 March 2024 to 5 March 2025 is 365 days, less the 70 of the period.
        QTest::newRow("a year overdue") << "5.3.2024" << now
                                        << "Aquarium \"Mein Becken\": Neue Düngekapseln seit 295 Tagen fällig.";
        QTest::newRow("62 days: nothing") << "2.1.2025" << now << "";
        // Only full days count from midnight of the stored date: 62 days, 23 hours and 59 minutes
        // are still 62.
        QTest::newRow("63 days less a minute") << "1.1.2025" << at(4, 3, 2025, 23, 59) << "";
        QTest::newRow("date in the future") << "6.3.2025" << now << "";
        QTest::newRow("far future") << "1.1.2026" << now << "";
        QTest::newRow("two parts") << "1.1" << now << "";
        QTest::newRow("four parts") << "1.1.2025.x" << now << "";
        QTest::newRow("letter in a part") << "1.a.2025" << now << "";
        QTest::newRow("empty part") << "1..2025" << now << "";
        // The shape is right from here to 30 February, but the calendar has no such date, so there
        // is no message instead of a date rolled over into the next month.
        QTest::newRow("month 13") << "1.13.2024" << now << "";
        QTest::newRow("day 32") << "32.12.2024" << now << "";
        QTest::newRow("30 February") << "30.2.2024" << now << "";
        QTest::newRow("empty text") << "" << now << "";
        QTest::newRow("dashes") << "1-1-2025" << now << "";
        // 21 January to 31 March 2025 is 69 calendar days, but the clock lost an hour on
        // 30 March: 68 days and 23.5 hours have passed.
        QTest::newRow("across summer time") << "21.1.2025" << at(31, 3, 2025, 0, 30)
                                            << "Aquarium \"Mein Becken\": Neue Düngekapseln fällig in 2 Tagen.";
    }

    void oneAquarium()
    {
        QFETCH(QString, date);
        QFETCH(QDateTime, now);
        QFETCH(QString, expected);

        MapReader prefs;
        // The preference key is this fixed prefix followed by the record's id.
        prefs.texts.insert(QStringLiteral("duengekapseln_datum_a1"), date);
        // The record stores "Mein_Becken" with an underscore; entry and message show it with a
        // blank.
        const ReminderList list
            = duengekapselnReminders({ record(QStringLiteral("a1"), QStringLiteral("Mein_Becken")) }, prefs, now);
        // For an empty expectation the list itself must be empty, not just its text. A failure
        // prints what came instead.
        if (expected.isEmpty()) {
            QVERIFY2(list.isEmpty(), qPrintable(flatten(list).join(QLatin1Char('\n'))));
        } else {
            QCOMPARE(flatten(list), QStringList { QStringLiteral("Mein Becken=") + expected });
        }
    }

    // Messages follow the order of the store, neither the names nor the urgency. An item that
    // cannot give a message is skipped without stopping the ones after it.
    void severalAquariumsKeepStoreOrder()
    {
        MapReader prefs;
        prefs.texts.insert(QStringLiteral("duengekapseln_datum_a"), QStringLiteral("1.1.2025"));
        prefs.texts.insert(QStringLiteral("duengekapseln_datum_b"), QStringLiteral("2.1.2025")); // 62 days
        prefs.texts.insert(QStringLiteral("duengekapseln_datum_c"), QStringLiteral("1.13.2025"));
        prefs.texts.insert(QStringLiteral("duengekapseln_datum_d"), QStringLiteral("1.1.2024"));

        // Shares the id "d" with a valid record and so finds a date long overdue; only the missing
        // name keeps it out.
        Value noName;
        noName.set(QStringLiteral("id"), Value::fromText(QStringLiteral("d")));
        const QList<Value> store {
            Value::fromText(QStringLiteral("kein Datensatz")),
            record(QStringLiteral("d"), QStringLiteral("Zweites")),
            noName,
            record(QStringLiteral("x"), QStringLiteral("Ohne Datum")),
            record(QStringLiteral("b"), QStringLiteral("Knapp")),
            record(QStringLiteral("c"), QStringLiteral("Kaputt")),
            record(QStringLiteral("a"), QStringLiteral("Erstes")),
        };
        const ReminderList list = duengekapselnReminders(store, prefs, at(5, 3, 2025, 10));
        // 1 January 2024 to 5 March 2025 is 366 + 63 = 429 days, so 359 over the period. Of the
        // others, "b" is at 62 days, "c" has a month 13 and "x" has no date.
        QCOMPARE(flatten(list),
            (QStringList {
                QStringLiteral("Zweites=Aquarium \"Zweites\": Neue Düngekapseln seit 359 Tagen fällig."),
                QStringLiteral("Erstes=Aquarium \"Erstes\": Neue Düngekapseln fällig in 7 Tagen."),
            }));
        // The messages are joined with a blank line between them and without the names, which they
        // already contain.
        QCOMPARE(joinReminderMessages(list),
            QStringLiteral("Aquarium \"Zweites\": Neue Düngekapseln seit 359 Tagen fällig.\n\n"
                           "Aquarium \"Erstes\": Neue Düngekapseln fällig in 7 Tagen."));
    }

    // "Mein_Becken" and "Mein Becken" are shown alike and so share one entry. It keeps the place
    // of the first record but takes the message of the later one, here 71 days and thus 1 overdue.
    void sameShownNameKeepsFirstPlaceWithLaterMessage()
    {
        MapReader prefs;
        prefs.texts.insert(QStringLiteral("duengekapseln_datum_1"), QStringLiteral("1.1.2025"));
        prefs.texts.insert(QStringLiteral("duengekapseln_datum_2"), QStringLiteral("25.12.2024"));
        prefs.texts.insert(QStringLiteral("duengekapseln_datum_3"), QStringLiteral("24.12.2024"));
        const QList<Value> store {
            record(QStringLiteral("1"), QStringLiteral("Mein_Becken")),
            record(QStringLiteral("2"), QStringLiteral("Garnelen")),
            record(QStringLiteral("3"), QStringLiteral("Mein Becken")),
        };
        const ReminderList list = duengekapselnReminders(store, prefs, at(5, 3, 2025, 10));
        QCOMPARE(flatten(list),
            (QStringList {
                QStringLiteral("Mein Becken=Aquarium \"Mein Becken\": Neue Düngekapseln seit 1 Tagen fällig."),
                QStringLiteral("Garnelen=Aquarium \"Garnelen\": Neue Düngekapseln seit 0 Tagen fällig."),
            }));
    }

    // Covers both ways to have nothing to report: an empty store and a record without a date.
    // Joining an empty list gives an empty text.
    void noDatesNoMessages()
    {
        MapReader prefs;
        QVERIFY(duengekapselnReminders({}, prefs, at(5, 3, 2025)).isEmpty());
        QVERIFY(duengekapselnReminders({ record(QStringLiteral("a"), QStringLiteral("A")) }, prefs, at(5, 3, 2025))
                    .isEmpty());
        QCOMPARE(joinReminderMessages({}), QString());
    }

    // The form writes what the reminder reads.
    void capsuleDateTextReadsBack_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("two-digit day and month") << QDate(2025, 3, 5) << QStringLiteral("05.03.2025");
        QTest::newRow("end of year") << QDate(2024, 12, 31) << QStringLiteral("31.12.2024");
        QTest::newRow("leap day") << QDate(2024, 2, 29) << QStringLiteral("29.02.2024");
    }

    void capsuleDateTextReadsBack()
    {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        // Written with two-digit day and month, although the reader also takes "1.1.2025". Both
        // directions are checked, so a change of the form on one side alone fails.
        QCOMPARE(capsuleDateText(date), text);
        QCOMPARE(readCapsuleDate(text), std::optional<QDate>(date));
    }
};

QTEST_GUILESS_MAIN(TestDuengekapselnReminder)
#include "tst_duengekapseln_reminder.moc"
