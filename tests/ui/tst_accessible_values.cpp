// What a screen reader finds: labels that show a changing value keep their name and carry the
// shown value as description, kept current; buttons that show only an icon are named.
#include "core/preference_keys.h"
#include "page_window.h"
#include "storage/preference_store.h"
#include "test_context.h"
#include "ui/home_screen.h"
#include "ui/screens/aquarium_form_page.h"
#include "ui/screens/freshwater_page.h"
#include "ui/screens/seawater_page.h"
#include "ui/widgets/digit_field.h"
#include "ui/widgets/notice.h"
#include "ui/widgets/step_timer_dialog.h"
#include "widget_lookup.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace qm;

namespace {

// Asks Qt's accessibility interface for the name and description of live widgets, as a screen
// reader would, and compares them after each change of what is shown. Most tests build a page or
// dialog on the TestContext made in init(), drive it by key clicks or ticks and read the same
// label again. An object without an interface yields a marker text instead of an empty string, so
// it cannot pass where an empty description is expected.
QString spoken(QObject* object, QAccessible::Text what)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(what) : QStringLiteral("<no interface>");
}

QString nameOf(QObject* object)
{
    return spoken(object, QAccessible::Name);
}

QString descriptionOf(QObject* object)
{
    return spoken(object, QAccessible::Description);
}

} // namespace

class TestAccessibleValues : public QObject {
    Q_OBJECT

    std::unique_ptr<TestContext> m_ctx;
    // Declared after m_ctx and reset before it in cleanup(), because the page inside was built on
    // that context.
    std::unique_ptr<QWidget> m_window;

    MeasurementPage* openEntryPage(bool freshwater)
    {
        // The qualification is needed: inside the class the plain name finds this member, which
        // hides the helper of the same name.
        return qm::openEntryPage(m_window, m_ctx->context(), freshwater);
    }

    // Every button below root that shows an icon and no text.
    static QList<QAbstractButton*> iconOnlyButtons(const QWidget* root)
    {
        // A tool button may have a text and still show only its icon, so its style counts as well
        // as its text. With ToolButtonIconOnly a button with text is listed; a button without an
        // icon never is.
        QList<QAbstractButton*> found;
        const auto buttons = root->findChildren<QAbstractButton*>();
        for (QAbstractButton* button : buttons) {
            const auto* tool = qobject_cast<const QToolButton*>(button);
            const bool textShown
                = !button->text().isEmpty() && !(tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly);
            if (!button->icon().isNull() && !textShown) {
                found << button;
            }
        }
        return found;
    }

private slots:
    void init() { m_ctx = std::make_unique<TestContext>(); }

    void cleanup()
    {
        // The window goes first, while the context its page uses still exists.
        m_window.reset();
        m_ctx.reset();
    }

    // The description follows the cell through a result, a changed result, a word result and
    // an emptied reading; the name stays the row's.
    void resultCellSpeaksItsResult()
    {
        MeasurementPage* page = openEntryPage(true);
        QLabel* cell = page->resultCell(QStringLiteral("GH"));
        QVERIFY(cell);
        QCOMPARE(nameOf(cell), QStringLiteral("GH Ergebnis"));
        QCOMPARE(descriptionOf(cell), QString());

        QTest::keyClicks(page->readingField(QStringLiteral("GH")), "9");
        QCOMPARE(descriptionOf(cell), QStringLiteral("9.00 °dGH"));
        // The key is added to the 9 already in the field, so the reading is now 95.
        QTest::keyClicks(page->readingField(QStringLiteral("GH")), "5");
        QCOMPARE(descriptionOf(cell), QStringLiteral("95.00 °dGH"));
        QCOMPARE(nameOf(cell), QStringLiteral("GH Ergebnis"));

        page->readingField(QStringLiteral("GH"))->clear();
        QCOMPARE(descriptionOf(cell), QString());
    }

    // Both water types fail in the same way but word it for their own layout: the seawater text
    // has a line break, and its key Nitrat_M is still spoken as "Nitrat Ergebnis".
    void resultCellSpeaksAFailure_data()
    {
        QTest::addColumn<bool>("freshwater");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Süß") << true << "Nitrat"
                             << "Nitrat Ergebnis"
                             << "Fotometerkennung falsch!";
        QTest::newRow("Meer") << false << "Nitrat_M"
                              << "Nitrat Ergebnis"
                              << "Fotometer-\nkennung falsch!";
    }

    void resultCellSpeaksAFailure()
    {
        QFETCH(bool, freshwater);
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(QString, shown);
        // Written before the page is opened, so that the page starts with a photometer id that
        // leads to the failure text.
        QVERIFY(m_ctx->prefs().writeString(prefkeys::kPhotometerId, QStringLiteral("999")).result().ok());
        MeasurementPage* page = openEntryPage(freshwater);
        QLabel* cell = page->resultCell(key);
        QVERIFY(cell);
        QTest::keyClicks(page->readingField(key), "412");
        QCOMPARE(cell->text(), shown);
        QCOMPARE(nameOf(cell), name);
        // The description equals the cell's text to the letter, line break included.
        QCOMPARE(descriptionOf(cell), shown);
    }

