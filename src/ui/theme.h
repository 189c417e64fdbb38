#pragma once
// The one look of the program: colours and shapes as a palette and a style sheet.

#include <QColor>
#include <QPalette>
#include <QString>

class QApplication;

namespace qm {

struct Theme {
    QColor primary { 0x34, 0x7A, 0xB7 };
    QColor onPrimary { Qt::white };
    QColor secondary { 0xF8, 0x1B, 0x00 };
    QColor onSecondary { Qt::white };
    QColor error { 0xB0, 0x00, 0x20 };
    QColor onError { Qt::white };
    QColor surface { 0xF5, 0xF5, 0xF5 };
    QColor onSurface { Qt::black };
    QColor background { Qt::white };
    QColor noticeBackground { 0x2A, 0x2A, 0x2A };
    QColor card { 0xF8, 0xF8, 0xF8 };
    QColor bodyText { 0, 0, 0, 222 }; // black at 87 %
    QColor icon { 0, 0, 0, 222 }; // black at 87 %
    QColor fieldLabel { 0, 0, 0, 138 }; // black at 54 %
    QColor hint { 0, 0, 0, 97 }; // black at 38 %
    QColor unselected { 0, 0, 0, 153 }; // black at 60 %: inactive navigation entries
    QColor outline { 0x9E, 0x9E, 0x9E }; // input field border
    QColor divider { 0xE0, 0xE0, 0xE0 };
    QColor indicatorInactive { 0xBD, 0xBD, 0xBD };

    // Text sizes in device-independent pixels.
    int bodyPx = 14;
    int bodyLargePx = 16;
    int appBarTitlePx = 20;
    int appBarHeight = 56;

    QPalette palette() const;
    QString styleSheet() const;
    // Fusion style (looks the same on every desktop), palette, style sheet and body font.
    void apply(QApplication& app) const;
};

extern const Theme quellmolchTheme;

// "#rrggbb" or "rgba(r, g, b, a)" for style sheets.
QString cssColor(const QColor& color);

}  // namespace qm
