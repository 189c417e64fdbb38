/*
 * Reads the plain text of labels, clicks widgets and finds the open modal dialog for tests.
 */
#include "widget_lookup.h"

#include "ui/widgets/modal_dialog.h"

#include <QApplication>
#include <QTest>
#include <QTextDocumentFragment>

namespace qm {

QStringList shownTexts(const QWidget* root)
{
    QStringList texts;
    const auto labels = root->findChildren<QLabel*>();
    for (const QLabel* label : labels) {
        // Visibility is judged relative to the window, so a page whose window was never shown
        // still yields its texts.
        if (!label->isVisibleTo(root->window()) || label->text().isEmpty()) {
            continue;
        }
        const bool rich = label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        texts << (rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text());
    }
    return texts;
}

void clickOn(QWidget* widget)
{
    // A null widget fails the test but returns only from here; the caller runs on.
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

ModalDialog* activeDialog()
{
    return qobject_cast<ModalDialog*>(QApplication::activeModalWidget());
}

} // namespace qm
