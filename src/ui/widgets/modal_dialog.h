#pragma once
// A modal dialog drawn over its window: the window dims behind it, and a click on the dimmed
// area dismisses the dialog (counts as cancelling) unless the dialog is marked otherwise.
// It is a real modal window, so QApplication::activeModalWidget() finds it.

#include <QDialog>
#include <QFont>
#include <QPixmap>
#include <QPointer>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;
class QHBoxLayout;

namespace qm {

class ElidedLabel;

class ModalDialog : public QDialog {
    Q_OBJECT
public:
    // What exec() and result() give when the dialog was dismissed (click outside, Escape).
    static constexpr int Dismissed = QDialog::Rejected;

    ModalDialog(QWidget* parent, const QString& title);
    ~ModalDialog() override;

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    // A title that is a text of the user's (an aquarium name): one line, cut with "…" where it
    // does not fit; title(), the tooltip and the accessible name keep it whole.
    void setElidedTitle(const QString& title);
    // How wide one line of body text is in this dialog over its window.
    int bodyWidth() const;
    // The same for a dialog about to open over parent's window with the usual panel width.
    static int bodyWidthOver(const QWidget* parent);
    // The font of the body text, to measure a text against bodyWidth().
    static QFont bodyFont();
    void setText(const QString& text);
    QString text() const;
    // Anything between the title and the buttons (a list to pick from, a field); owned by the dialog.
    void setContent(QWidget* content);
    // A text button at the bottom right, in the order added; a click closes the dialog with result.
    QPushButton* addButton(const QString& label, int result);
    // A text button that runs action and leaves the dialog open (it may close it itself).
    QPushButton* addActionButton(const QString& label, std::function<void()> action);
    QPushButton* button(const QString& label) const;
    // How wide the panel grows at most before its texts wrap (the window permitting).
    void setPreferredPanelWidth(int width) { m_preferredPanelWidth = width; }
    void setDismissible(bool dismissible) { m_dismissible = dismissible; }
    // Asked before a click beside the dialog or Escape closes it; false keeps it open (a form
    // that asks whether to throw typed input away).
    void setDismissCheck(std::function<bool()> mayDismiss) { m_mayDismiss = std::move(mayDismiss); }
    bool isDismissible() const { return m_dismissible; }
    QWidget* panel() const { return m_panel; }

    // "OK" only; returns at once, onClosed runs when the dialog has closed.
    static ModalDialog* showInfo(
        QWidget* parent, const QString& title, const QString& text, std::function<void()> onClosed = {});
    // Which answer has the focus (Enter takes it): the refusing one unless the question only
    // confirms what the user asked for.
    enum class Focus { No, Yes };
    // Waits for the answer: true for yes, false for no or a dismissal.
    static bool confirm(QWidget* parent, const QString& title, const QString& text,
        const QString& yes = QStringLiteral("Ja"), const QString& no = QStringLiteral("Nein"), Focus focus = Focus::No);
    // "Änderungen verwerfen?" before typed input is thrown away; "Nein" has the focus, as that
    // cannot be undone.
    static bool confirmDiscard(QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void coverOwner();
    bool mayDismiss();
    void refreshBackdrop();

    QString m_title;
    QPointer<QWidget> m_owner; // the window that dims behind the dialog
    QWidget* m_panel = nullptr;
    QLabel* m_titleLabel = nullptr;
    ElidedLabel* m_elidedTitle = nullptr; // replaces m_titleLabel once the title is elided
    QLabel* m_textLabel = nullptr;
    QVBoxLayout* m_body = nullptr;
    QHBoxLayout* m_buttons = nullptr;
    QTimer* m_backdropTimer = nullptr;
    QPixmap m_backdrop;
    int m_preferredPanelWidth;
    bool m_dismissible = true;
    std::function<bool()> m_mayDismiss;
    bool m_grabbing = false;
};

} // namespace qm
