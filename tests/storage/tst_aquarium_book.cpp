// Saving an aquarium with its water-type flag and capsule date, reordering and removing: what
// lands where, and that a refused record writes nothing else.
#include "core/aquarium_record.h"
#include "core/preference_keys.h"
#include "future_wait.h"
#include "injected_faults.h"
#include "storage/aquarium_book.h"
#include "storage/aquarium_store.h"
#include "storage/preference_store.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace qm;

namespace {

// The id and the name are both needed: the capsule date is stored under a key made from the id,
// the water-type flag under one made from the name.
Value record(const QString& id, const QString& name)
{
    Value r = Value::fromMap({});
    r.set(AquariumRecord::kId, Value::fromText(id));
    r.set(AquariumRecord::kName, Value::fromText(name));
    return r;
}

} // namespace

class TestAquariumBook : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after the folder and so destroyed before it. Each book gets this same object by
    // dereference, so a test can read back what a save wrote.
    std::unique_ptr<PreferenceStore> m_prefs;
    std::shared_ptr<AquariumStore> m_store;

    // Builds a new book for each call, so in a row of calls the order of records carries over
    // through the shared store, not through the book. The second argument is the text that a book
    // without a store reports as its error.
    AquariumBook book() { return AquariumBook(m_store, QString(), *m_prefs); }
    // Lists the names in store order. The result of find is used without a null check, so each
    // record in the store must have a name.
    QStringList names() const
    {
        QStringList shown;
        for (const Value& v : m_store->values())
            shown << v.find(AquariumRecord::kName)->toText();
        return shown;
    }

