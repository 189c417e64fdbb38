// Saving the results of an entry page into an aquarium's history.
#include "core/aquarium_record.h"
#include "core/measurement_entry.h"
#include "core/preference_keys.h"
#include "dialog_answerer.h"
#include "injected_faults.h"
#include "page_window.h"
#include "storage/aquarium_store.h"
#include "storage/preference_store.h"
#include "test_context.h"
#include "ui/screens/freshwater_page.h"
#include "ui/screens/seawater_page.h"
#include "ui/widgets/choice_dialog.h"
#include "ui/widgets/digit_field.h"
#include "ui/widgets/notice.h"
#include "unwritable_folder.h"
#include "widget_lookup.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

using namespace qm;

namespace {

// With std::nullopt the "suesswasser" key is left out altogether, which differs from storing
// false: the page of neither kind offers such a record.
Value aquarium(const QString& id, const QString& name, std::optional<bool> freshwater)
{
    ValueMap fields { { Value::fromText("id"), Value::fromText(id) },
        { Value::fromText("name"), Value::fromText(name) } };
    if (freshwater) {
        fields.append({ Value::fromText("suesswasser"), Value::fromBool(*freshwater) });
    }
    return Value::fromMap(fields);
}

// Fixed ids let a test spell out the history key, "messungen_" plus the id. What makes a record
// freshwater or seawater is the flag given to aquarium(), not the constant used for its id.
const QString kFreshA = QStringLiteral("0b7f6a3c-0000-4000-8000-00000000000a");
const QString kFreshB = QStringLiteral("0b7f6a3c-0000-4000-8000-00000000000b");
const QString kSea = QStringLiteral("0b7f6a3c-0000-4000-8000-00000000000c");

} // namespace

class TestMeasurementSave : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestContext> m_ctx;
    std::unique_ptr<QWidget> m_window;
    // Held as a member because the answers are given during the click in save(), after answer()
    // has already returned.
    std::unique_ptr<DialogAnswerer> m_answerer;
    QStringList m_offered;
    QString m_confirmText;

    MeasurementPage* open(bool freshwater) { return openEntryPage(m_window, m_ctx->context(), freshwater); }

    // A failing QVERIFY leaves only this helper: the test is marked as failed, but its remaining
    // lines still run.
    void addAquarium(const Value& record) { QVERIFY(m_ctx->aquarien().append(record).ok()); }

    // Answers the selection with the option at `choose` (-1: a click beside it, -2: Escape),
    // then the confirmation with `confirm` ("Ja", "Nein", "" for a click beside it). Each dialog
    // is answered once it is up, however long the machine takes to show it.
    void answer(int choose, const QString& confirm)
    {
        QList<DialogAnswerer::Step> steps;
        // The step runs after answer() has returned, so `choose` is captured by value. The offered
        // options are noted before the dialog is closed, so a test can check them even when it
        // cancels.
        steps << [this, choose](ModalDialog* dialog) {
            auto* choice = qobject_cast<ChoiceDialog*>(dialog);
            QVERIFY(choice);
            QCOMPARE(choice->title(), QStringLiteral("Für welches Aquarium speichern?"));
            m_offered = choice->options();
            if (choose == -1) {
                DialogAnswerer::clickOutside()(choice);
            } else if (choose == -2) {
                QTest::keyClick(choice, Qt::Key_Escape);
            } else {
                clickOn(choice->optionButton(choose));
            }
        };
        // A cancelled selection leads to no confirmation, so the second step is queued only when
        // an option is picked.
        if (choose >= 0) {
            steps << [this, confirm](ModalDialog* dialog) {
                QCOMPARE(dialog->title(), QStringLiteral("Daten Speichern"));
                m_confirmText = dialog->text();
                if (confirm.isEmpty()) {
                    DialogAnswerer::clickOutside()(dialog);
                } else {
                    clickOn(dialog->button(confirm));
                }
            };
        }
        m_answerer = std::make_unique<DialogAnswerer>(steps);
    }

    // Presses "Daten speichern" and waits for the outcome of the write, if one starts.
    bool save(MeasurementPage* page, int choose, const QString& confirm)
    {
        // The spy has to exist before the click, or an outcome signalled during the click would be
        // missed.
        QSignalSpy finished(page, &MeasurementPage::saveFinished);
        answer(choose, confirm);
        clickOn(page->saveButton());
        // A page that is neither saving nor has signalled is taken to have started no write. This
        // relies on both dialogs being over when the click returns.
        if (!page->isSaving() && finished.isEmpty()) {
            return false;
        }
        // wait() reacts only to a signal that arrives after it is called, so one already recorded
        // has to be looked for first; otherwise the wait would run the full five seconds and
        // report a failure.
        if (finished.isEmpty() && !finished.wait(5000)) {
            return false;
        }
        // The first argument of the signal is the success flag. A false from save() can therefore
        // mean cancelled, timed out or failed, and the tests tell these apart by the notice.
        return finished.constFirst().constFirst().toBool();
    }

    // No notice and an empty text both give "", which is how cancelling() expects silence.
    QString noticeText(QWidget* page) const
    {
        Notice* notice = Notice::current(page);
        return notice ? notice->text() : QString();
    }

    QStringList history(const QString& id) { return prefkeys::historyList(m_ctx->prefs(), id); }