    // A page opened on stored readings speaks the results it opens with.
    void resultCellSpeaksOnOpening()
    {
        QVERIFY(
            m_ctx->prefs().writeString(prefkeys::readingKey(QStringLiteral("KH")), QStringLiteral("7")).result().ok());
        MeasurementPage* page = openEntryPage(true);
        // Retried, because the result may be filled in only once the event loop runs.
        QTRY_COMPARE(descriptionOf(page->resultCell(QStringLiteral("KH"))), QStringLiteral("7.00 °dKH"));
    }

    void countdownSpeaksTheRemainingTime()
    {
        QWidget window;
        window.resize(600, 600);
        window.show();
        // Two steps of 125 and 3 seconds: 125 is 2 * 60 + 5, shown as 02:05.
        StepTimerDialog dialog(
            &window, StepTimerDefinition { QStringLiteral("Kurz"), { 125, 3 }, false }, m_ctx->alarmPlayer);
        // With an hour between its own ticks the dialog's timer stays out of the way, and each
        // tick() call is one second.
        dialog.setTickInterval(std::chrono::hours(1)); // the test gives the seconds
        dialog.open();
        QLabel* remaining = findByName<QLabel>(&dialog, QStringLiteral("Verbleibende Zeit"));
        QVERIFY(remaining);
        QCOMPARE(descriptionOf(remaining), QStringLiteral("02:05"));
        dialog.startCountdown();
        dialog.tick();
        QCOMPARE(descriptionOf(remaining), QStringLiteral("02:04"));
        // One tick is already spent, leaving 124 seconds. 124 rounds reach 00:00 and the 125th
        // moves on to the next step; one round fewer would still show 00:00.
        for (int i = 0; i < 125; ++i) {
            dialog.tick();
        }
        // the next step waits for "Starten" with its own duration
        QCOMPARE(descriptionOf(remaining), QStringLiteral("00:03"));
        QCOMPARE(nameOf(remaining), QStringLiteral("Verbleibende Zeit"));
    }

    void netVolumeSpeaksTheVolume()
    {
        AquariumFormPage form(m_ctx->context());
        form.resize(480, 900);
        form.show();
        QLabel* volume = findByName<QLabel>(&form, QStringLiteral("Netto-Volumen"));
        QVERIFY(volume);
        QCOMPARE(descriptionOf(volume), QStringLiteral("Netto-Volumen: 0 L"));
        const QStringList measures { "60", "30", "30" };
        for (int i = 0; i < measures.size(); ++i) {
            // measureLabels() begins with width, height and depth, so the texts are matched to
            // fields by position.
            QLineEdit* field = findByName<QLineEdit>(&form, AquariumFormPage::measureLabels().at(i));
            QVERIFY(field);
            QTest::keyClicks(field, measures.at(i));
        }
        // 60 * 30 * 30 / 1000 = 54 litres. The name beside it stays free of the number.
        QCOMPARE(descriptionOf(volume), QStringLiteral("Netto-Volumen: 54 L"));
        QCOMPARE(nameOf(volume), QStringLiteral("Netto-Volumen"));
    }

    void noticeSpeaksItsText()
    {
        QWidget window;
        window.resize(400, 300);
        window.show();
        Notice* notice = Notice::show(&window, QStringLiteral("Daten für Becken 1 gespeichert."));
        // The name says what kind of thing it is, the same for any text; the message itself is the
        // description.
        QCOMPARE(nameOf(notice), QStringLiteral("Hinweis"));
        QCOMPARE(descriptionOf(notice), QStringLiteral("Daten für Becken 1 gespeichert."));
    }

    // Every icon-only button of the pages that have them is called by its tooltip.
    void iconOnlyButtonsAreNamedByTheirTooltip()
    {
        // Functions instead of finished pages: each page is made in its own round and deleted at
        // the end of it, so only one exists at a time.
        QList<std::function<QWidget*()>> makers {
            [this] { return new FreshwaterPage(m_ctx->context()); },
            [this] { return new SeawaterPage(m_ctx->context()); },
            [this] { return new AquariumFormPage(m_ctx->context()); },
            [this] { return new HomeScreen(m_ctx->context()); },
        };
        for (const auto& make : makers) {
            std::unique_ptr<QWidget> page(make());
            page->resize(480, 800);
            page->show();
            const QList<QAbstractButton*> buttons = iconOnlyButtons(page.get());
            // Without this check a page whose buttons were not found would pass, since the loop
            // below would have nothing to compare.
            QVERIFY2(!buttons.isEmpty(), page->metaObject()->className());
            for (QAbstractButton* button : buttons) {
                // Checked first, because an empty name would equal an empty tooltip.
                QVERIFY2(!button->toolTip().isEmpty(), qPrintable(button->objectName()));
                QCOMPARE(nameOf(button), button->toolTip());
            }
        }
    }
};

QTEST_MAIN(TestAccessibleValues)
#include "tst_accessible_values.moc"