private slots:
    // Qt Test runs this before each test function and each data row, so they all start with "a"
    // Wohnzimmer at position 0 and "b" Keller at 1.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_prefs = std::make_unique<PreferenceStore>(m_dir->filePath(QStringLiteral("preferences.json")));
        auto opened = AquariumStore::open(m_dir->path(), QStringLiteral("aquarien"));
        QVERIFY2(opened.ok(), qPrintable(opened.error()));
        m_store = opened.value();
        QVERIFY(m_store->append(record("a", "Wohnzimmer")).ok());
        QVERIFY(m_store->append(record("b", "Keller")).ok());
    }
    // The store and the preferences go before the folder, because deleting the QTemporaryDir
    // removes the files they work on.
    void cleanup()
    {
        m_store.reset();
        m_prefs.reset();
        m_dir.reset();
    }

    void savesTheRecordWithItsFlagAndDate_data()
    {
        QTest::addColumn<int>("position"); // -1: a new aquarium
        QTest::addColumn<QString>("dateBefore");
        QTest::addColumn<bool>("dateGiven");
        QTest::addColumn<bool>("dateMayGo");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("dateAfter");
        QTest::newRow("new, with a date")
            << -1 << "" << true << false << QStringList { "Wohnzimmer", "Keller", "Neu" } << "05.01.2027";
        QTest::newRow("edited, date removed")
            << 1 << "01.12.2026" << false << true << QStringList { "Wohnzimmer", "Neu" } << "";
        // Differs from the row above in dateMayGo alone: without a given date, true removes the
        // stored one and false keeps it.
        QTest::newRow("edited, date left alone")
            << 1 << "01.12.2026" << false << false << QStringList { "Wohnzimmer", "Neu" } << "01.12.2026";
    }
    void savesTheRecordWithItsFlagAndDate()
    {
        QFETCH(int, position);
        QFETCH(QString, dateBefore);
        QFETCH(bool, dateGiven);
        QFETCH(bool, dateMayGo);
        QFETCH(QStringList, names);
        QFETCH(QString, dateAfter);
        // Position 1 holds Keller, whose id is "b"; an edit keeps that id, so the date stored
        // beforehand belongs to the edited record.
        const QString id = position < 0 ? QStringLiteral("c") : QStringLiteral("b");
        if (!dateBefore.isEmpty())
            QVERIFY(test::waitForStatus(m_prefs->writeString(prefkeys::duengekapselnDatumKey(id), dateBefore)).ok());
        // The fields are record, position, water-type flag, capsule date and dateMayGo. An empty
        // position means a new aquarium, which is added at the end.
        AquariumBook::Entry entry { record(id, "Neu"), std::nullopt, false, std::nullopt, dateMayGo };
        if (position >= 0)
            entry.position = position;
        if (dateGiven)
            entry.capsuleDate = QDate(2027, 1, 5);
        // The result has two parts: the outcome for the record, readable at once, and a future for
        // the preference writes, which has to be awaited before they are checked.
        const AquariumBook::Saved saved = book().save(entry);
        QVERIFY(saved.record.ok());
        QVERIFY(test::waitForStatus(saved.details).ok());
        // The fetched column hides the member function of the same name, hence this->.
        QCOMPARE(this->names(), names);
        // The optional tells a stored false from a key that was not written.
        QCOMPARE(m_prefs->readBool(prefkeys::aquariumFreshwaterKey("Neu")), std::optional<bool>(false));
        QCOMPARE(prefkeys::duengekapselnDatum(*m_prefs, id), dateAfter);
    }

    // The disk refuses the record: neither the flag nor the date is written, so that nothing of
    // an aquarium the user was told is not saved turns up.
    void aRefusedRecordWritesNothingElse()
    {
        const QStringList before = m_prefs->keys();
        AquariumBook::Saved saved { Status::success(), {} };
        {
            test::InjectedFaults faults;
            // The fault names the record file alone. Preference writes could still succeed, so
            // unchanged keys show that the save stopped after the refusal.
            faults.fail(filecalls::Call::DataSync, QStringLiteral("aquarien.depot"));
            saved = book().save({ record("c", "Neu"), std::nullopt, true, QDate(2027, 1, 5), false });
        }
        QVERIFY(!saved.record.ok());
        // Accepts a future that was never started, was cancelled or holds no result. The validity
        // check comes first so that the others are asked of a real future.
        QVERIFY(!saved.details.isValid() || saved.details.isCanceled() || saved.details.resultCount() == 0);
        QCOMPARE(m_prefs->keys(), before);
        QCOMPARE(names(), QStringList({ "Wohnzimmer", "Keller" }));
    }

    void aBookWithoutAStoreSaysWhy()
    {
        AquariumBook unopened(nullptr, QStringLiteral("Der Ordner fehlt."), *m_prefs);
        QCOMPARE(unopened.save({ record("c", "Neu"), std::nullopt, true, std::nullopt, false }).record.error(),
            QStringLiteral("Der Ordner fehlt."));
        QCOMPARE(unopened.move(0, 2).error(), QStringLiteral("Der Ordner fehlt."));
        QCOMPARE(unopened.remove(0).error(), QStringLiteral("Der Ordner fehlt."));
    }

    void movesAndRemoves()
    {
        QVERIFY(m_store->append(record("c", "Bad")).ok());
        // The target is a gap counted before the move, from 0 to the record count: with three
        // records, gap 3 lies behind the last one, so Wohnzimmer goes to the end.
        QVERIFY(book().move(0, 3).ok());
        QCOMPARE(names(), QStringList({ "Keller", "Bad", "Wohnzimmer" }));
        QVERIFY(book().move(2, 0).ok());
        QCOMPARE(names(), QStringList({ "Wohnzimmer", "Keller", "Bad" }));
        QVERIFY(book().move(1, 2).ok()); // into its own gap: nothing moves
        QCOMPARE(names(), QStringList({ "Wohnzimmer", "Keller", "Bad" }));
        QVERIFY(book().remove(1).ok());
        QCOMPARE(names(), QStringList({ "Wohnzimmer", "Bad" }));
    }
};

QTEST_GUILESS_MAIN(TestAquariumBook)
#include "tst_aquarium_book.moc"