private slots:
    void init()
    {
        // Runs before every test function and every data row, so no row sees records or history
        // left by another. The clock of a new context stands at 5 March 2025, 10:00:00.
        m_ctx = std::make_unique<TestContext>();
        m_offered.clear();
        m_confirmText.clear();
    }

    void cleanup()
    {
        // The order matters: the answerer goes first, as its steps act on the dialogs, then the
        // page, which works on the context's stores, and the context last.
        m_answerer.reset();
        m_window.reset();
        m_ctx.reset();
    }

    void noAquariumOfThePageType_data()
    {
        QTest::addColumn<bool>("freshwater");
        QTest::addColumn<QString>("notice");
        QTest::newRow("Süß") << true << "Kein Süßwasseraquarium gefunden.";
        QTest::newRow("Meer") << false << "Kein Meerwasseraquarium gefunden.";
    }

    void noAquariumOfThePageType()
    {
        QFETCH(bool, freshwater);
        QFETCH(QString, notice);
        // The flag is the opposite of the page's kind, so with the record below there are two
        // aquariums in the store and still no candidate.
        addAquarium(aquarium(kFreshA, "Süß", !freshwater));
        addAquarium(aquarium(kSea, "Ohne Angabe", std::nullopt)); // offered on neither page
        MeasurementPage* page = open(freshwater);
        clickOn(page->saveButton());
        QVERIFY(!activeDialog());
        QCOMPARE(noticeText(page), notice);
        // Notice::current() may be null, but the comparison above has then already ended the test,
        // since the expected text is not empty.
        QCOMPARE(Notice::current(page)->durationMs(), 4000);
    }

    void cancelling_data()
    {
        QTest::addColumn<int>("choose");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("notice");
        // Leaving the selection is silent; only a refused confirmation produces a notice. Option 0
        // is the single aquarium that cancelling() stores.
        QTest::newRow("selection: click beside") << -1 << ""
                                                 << "";
        QTest::newRow("selection: Escape") << -2 << ""
                                           << "";
        QTest::newRow("confirmation: Nein") << 0 << "Nein"
                                            << "Speichern abgebrochen.";
        QTest::newRow("confirmation: click beside") << 0 << ""
                                                    << "Speichern abgebrochen.";
    }

    void cancelling()
    {
        QFETCH(int, choose);
        QFETCH(QString, confirm);
        QFETCH(QString, notice);
        addAquarium(aquarium(kFreshA, "Becken_1", true));
        MeasurementPage* page = open(true);
        QTest::keyClicks(page->readingField("KH"), "7");
        QVERIFY(!save(page, choose, confirm));
        QCOMPARE(noticeText(page), notice);
        QVERIFY(!m_ctx->prefs().contains(prefkeys::historyListKey(kFreshA)));
        QCOMPARE(page->readingField("KH")->text(), QStringLiteral("7"));
    }

    // Nothing typed: every test is saved as "-"; the comment loses its separators; the notice
    // names the aquarium as it is shown.
    void savingWithoutReadings()
    {
        addAquarium(aquarium(kSea, "Riff", false));
        addAquarium(aquarium(kFreshA, "Becken_1", true));
        addAquarium(aquarium(kFreshB, "Becken 2", true));
        MeasurementPage* page = open(true);
        QTest::keyClicks(page->commentField(), "nach WW; pH=7 | gut");
        QVERIFY(save(page, 0, "Ja"));
        // The seawater record was stored first but is not offered, so option 0 is kFreshA. The
        // underscore of "Becken_1" is shown as a space.
        QCOMPARE(m_offered, (QStringList { "Becken 1", "Becken 2" }));
        QCOMPARE(m_confirmText, QStringLiteral("Möchtest du die Messwerte für das Aquarium Becken 1 speichern?"));
        QCOMPARE(noticeText(page), QStringLiteral("Daten für Becken 1 gespeichert."));

        // Every test of the page appears in the entry, even without a reading. In the comment ";"
        // becomes ",", "=" becomes "-" and "|" becomes "/", because these three characters
        // separate the parts of an entry.
        const QString expected = QStringLiteral(
            "05.03.2025-10:00:00|Nitrit=-;Nitrat=-;Phosphat=-;Eisen_sensitiv=-;Eisen_komplett=-;Chlorid=-;"
            "Magnesium=-;Magnesium_1_11=-;Kalium=-;Silikat=-;Ammonium_20=-;Ammonium_5=-;pH_45_565=-;pH_566_8=-;"
            "Sauerstoff=-;Calcium=-;Mangan_A=-;Mangan_B=-;KH=-;GH=-;kommentar=nach WW, pH-7 / gut");
        QCOMPARE(history(kFreshA), QStringList { expected });
        QVERIFY(history(kFreshB).isEmpty());
        // On disk, not only in memory.
        std::unique_ptr<PreferenceStore> next = m_ctx->reopenPrefs();
        // The key is written out here instead of taken from prefkeys, so a changed key name would
        // be noticed. A missing key turns into an empty list and fails the comparison.
        QCOMPARE(next->readStringList("messungen_" + kFreshA).value_or(QStringList()), QStringList { expected });
    }

    // The results are saved as the cells show them, without unit; afterwards the page is empty
    // and every factor is 1 again.
    void savingStoresTheResultsAndResetsThePage()
    {
        addAquarium(aquarium(kSea, "Riff_Nord", false));
        MeasurementPage* page = open(false);
        QTest::keyClicks(page->readingField("KH"), "8");
        page->factorField("KH")->selectAll();
        QTest::keyClicks(page->factorField("KH"), "2");
        QVERIFY(m_ctx->prefs().writeString(prefkeys::kPhotometerId, "999").result().ok());
        QTest::keyClicks(page->readingField("Nitrit_M"), "40");
        QTest::keyClicks(page->commentField(), "nach Wasserwechsel, 20%");
        QVERIFY(save(page, 0, "Ja"));
        QCOMPARE(noticeText(page), QStringLiteral("Daten für Riff Nord gespeichert."));
        QCOMPARE(history(kSea),
            QStringList { "05.03.2025-10:00:00|Nitrit_M=Fotometer-\nkennung falsch!;Nitrat_M=-;Phosphat_M=-;"
                          "Magnesium_M=-;Kalium_M=-;Silikat_M=-;Calcium_25_M=-;pH_7_96_M=-;Kupfer_M=-;"
                          "Eisen_sensitiv_M=-;KH=16.00;kommentar=nach Wasserwechsel, 20%" });
        // Beside it, what the results came from: a word from a reading counts, the drops keep their
        // dilution and no series, the unset factors are the 0.79 the calculation used.
        QCOMPARE(prefkeys::readingsList(m_ctx->prefs(), kSea),
            QStringList { "05.03.2025-10:00:00|fotometer=999;F=0.79;K=0.79;Nitrit_M=40:1:19;KH=8:2" });

        for (const TestDescriptor& test : page->tests()) {
            QCOMPARE(page->factorField(test.key)->text(), QStringLiteral("1"));
            QCOMPARE(page->readingField(test.key)->text(), QString());
            QCOMPARE(page->resultCell(test.key)->text(), QString());
            QCOMPARE(m_ctx->prefs().readString(prefkeys::readingKey(test.key)).value_or("<none>"), QString());
        }
        QCOMPARE(page->commentField()->text(), QString());
        // The saved comment is not kept for the next time the page opens.
        QCOMPARE(m_ctx->context().drafts.seawaterComment, QString());
        QVERIFY(page->saveButton()->isEnabled());
    }

    // With years of saves each write is a rewrite of many megabytes: the entry and the readings
    // the reset clears reach the disk in one, and both are there when the notice says so.
    void entryAndClearedReadingsAreOneRewrite()
    {
        addAquarium(aquarium(kFreshA, "A", true));
        MeasurementPage* page = open(true);
        QTest::keyClicks(page->readingField("GH"), "9");
        QTest::keyClicks(page->readingField("Nitrat"), "412");
        QVERIFY(m_ctx->prefs().flush().ok());
        test::InjectedFaults watch;
        QVERIFY(save(page, 0, "Ja"));
        QCOMPARE(noticeText(page), QStringLiteral("Daten für A gespeichert."));
        const QStringList rewrites = watch.calls().filter(QRegularExpression("^DataSync .*preferences\\.json$"));
        QCOMPARE(rewrites.size(), 1);
        // Read beside the store, without waiting for it.
        PreferenceStore onDisk(m_ctx->prefs().filePath());
        QCOMPARE(prefkeys::historyList(onDisk, kFreshA).size(), 1);
        QCOMPARE(onDisk.readString(prefkeys::readingKey("GH")).value_or("<none>"), QString());
        QCOMPARE(onDisk.readString(prefkeys::readingKey("Nitrat")).value_or("<none>"), QString());
    }

    // The freshwater page keeps Mangan_A's reading beside Mangan_B's, the set factors and series;
    // an identifier that is not all digits keeps no readings at all.
    void readingsKeptWithAFreshwaterSave_data()
    {
        QTest::addColumn<QString>("photometer");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("digits") << "112"
                                << QStringList { "05.03.2025-10:00:00|fotometer=112;F=0.85;K=0.79;Nitrat=412:2:18;"
                                                 "Mangan_A=300:1;Mangan_B=200:1;GH=9:1" };
        QTest::newRow("not digits") << "11x" << QStringList();
    }
    void readingsKeptWithAFreshwaterSave()
    {
        QFETCH(QString, photometer);
        QFETCH(QStringList, kept);
        addAquarium(aquarium(kFreshA, "A", true));
        QVERIFY(m_ctx->prefs().writeString(prefkeys::kPhotometerId, photometer).result().ok());
        QVERIFY(m_ctx->prefs().writeString(prefkeys::kFaktorF, "0.85").result().ok());
        QVERIFY(m_ctx->prefs().writeString(prefkeys::seriesKey("Nitrat"), "18").result().ok());
        MeasurementPage* page = open(true);
        QTest::keyClicks(page->readingField("Nitrat"), "412");
        page->factorField("Nitrat")->selectAll();
        QTest::keyClicks(page->factorField("Nitrat"), "2");
        QTest::keyClicks(page->readingField("Mangan_A"), "300");
        QTest::keyClicks(page->readingField("Mangan_B"), "200");
        QTest::keyClicks(page->readingField("GH"), "9");
        QVERIFY(save(page, 0, "Ja"));
        QCOMPARE(prefkeys::readingsList(m_ctx->prefs(), kFreshA), kept);
        QCOMPARE(
            m_ctx->reopenPrefs()->readStringList(prefkeys::readingsListKey(kFreshA)).value_or(QStringList()), kept);
    }

    // The clock stands still between the saves: the second takes the next free second, so the
    // table shows two columns and a delete takes only one.
    void savingTwiceInOneSecondKeepsBothApart()
    {
        addAquarium(aquarium(kFreshA, "A", true));
        MeasurementPage* page = open(true);
        QVERIFY(save(page, 0, "Ja"));
        QVERIFY(save(page, 0, "Ja"));
        const QStringList saved = history(kFreshA);
        QCOMPARE(saved.size(), 2);
        QVERIFY(saved.at(0).startsWith("05.03.2025-10:00:00|"));
        QCOMPARE(saved.at(1), QString(saved.at(0)).replace(0, 19, "05.03.2025-10:00:01"));
        QCOMPARE(MeasurementEntry::decodeList(saved).size(), 2);
    }

    void earlierEntriesStayAsTheyAre()
    {
        addAquarium(aquarium(kFreshA, "A", true));
        // Neither entry has the form the page writes: one has no date, the other no separator at
        // all. Both must survive the append untouched and in their order.
        QVERIFY(m_ctx->prefs().writeStringList("messungen_" + kFreshA, { "alt|x=1", "kaputt" }).result().ok());
        m_ctx->clock.set(QDateTime(QDate(2025, 3, 7), QTime(9, 5, 0)));
        MeasurementPage* page = open(true);
        QVERIFY(save(page, 0, "Ja"));
        const QStringList saved = history(kFreshA);
        QCOMPARE(saved.size(), 3);
        QCOMPARE(saved.mid(0, 2), (QStringList { "alt|x=1", "kaputt" }));
        QVERIFY(saved.at(2).startsWith("07.03.2025-09:05:00|Nitrit=-;"));
    }

    // A write that fails is reported, the page keeps every input, and the entry does not turn
    // up later by itself.
    void failedWriteKeepsTheInputs()
    {
        addAquarium(aquarium(kFreshA, "A", true));
        MeasurementPage* page = open(true);
        QTest::keyClicks(page->readingField("GH"), "9");
        QTest::keyClicks(page->commentField(), "Test");
        QTRY_VERIFY(m_ctx->prefs().flush().ok());

        // Where the preference folder was, there is a file now: no write can succeed.
        test::UnwritableFolder unwritable(m_ctx->folders.appDataDir());
        QVERIFY(unwritable.blocked());

        QVERIFY(!save(page, 0, "Ja"));
        QVERIFY2(noticeText(page).startsWith("Fehler: "), qPrintable(noticeText(page)));
        QVERIFY(noticeText(page).size() > QStringLiteral("Fehler: ").size());
        QCOMPARE(page->readingField("GH")->text(), QStringLiteral("9"));
        QCOMPARE(page->resultCell("GH")->text(), QStringLiteral("9.00 °dGH"));
        QCOMPARE(page->commentField()->text(), QStringLiteral("Test"));
        QCOMPARE(m_ctx->context().drafts.freshwaterComment, QStringLiteral("Test"));
        QVERIFY(page->saveButton()->isEnabled());
        QVERIFY(history(kFreshA).isEmpty());
        // The reading that the save would have cleared is stored again, for the next start.
        QCOMPARE(m_ctx->prefs().readString(prefkeys::readingKey("GH")).value_or("<none>"), QStringLiteral("9"));

        QVERIFY(unwritable.restore());
        QVERIFY(save(page, 0, "Ja"));
        QCOMPARE(history(kFreshA).size(), 1);
        QVERIFY(history(kFreshA).constFirst().contains(";GH=9.00;kommentar=Test"));
    }

    // The candidates are those of the moment the page opened.
    void aquariumAddedLaterIsNotOffered()
    {
        addAquarium(aquarium(kFreshA, "Erstes", true));
        MeasurementPage* page = open(true);
        addAquarium(aquarium(kFreshB, "Zweites", true));
        // Escape ends the save at the selection; the test needs only the options noted by then.
        QVERIFY(!save(page, -2, ""));
        QCOMPARE(m_offered, QStringList { "Erstes" });
    }

    void recordWithoutNameIsUnbekannt()
    {
        // Built by hand because aquarium() always writes a name.
        addAquarium(Value::fromMap({ { Value::fromText("id"), Value::fromText(kFreshA) },
            { Value::fromText("suesswasser"), Value::fromBool(true) } }));
        MeasurementPage* page = open(true);
        QVERIFY(save(page, 0, "Ja"));
        QCOMPARE(m_offered, QStringList { "Unbekannt" });
        QCOMPARE(noticeText(page), QStringLiteral("Daten für Unbekannt gespeichert."));
        // The entry is filed under the id, so the missing name affects only what is shown.
        QCOMPARE(history(kFreshA).size(), 1);
    }
};

QTEST_MAIN(TestMeasurementSave)
#include "tst_measurement_save.moc"
