// The once-a-day and keep-ten rules of the automatic backup.
#include "core/auto_backup_rule.h"

#include <QSet>
#include <QTest>

using namespace qm;

namespace {

// Names of automatic backups for the days first .. first+count-1.
QStringList days(const QDate& first, int count)
{
    // The names come out oldest first, and addDays carries the sequence over month ends, as from
    // 28 February to 1 March 2025.
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << AutoBackupRule::fileName(first.addDays(i));
    return names;
}

} // namespace

class TestAutoBackupRule : public QObject {
    Q_OBJECT

private slots:
    void names()
    {
        QCOMPARE(AutoBackupRule::fileName(QDate(2025, 3, 7)), QString("qm_auto_2025-03-07.xml"));
        QCOMPARE(AutoBackupRule::folderName(), QString("Quellmolch-Sicherungen"));
        QCOMPARE(AutoBackupRule::dayOf("qm_auto_2025-03-07.xml"), std::optional<QDate>(QDate(2025, 3, 7)));
        // Each name breaks one part of the pattern: the prefix, the calendar, the ending, the
        // start, and the four-digit year. 2025-02-30 has the right shape but is no day, so the
        // date itself has to be checked too.
        for (const char* other : { "qm_export_2025-03-07.xml", "qm_auto_2025-02-30.xml", "qm_auto_2025-03-07.xml.bak",
                 "xqm_auto_2025-03-07.xml", "qm_auto_25-03-07.xml" })
            QVERIFY2(!AutoBackupRule::dayOf(other), other);
    }

    void onceADay_data()
    {
        QTest::addColumn<QStringList>("folder");
        QTest::addColumn<bool>("storesEmpty");
        QTest::addColumn<bool>("due");
        QTest::newRow("empty folder") << QStringList {} << false << true;
        QTest::newRow("yesterday's only") << QStringList { "qm_auto_2025-03-06.xml" } << false << true;
        QTest::newRow("today's written") << QStringList { "qm_auto_2025-03-06.xml", "qm_auto_2025-03-07.xml" } << false
                                         << false;
        QTest::newRow("an export of today is not it") << QStringList { "qm_export_2025-03-07.xml" } << false << true;
        // With nothing stored no backup is due, although the folder holds none for today; the
        // first row differs only in this flag.
        QTest::newRow("nothing stored") << QStringList {} << true << false;
    }
    void onceADay()
    {
        QFETCH(QStringList, folder);
        QFETCH(bool, storesEmpty);
        QFETCH(bool, due);
        QCOMPARE(AutoBackupRule::isDue(QDate(2025, 3, 7), folder, storesEmpty), due);
    }

    void keepsTheTenNewestAndNothingElse()
    {
        // Thirteen days minus the ten kept leaves three to delete: 25, 26 and 27 February. The
        // other three files do not match the name pattern, so they neither count towards the ten
        // nor get deleted.
        QStringList folder = days(QDate(2025, 2, 25), 13); // 25 Feb .. 9 Mar
        folder << "qm_export_2025-01-01.xml"
               << "notizen.txt"
               << "qm_auto_2020-01-01.xml.bak";
        QStringList asked;
        const QStringList deleted = AutoBackupRule::toDelete(folder, [&asked](const QString& name) {
            asked << name;
            return true;
        });
        QCOMPARE(QSet<QString>(deleted.begin(), deleted.end()),
            QSet<QString>({ "qm_auto_2025-02-25.xml", "qm_auto_2025-02-26.xml", "qm_auto_2025-02-27.xml" }));
        // The newest holds data: no file further back had to be read.
        QCOMPARE(asked, QStringList { "qm_auto_2025-03-09.xml" });

        // Exactly ten files are within the limit, so nothing goes, even though the function says
        // that none of them holds data.
        QVERIFY(AutoBackupRule::toDelete(days(QDate(2025, 3, 1), 10), [](const QString&) { return false; }).isEmpty());
    }

    // With the clock set back, today's backup is the oldest by its name; it was just written
    // and stays, the others are pruned as always.
    void neverDeletesTheBackupJustWritten()
    {
        const QString today = AutoBackupRule::fileName(QDate(2024, 6, 1));
        const QStringList folder = days(QDate(2025, 3, 1), 12) << today;
        // The just-written name is kept on top of the ten: of the twelve days in March the newest
        // ten stay and two go, which leaves eleven files.
        const QStringList deleted = AutoBackupRule::toDelete(
            folder, [](const QString&) { return true; }, today);
        QCOMPARE(QSet<QString>(deleted.begin(), deleted.end()),
            QSet<QString>({ "qm_auto_2025-03-01.xml", "qm_auto_2025-03-02.xml" }));
    }

    void sparesTheNewestGoodBackupAfterAReset()
    {
        // Twelve empty backups after a reset, before them two with data.
        const QStringList good = days(QDate(2025, 2, 1), 2);
        const QStringList empty = days(QDate(2025, 3, 1), 12);
        const QSet<QString> withData(good.begin(), good.end());
        // The ten newest, 3 to 12 March, are all empty. Of the four older ones, 2 February is the
        // newest with data and is spared; 1 February also holds data but is deleted, because one
        // good backup is enough.
        const QStringList deleted = AutoBackupRule::toDelete(
            good + empty, [&withData](const QString& name) { return withData.contains(name); });
        QCOMPARE(QSet<QString>(deleted.begin(), deleted.end()),
            QSet<QString>({ "qm_auto_2025-02-01.xml", "qm_auto_2025-03-01.xml", "qm_auto_2025-03-02.xml" }));
    }
};

// The rules need no event loop, so this main creates no application object.
QTEST_APPLESS_MAIN(TestAutoBackupRule)
#include "tst_auto_backup_rule.moc"
