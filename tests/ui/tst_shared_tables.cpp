// Both entry pages share one table store for the program's run: a table is read once, and again
// only when the user's own table file was added, changed or removed.
#include "storage/asset_store.h"
#include "test_context.h"
#include "ui/screens/freshwater_page.h"
#include "ui/screens/seawater_page.h"
#include "ui/widgets/digit_field.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

#include <memory>

using namespace qm;

class TestSharedTables : public QObject {
    Q_OBJECT

    std::unique_ptr<TestContext> m_ctx;

    QString userTable() const
    {
        return QDir(AssetStore::userTablesDirIn(m_ctx->folders.appDataDir()))
            .filePath(QStringLiteral("Serie19/R513/112/Nitrat.txt"));
    }

    // Writes the user's table and gives it the modification time `stamp`.
    void writeUserTable(const QByteArray& text, const QDateTime& stamp)
    {
        QVERIFY(QDir().mkpath(QFileInfo(userTable()).path()));
        QFile file(userTable());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(text), text.size());
        QVERIFY(file.flush()); // before the time stamp, or writing the buffer out would move it
        QVERIFY(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    }

    // The Nitrat result of a freshly opened freshwater page for the reading 412.
    QString nitratOfANewPage()
    {
        FreshwaterPage page(m_ctx->context());
        page.readingField(QStringLiteral("Nitrat"))->clear(); // the page opens with the last reading
        QTest::keyClicks(page.readingField(QStringLiteral("Nitrat")), "412");
        return page.resultCell(QStringLiteral("Nitrat"))->text();
    }

private slots:
    void init() { m_ctx = std::make_unique<TestContext>(); }
    void cleanup() { m_ctx.reset(); }

    void bothEntryPagesUseTheContextStore()
    {
        AssetStore* shared = &m_ctx->context().assets();
        FreshwaterPage fresh(m_ctx->context());
        SeawaterPage sea(m_ctx->context());
        QCOMPARE(&m_ctx->context().assets(), shared);
        QCOMPARE(m_ctx->context().assets().userTablesDir(),
            QDir(m_ctx->folders.appDataDir()).filePath(QStringLiteral("tables")));
    }

    void userTableIsReadOnceAndAgainWhenItChanges()
    {
        const QString bundled = nitratOfANewPage();
        QVERIFY2(bundled.endsWith(QStringLiteral(" mg/l")), qPrintable(bundled));

        // Added while the program runs: the next page uses it.
        const QDateTime stamp = QDateTime::currentDateTime().addSecs(-3600);
        writeUserTable("412 7.25\n", stamp);
        QCOMPARE(nitratOfANewPage(), QStringLiteral("7.25 mg/l"));

        // Other content of the same size under the same time stamp is not looked at again: the
        // table was read once for the whole run, not once per page.
        writeUserTable("412 8.50\n", stamp);
        QCOMPARE(nitratOfANewPage(), QStringLiteral("7.25 mg/l"));

        // A changed file is read again at the next calculation, also on a page already open.
        FreshwaterPage open(m_ctx->context());
        writeUserTable("412 9.75\n", stamp.addSecs(10));
        open.readingField(QStringLiteral("Nitrat"))->clear();
        QTest::keyClicks(open.readingField(QStringLiteral("Nitrat")), "412");
        QCOMPARE(open.resultCell(QStringLiteral("Nitrat"))->text(), QStringLiteral("9.75 mg/l"));

        // Removed: the bundled sample again.
        QVERIFY(QFile::remove(userTable()));
        QCOMPARE(nitratOfANewPage(), bundled);
    }
};

QTEST_MAIN(TestSharedTables)
#include "tst_shared_tables.moc"
