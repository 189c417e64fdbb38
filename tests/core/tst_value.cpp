/*
 * Checks that a Value map keeps its pairs in insertion order, and that typed reads return a
 * fallback instead of converting, except from integer to double.
 */
#include "core/value.h"

#include <QTest>

using namespace qm;

class TestValue : public QObject {
    Q_OBJECT
private slots:
    void mapKeepsInsertionOrderAndReplacesInPlace()
    {
        Value record;
        record.set(QStringLiteral("id"), Value::fromText(QStringLiteral("a")));
        record.set(QStringLiteral("name"), Value::fromText(QStringLiteral("Becken")));
        record.set(QStringLiteral("breite"), Value::fromDouble(60));
        // A second set of "name" overwrites the pair at index 1, so the size stays 3 and "breite"
        // stays at index 2.
        record.set(QStringLiteral("name"), Value::fromText(QStringLiteral("Neu")));
        const auto& map = record.toMap();
        QCOMPARE(map.size(), 3);
        QCOMPARE(map[0].first.toText(), QStringLiteral("id"));
        QCOMPARE(map[1].first.toText(), QStringLiteral("name"));
        QCOMPARE(map[1].second.toText(), QStringLiteral("Neu"));
        QCOMPARE(map[2].first.toText(), QStringLiteral("breite"));
        // Removal closes the gap: "name" moves from index 1 to 0.
        QVERIFY(record.remove(QStringLiteral("id")));
        QVERIFY(!record.contains(QStringLiteral("id")));
        QCOMPARE(record.toMap().first().first.toText(), QStringLiteral("name"));
    }

    void typedReadsFallBackOnOtherKinds()
    {
        // The fallback 7.0 differs from 5 so that parsing the text would show.
        QCOMPARE(Value::fromText(QStringLiteral("5")).toDouble(7.0), 7.0);
        QCOMPARE(Value::fromInt(5).toDouble(), 5.0);
        QCOMPARE(Value::fromDouble(5.5).toInt(-1), qint64(-1));
        QCOMPARE(Value::fromBool(true).toText(QStringLiteral("x")), QStringLiteral("x"));
        QVERIFY(Value::fromList({}).toMap().isEmpty());
        QVERIFY(Value().find(QStringLiteral("id")) == nullptr);
        // Equality includes the kind, even where the numbers agree.
        QVERIFY(Value::fromInt(1) != Value::fromDouble(1.0));
    }
};

QTEST_GUILESS_MAIN(TestValue)
#include "tst_value.moc"
