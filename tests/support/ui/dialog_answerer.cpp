/*
 * Polls every 5 ms for an active modal dialog, records its title, text and button labels, then
 * runs the next queued step on it. The timer stops once the last step has run.
 */
#include "dialog_answerer.h"

#include "ui/widgets/modal_dialog.h"
#include "widget_lookup.h"

#include <QPushButton>
#include <QTest>

namespace qm {

DialogAnswerer::Step DialogAnswerer::click(const QString& label)
{
    return [label](ModalDialog* dialog) {
        QPushButton* button = dialog->button(label);
        // On a missing button this returns from the lambda only; poll() has already used up the
        // step.
        QVERIFY2(button, qPrintable(QStringLiteral("no button ") + label));
        clickOn(button);
    };
}

DialogAnswerer::Step DialogAnswerer::clickOutside()
{
    return [](ModalDialog* dialog) { QTest::mouseClick(dialog, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3)); };
}

DialogAnswerer::DialogAnswerer(QList<Step> steps, QObject* parent)
    : QObject(parent)
    , m_steps(std::move(steps))
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &DialogAnswerer::poll);
    m_timer.start();
}

DialogAnswerer::DialogAnswerer(const QStringList& answers, QObject* parent)
    : DialogAnswerer(QList<Step> {}, parent)
{
    // The delegated constructor has started the timer, but no tick arrives before control returns
    // to an event loop.
    for (const QString& answer : answers) {
        m_steps << (answer == QLatin1String("outside") ? clickOutside() : click(answer));
    }
}

void DialogAnswerer::poll()
{
    ModalDialog* dialog = activeDialog();
    // An answered dialog may stay visible for some ticks; m_last keeps it from taking the next
    // step too.
    if (!dialog || dialog == m_last || !dialog->isVisible() || m_steps.isEmpty()) {
        return;
    }
    m_last = dialog;
    titles << dialog->title();
    texts << dialog->text();
    QStringList labels;
    const auto all = dialog->panel()->findChildren<QPushButton*>();
    for (const QPushButton* button : all) {
        labels << button->text();
    }
    buttons << labels;
    const Step step = m_steps.takeFirst();
    step(dialog);
    if (m_steps.isEmpty()) {
        m_timer.stop();
    }
}

} // namespace qm
