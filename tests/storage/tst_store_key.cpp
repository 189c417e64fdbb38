/*
 * Sorts a mixed list of integer and text keys and checks the order through their display strings.
 */
#include "storage/aquarium_store.h"

#include <QTest>

#include <algorithm>

using namespace qm;

class TestStoreKey : public QObject {
    Q_OBJECT
private slots:
    void wholeNumbersFirstThenTextByCodePoints()
    {
        // In UTF-16, U+1F41F starts with the surrogate 0xD83D, which is below 0xE000, so comparing
        // code units would put it before U+E000.
        QList<StoreKey> keys = { StoreKey(QStringLiteral("9")), StoreKey(10u), StoreKey(QStringLiteral("10")),
            StoreKey(2u), StoreKey(QString::fromUtf8("\xF0\x9F\x90\x9F")), // U+1F41F
            StoreKey(QString::fromUtf8("\xEE\x80\x80")), // U+E000
            StoreKey(4294967295u) };
        std::sort(keys.begin(), keys.end());
        QStringList shown;
        for (const auto& k : keys)
            shown << k.toDisplayString();
        QCOMPARE(shown,
            (QStringList { QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("4294967295"),
                QStringLiteral("10"), QStringLiteral("9"), QString::fromUtf8("\xEE\x80\x80"),
                QString::fromUtf8("\xF0\x9F\x90\x9F") }));
        // Two keys display as 10, so only their kind tells index 1 from index 3.
        QVERIFY(keys[1].isInt());
        QVERIFY(keys[3].isText());
        QVERIFY(StoreKey(10u) != StoreKey(QStringLiteral("10")));
    }
};

QTEST_GUILESS_MAIN(TestStoreKey)
#include "tst_store_key.moc"
