// The mouse wheel over a selector scrolls the page; it changes the selector only while the
// selector has the keyboard focus. Through the program window, which sets the rule up.
#include "core/measurement_entry.h"
#include "core/preference_keys.h"
#include "page_window.h"
#include "storage/aquarium_store.h"
#include "storage/preference_store.h"
#include "test_context.h"
#include "ui/home_screen.h"
#include "ui/main_window.h"
#include "ui/screens/chart_page.h"
#include "ui/screens/history_page.h"
#include "ui/widgets/page_stack.h"
#include "widget_lookup.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <memory>

using namespace qm;

namespace {

// Names the first aquarium and also forms the key of its history list; both must agree for the
// measurement to belong to that aquarium.
const QString kId = QStringLiteral("0b7f6a3c-0000-4000-8000-00000000000a");

Value aquarium(const QString& id, const QString& name)
{
    Value record;
    record.set("id", Value::fromText(id));
    record.set("name", Value::fromText(name));
    record.set("suesswasser", Value::fromBool(true));
    return record;
}

// One notch of the wheel with the pointer in the middle of widget (down: the page scrolls down).
void wheelOver(QWidget* widget, bool down = true)
{
    // The event needs the same point twice, in widget and in global coordinates. An angle delta of
    // 120 is one notch, negative for down.
    const QPointF centre = QRectF(widget->rect()).center();
    QWheelEvent wheel(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, down ? -120 : 120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    // Delivered before the call returns, so the callers can compare at once. A wheel event that
    // the widget ignores is passed on to its parents, which is how the page gets to scroll.
    QApplication::sendEvent(widget, &wheel);
}

// Goes up from the parent and passes over scroll areas with nothing to scroll. Null can also mean
// that the layout has no scroll range yet, so the caller retries.
QScrollArea* pageScrollArea(QWidget* inside)
{
    for (QWidget* w = inside->parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w); area && area->verticalScrollBar()->maximum() > 0)
            return area;
    }
    return nullptr;
}

} // namespace

class TestWheelRule : public QObject {
    Q_OBJECT

    std::unique_ptr<TestContext> m_ctx;
    // Built on m_ctx's context, so cleanup() destroys it first.
    std::unique_ptr<MainWindow> m_window;

    // Returns null if the window did not open, which the callers check.
    HomeScreen* home(int tab)
    {
        HomeScreen* shown = openHome(m_window, m_ctx->context(), 800, 600);
        if (shown)
            shown->selectTab(tab);
        return shown;
    }

private slots:
    // Creates only the context. The window comes later through home(), so a test can store its
    // data before the pages are built.
    void init() { m_ctx = std::make_unique<TestContext>(); }
    void cleanup()
    {
        m_window.reset();
        m_ctx.reset();
    }

    // Scrolling the settings page across its selectors moves the page and changes no series
    // and no table choice.
    void theWheelScrollsTheSettingsPage_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::newRow("a series") << "Chlorid Serie";
        QTest::newRow("the table's test") << "Test der Tabelle";
    }

    void theWheelScrollsTheSettingsPage()
    {
        QFETCH(QString, selector);
        HomeScreen* shown = home(5);
        QVERIFY(shown);
        auto* box = findByName<QComboBox>(shown->currentPage(), selector);
        QVERIFY(box);
        QScrollArea* area = nullptr;
        // Assigns inside the condition, so every retry searches again until the page has a scroll
        // range.
        QTRY_VERIFY((area = pageScrollArea(box)));
        // Scrolls by itself, so it has to come before the position is noted; otherwise its
        // movement would count as the wheel's.
        area->ensureWidgetVisible(box, 0, 60);
        QScrollBar* bar = area->verticalScrollBar();
        // Towards the side the page still has room on.
        const bool down = bar->value() < bar->maximum();
        box->clearFocus();
        const QString before = box->currentText();
        // Compares key names, so it notices a preference that the wheel adds or removes.
        const QStringList storedBefore = m_ctx->prefs().keys();
        const int scrolled = bar->value();

        wheelOver(box, down);

        QCOMPARE(box->currentText(), before);
        // With the bar at its maximum, down is false and the value has to fall; otherwise it has
        // to rise.
        QVERIFY2(down ? bar->value() > scrolled : bar->value() < scrolled, "the page did not scroll");
        QCOMPARE(m_ctx->prefs().keys(), storedBefore);
        // A selector that took the focus from the wheel would change its choice on the next notch.
        QVERIFY(!box->hasFocus());
    }

    // The same on the "Messwerte" page and on the chart; with the focus, the wheel chooses.
    void theWheelChoosesOnlyWithTheFocus()
    {
        // Two aquariums, so that a notch down from "Erstes" would have another entry to go to.
        QVERIFY(m_ctx->aquarien().append(aquarium(kId, "Erstes")).ok());
        QVERIFY(m_ctx->aquarien().append(aquarium("0b7f6a3c-0000-4000-8000-00000000000b", "Zweites")).ok());
        // One measurement with two tests is enough to give the chart's selector its two entries.
        QVERIFY(m_ctx->prefs()
                    .writeStringList(prefkeys::historyListKey(kId),
                        { MeasurementEntry::encode(
                            "01.03.2025-10:00:00", { { "Nitrit", "0.10" }, { "Nitrat", "12.00" } }, {}) })
                    .result()
                    .ok());
        HomeScreen* shown = home(4);
        QVERIFY(shown);
        auto* history = qobject_cast<HistoryPage*>(shown->currentPage());
        QVERIFY(history);
        QComboBox* aquariums = history->aquariumSelector();
        aquariums->clearFocus();
        wheelOver(aquariums);
        QCOMPARE(aquariums->currentText(), QStringLiteral("Erstes"));
        QCOMPARE(history->selectedId(), std::optional<QString>(kId));

        history->openChart();
        ChartPage* chart = nullptr;
        // The chart is looked up on every retry and counts only once it has loaded and is visible.
        QTRY_VERIFY((chart = m_window->findChild<ChartPage*>()) && !chart->isLoading() && chart->isVisible());
        QComboBox* tests = chart->testSelector();
        QCOMPARE(tests->count(), 2);
        const QString first = tests->currentText();
        tests->clearFocus();
        wheelOver(tests);
        QCOMPARE(tests->currentText(), first);

        tests->setFocus(Qt::TabFocusReason);
        // Focus can arrive with a delay, and without it the next notch would leave the selector
        // unchanged.
        QTRY_VERIFY(tests->hasFocus());
        wheelOver(tests);
        // The same notch as before, so the focus alone makes the difference.
        QVERIFY(tests->currentText() != first);
    }
};

QTEST_MAIN(TestWheelRule)
#include "tst_wheel_rule.moc"
