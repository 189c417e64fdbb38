#pragma once
// Texts with bold runs marked by two asterisks on each side ("**1:5-Verdünnung:**"), as the
// info dialogs of the entry pages write them.

#include <QList>
#include <QString>

class QLabel;
class QWidget;

namespace qm {

struct RichTextRun {
    QString text;
    bool bold = false;
    friend bool operator==(const RichTextRun&, const RichTextRun&) = default;
};

// The text cut at every shortest "**…**" within one line; the marks themselves are dropped.
QList<RichTextRun> richTextRuns(const QString& marked);

// A wrapping black label: bold runs at boldPixelSize, the rest at normalPixelSize. Where the
// text holds link, that address is a link (the label's linkActivated gives it; nothing opens
// it by itself).
QLabel* makeRichTextLabel(
    const QString& marked, int normalPixelSize, int boldPixelSize, QWidget* parent = nullptr, const QString& link = {});

} // namespace qm
