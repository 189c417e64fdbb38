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
    QColor scrim { 0, 0, 0, 138 }; // black at 54 %, behind a dialog

    // Buttons and marks that say what they do by their colour.
    QColor destructive { 0xF4, 0x43, 0x36 }; // "Löschen", the seawater mark of the form
    QColor neutralButton { 0x9E, 0x9E, 0x9E }; // "Abbrechen" beside a coloured choice
    QColor switchOn { 0x21, 0x96, 0xF3 }; // the form's water-type switch and its freshwater mark
    QColor freshwater { 0x19, 0x76, 0xD2 };
    QColor seawater { 0xD3, 0x2F, 0x2F };
    QColor exportAction { 0x45, 0x5A, 0x64 }; // dark blue-grey
    QColor importAction { 0x2E, 0x7D, 0x32 }; // dark green
    QColor resetAction { 0xC6, 0x28, 0x28 };
    QColor missingText { 0xC6, 0x28, 0x28 }; // "fehlt": a table the calculation cannot find
    QColor hintBackground { 0x61, 0x61, 0x61 }; // the short hint beside a field
    QColor hintText { Qt::white };
    QColor noticeText { Qt::white };
    QColor switchTrackOff { 0x9E, 0x9E, 0x9E };
    QColor switchThumbOff { 0xFA, 0xFA, 0xFA };

    // The entry pages' table.
    QColor tableHeader { 0xE0, 0xE0, 0xE0 };
    QColor tableGrid { 0xBD, 0xBD, 0xBD };
    QColor readingCell { 0xE1, 0xF5, 0xFE }; // light blue: where readings are typed
    QColor resultCell { 0xE8, 0xF5, 0xE9 }; // light green
    QColor warningText { 0xD3, 0x2F, 0x2F }; // a result out of range

    // The chart.
    QColor chartGrid { 0xE0, 0xE0, 0xE0 };
    QColor chartBorder { 0x9E, 0x9E, 0x9E };
    QColor chartText { 0x42, 0x42, 0x42 };
    QColor chartLine { 0x44, 0x8A, 0xFF };
    QColor chartRing { 0x4C, 0xAF, 0x50 };
    QColor chartOutside { 0xF4, 0x43, 0x36 }; // a point at or beyond the test's range
    QColor chartTargetBand { 0x4C, 0xAF, 0x50, 0x2E }; // the keeper's target range, lightly tinted
    QColor chartTargetLine { 0x38, 0x8E, 0x3C }; // its bounds
    QColor chartCareMark { 0x90, 0xA4, 0xAE }; // a care event's thin line, calm blue-grey
    QColor chartCareLetter { 0x45, 0x5A, 0x64 }; // the first letter of its kind
    QColor chartTrend { 0x6A, 0x1B, 0x9A }; // the dashed trend line, apart from line, band and dots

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

} // namespace qm
