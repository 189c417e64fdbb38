#pragma once
// The short message at the bottom of the window that tells the outcome of an action and goes
// away by itself. One at a time: a new notice replaces the one shown.

#include <QFrame>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTimer;

namespace qm {

class Notice final : public QFrame {
    Q_OBJECT
public:
    static constexpr int kDefaultMs = 4000;
    static constexpr int kShortMs = 2000;
    // A notice that offers to undo a loss stays long enough to be found.
    static constexpr int kUndoMs = 10000;

    struct Action {
        QString label;
        std::function<void()> run;
    };

    // Shows text at the bottom of the area that holds `from`: the nearest ancestor marked with
    // markAsHost (the home screen's page area), else the window. An action's button is the next
    // Tab stop after the widget that has the focus.
    static Notice* show(
        QWidget* from, const QString& text, int durationMs = kDefaultMs, std::optional<Action> action = std::nullopt);
    // The notice shown in the window of widget, or nullptr.
    static Notice* current(const QWidget* widget);
    // Notices shown from inside host appear at its bottom edge.
    static void markAsHost(QWidget* host);

    QString text() const;
    int durationMs() const { return m_durationMs; }
    QPushButton* actionButton() const { return m_actionButton; }
    void dismiss();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Notice(QWidget* host, const QString& text, int durationMs, std::optional<Action> action);
    void place();

    QLabel* m_label = nullptr;
    QPushButton* m_actionButton = nullptr;
    QTimer* m_timer = nullptr;
    int m_durationMs = kDefaultMs;
    bool m_dismissed = false;
    std::function<void()> m_run;
};

} // namespace qm
