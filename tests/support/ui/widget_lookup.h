#pragma once
// Finding what a page shows the way a user (or a screen reader) finds it: by accessible name.

#include <QAbstractButton>
#include <QLabel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace qm {

class ModalDialog;

// The widgets of type T below root whose accessible name is name; shown ones only, unless all.
template <class T = QWidget> QList<T*> findAllByName(const QWidget* root, const QString& name, bool shownOnly = true)
{
    QList<T*> found;
    const auto candidates = root->findChildren<T*>();
    for (T* w : candidates) {
        if (w->accessibleName() == name && (!shownOnly || w->isVisibleTo(root->window()))) {
            found << w;
        }
    }
    return found;
}

template <class T = QWidget> T* findByName(const QWidget* root, const QString& name, bool shownOnly = true)
{
    const QList<T*> found = findAllByName<T>(root, name, shownOnly);
    return found.isEmpty() ? nullptr : found.first();
}

// Plain texts of the labels shown below root, in creation order (rich text turned into plain).
QStringList shownTexts(const QWidget* root);

// Clicks the middle of the button.
void clickOn(QWidget* widget);

// The modal dialog open right now, if it is one of ours.
ModalDialog* activeDialog();

} // namespace qm
