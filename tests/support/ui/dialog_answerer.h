#pragma once
// Answers the modal dialogs that open from now on, one step per dialog, in order, and notes what
// each one showed. For dialogs that wait in their own event loop (exec), nested ones included.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace qm {

class ModalDialog;

class DialogAnswerer final : public QObject {
    Q_OBJECT
public:
    using Step = std::function<void(ModalDialog*)>;

    // Clicks the button with this label.
    static Step click(const QString& label);
    // Clicks beside the dialog's panel, which dismisses it.
    static Step clickOutside();

    explicit DialogAnswerer(QList<Step> steps, QObject* parent = nullptr);
    // Convenience: "outside" clicks outside, any other text clicks that button.
    explicit DialogAnswerer(const QStringList& answers, QObject* parent = nullptr);

    bool done() const { return m_steps.isEmpty(); }

    // What the answered dialogs showed, in order.
    QStringList titles;
    QStringList texts;
    QList<QStringList> buttons;

private:
    void poll();

    QList<Step> m_steps;
    QPointer<ModalDialog> m_last;
    QTimer m_timer;
};

} // namespace qm
