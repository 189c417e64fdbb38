// What start-up asks and tells about a damaged record file.
#include "dialog_answerer.h"
#include "ui/store_repair_dialog.h"
#include "ui/widgets/modal_dialog.h"

#include <QTest>
#include <QWidget>

using namespace qm;

class TestStoreRepairDialog : public QObject {
    Q_OBJECT

private slots:
    void asksBeforeRepairing_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("repair");
        QTest::newRow("Reparieren") << "Reparieren" << true;
        QTest::newRow("Beenden") << "Beenden" << false;
    }

    void asksBeforeRepairing()
    {
        QFETCH(QString, answer);
        QFETCH(bool, repair);
        QWidget window;
        window.resize(800, 600);
        window.show();
        bool stayedOpen = false;
        // A click beside it is no answer: quitting or repairing must be chosen.
        DialogAnswerer answerer(QList<DialogAnswerer::Step> { [&stayedOpen, answer](ModalDialog* dialog) {
            DialogAnswerer::clickOutside()(dialog);
            stayedOpen = dialog->isVisible();
            DialogAnswerer::click(answer)(dialog);
        } });
        const bool chosen = askToRepairStore(&window, QStringLiteral("/home/u/Documents/aquarien.depot"), 4711,
            QStringLiteral("/home/u/Documents/aquarien.depot.damaged-20261215-120000"));
        QCOMPARE(chosen, repair);
        QVERIFY(answerer.done());
        QVERIFY(stayedOpen);
        QCOMPARE(answerer.titles, QStringList { "Aquariendaten beschädigt" });
        QCOMPARE(answerer.buttons.last(), (QStringList { "Beenden", "Reparieren" }));
        QCOMPARE(answerer.texts.last(),
            QStringLiteral(
                "Die Datei „/home/u/Documents/aquarien.depot“ ist ab Byte 4711 beschädigt; danach folgen "
                "noch unbeschädigte Einträge.\n\nBeim Reparieren wird die ganze Datei zuerst unverändert als "
                "„/home/u/Documents/aquarien.depot.damaged-20261215-120000“ aufbewahrt. Danach werden alle "
                "unbeschädigten Einträge in eine neue Datei übernommen; nur der beschädigte Teil fehlt "
                "dann.\n\n„Beenden“ lässt die Datei unverändert."));
    }

    void failureMessageSaysWhatHappenedToTheFile_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("ending");
        QTest::newRow("untouched") << false << QString() << "Die Datei wurde nicht verändert.";
        QTest::newRow("tail cut") << true << "/d/aquarien.depot.damaged-1"
                                  << "Das beschädigte Ende der Datei wurde bereits abgeschnitten; es liegt in "
                                     "„/d/aquarien.depot.damaged-1“.";
        QTest::newRow("compaction taken over")
            << true << QString() << "Eine unterbrochene Verdichtung der Datei wurde bereits abgeschlossen.";
    }

    // Two fields of the report choose the last sentence. If the file was changed, a path in
    // keptCopy means the damaged end was cut off, and an empty one means an interrupted compaction
    // was finished. The text before it is the same in each case.
    void failureMessageSaysWhatHappenedToTheFile()
    {
        QFETCH(bool, changed);
        QFETCH(QString, kept);
        QFETCH(QString, ending);
        OpenReport report;
        report.fileChanged = changed;
        report.keptCopy = kept;
        QCOMPARE(storeOpenFailureMessage(QStringLiteral("Grund X"), QStringLiteral("/d/aquarien.depot"), report),
            QStringLiteral("Die Aquariendaten können nicht geöffnet werden.\n\nGrund: Grund X\n\nDatei: "
                           "/d/aquarien.depot\n\n")
                + ending);
    }

    void noticeNamesTheKeptFile()
    {
        OpenReport opened;
        // An empty text means there is nothing to tell. That holds both without a repair report
        // and with one that names no kept copy.
        QVERIFY(storeRepairNotice(opened, nullptr).isEmpty());
        RepairReport nothing;
        QVERIFY(storeRepairNotice(opened, &nothing).isEmpty());
        RepairReport repaired;
        repaired.keptCopy = QStringLiteral("/d/aquarien.depot.damaged-2");
        // The opening report is still empty here, so the sentence comes from the repair report
        // alone.
        QCOMPARE(storeRepairNotice(opened, &repaired),
            QStringLiteral("Die Aquariendatei wurde repariert. Die ursprüngliche Datei liegt unverändert in "
                           "„/d/aquarien.depot.damaged-2“."));
    }
};

QTEST_MAIN(TestStoreRepairDialog)
#include "tst_store_repair_dialog.moc"
