/*
 * Turns the colours and sizes held in Theme into what Qt draws with: a palette for what the style
 * paints by itself, and a style sheet for the widget types and variants it names. apply() builds
 * both from the same fields and sets them on the application along with the style and the font.
 * cssColor() carries colours into style sheet text, here and in widgets that style themselves. No
 * result is kept: a call to palette() or styleSheet() builds it anew.
 */
#include "ui/theme.h"

#include "ui/widgets/icons.h"

#include <QApplication>
#include <QFont>
#include <QRegularExpression>
#include <QStyleFactory>

namespace qm {

// The extern declaration in theme.h gives this const object external linkage; without it the name
// would be local to this file. Its values are the member defaults there. Initialisers of globals
// in other files must not read it, since the order of initialisation between files is not fixed.
const Theme quellmolchTheme;

QString cssColor(const QColor& color)
{
    if (color.alpha() == 255) {
        return color.name(QColor::HexRgb);
    }
    // Alpha stays on the scale of 0 to 255, not the 0 to 1 of web CSS: hint becomes "rgba(0, 0, 0,
    // 97)".
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

QPalette Theme::palette() const
{
    QPalette p;
    // Inactive gets the same colours as Active, so a window keeps its look when it loses the
    // focus. Disabled is set apart below.
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        p.setColor(group, QPalette::Window, background);
        p.setColor(group, QPalette::WindowText, bodyText);
        p.setColor(group, QPalette::Base, background);
        p.setColor(group, QPalette::AlternateBase, card);
        p.setColor(group, QPalette::Text, bodyText);
        p.setColor(group, QPalette::Button, surface);
        p.setColor(group, QPalette::ButtonText, bodyText);
        p.setColor(group, QPalette::BrightText, onPrimary);
        p.setColor(group, QPalette::Highlight, primary);
        p.setColor(group, QPalette::HighlightedText, onPrimary);
        p.setColor(group, QPalette::Link, primary);
        p.setColor(group, QPalette::LinkVisited, primary);
        // The same grey as #616161 in the style sheet's QToolTip rule; a change belongs in both
        // places.
        p.setColor(group, QPalette::ToolTipBase, QColor(0x61, 0x61, 0x61));
        p.setColor(group, QPalette::ToolTipText, Qt::white);
        p.setColor(group, QPalette::PlaceholderText, hint);
        p.setColor(group, QPalette::Light, Qt::white);
        p.setColor(group, QPalette::Midlight, surface);
        p.setColor(group, QPalette::Mid, divider);
        p.setColor(group, QPalette::Dark, outline);
        p.setColor(group, QPalette::Shadow, QColor(0, 0, 0, 60));
    }
    p.setColor(QPalette::Disabled, QPalette::Window, background);
    p.setColor(QPalette::Disabled, QPalette::Base, background);
    p.setColor(QPalette::Disabled, QPalette::Button, divider);
    // The same colour that %7 gives disabled buttons and fields in the style sheet.
    for (QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText }) {
        p.setColor(QPalette::Disabled, role, hint);
    }
    p.setColor(QPalette::Disabled, QPalette::Highlight, divider);
    return p;
}

QString Theme::styleSheet() const
{
    const QString primaryCss = cssColor(primary);
    const QString secondaryCss = cssColor(secondary);
    // Focus borders take their width out of the padding, so nothing moves when the focus does: a
    // button has 8 px of padding or 2 + 6, a field 1 + 6 or 2 + 5. The button variants set border
    // and padding again under :focus, or the general QPushButton:focus rule would give them its
    // frame. The tints rgba(52, 122, 183, …) and rgba(248, 27, 0, …) repeat primary and secondary
    // as plain numbers and do not follow a change in theme.h.
    QString css = QStringLiteral(R"(
QPushButton {
    background-color: %1; color: %2; font-weight: bold; border: none; border-radius: 8px;
    padding: 8px 18px; min-height: 20px;
}
QPushButton:hover { background-color: %3; }
QPushButton:pressed { background-color: %4; }
QPushButton:focus { border: 2px solid %5; padding: 6px 16px; }
QPushButton:disabled { background-color: %6; color: %7; }

QPushButton[variant="text"] {
    background-color: transparent; color: %8; font-weight: 600; border-radius: 4px; padding: 8px 12px;
}
QPushButton[variant="text"]:hover { background-color: rgba(248, 27, 0, 20); }
QPushButton[variant="text"]:pressed { background-color: rgba(248, 27, 0, 41); }
QPushButton[variant="text"]:focus { background-color: rgba(248, 27, 0, 31); border: none; padding: 8px 12px; }
QPushButton[variant="text"]:disabled { color: %7; background-color: transparent; }

QPushButton[variant="link"] {
    background-color: transparent; color: %1; font-weight: normal; text-decoration: underline;
    border: none; border-radius: 2px; padding: 2px 0px; text-align: left; min-height: 0px;
}
QPushButton[variant="link"]:hover { background-color: rgba(52, 122, 183, 20); }
QPushButton[variant="link"]:focus { background-color: rgba(52, 122, 183, 36); border: none; padding: 2px 0px; }

QPushButton[variant="heading"] {
    background-color: transparent; color: %1; font-weight: bold; border: none; border-radius: 4px;
    padding: 2px 0px; text-align: left; min-height: 0px;
}
QPushButton[variant="heading"]:hover, QPushButton[variant="heading"]:focus {
    background-color: rgba(52, 122, 183, 20); border: none; padding: 2px 0px;
}

QToolButton[variant="icon"] {
    background-color: transparent; border: none; border-radius: 20px; padding: 8px;
}
QToolButton[variant="icon"]:hover { background-color: rgba(0, 0, 0, 15); }
QToolButton[variant="icon"]:pressed { background-color: rgba(0, 0, 0, 31); }
QToolButton[variant="icon"]:focus { background-color: rgba(52, 122, 183, 36); }

QLineEdit, QPlainTextEdit, QTextEdit[variant="input"], QComboBox, QSpinBox, QDoubleSpinBox, QDateEdit {
    background-color: %9; color: %10; border: 1px solid %11; border-radius: 4px; padding: 6px 8px;
    selection-background-color: %1; selection-color: %2;
}
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit[variant="input"]:focus, QComboBox:focus, QSpinBox:focus,
QDoubleSpinBox:focus, QDateEdit:focus {
    border: 2px solid %1; padding: 5px 7px;
}
QLineEdit:disabled, QPlainTextEdit:disabled, QComboBox:disabled { color: %7; }
QComboBox::drop-down { border: none; width: 24px; }
QComboBox::down-arrow { image: url(@icon:arrow_drop_down); width: 20px; height: 20px; }
QComboBox::down-arrow:disabled { image: none; }

QCheckBox::indicator { width: 18px; height: 18px; }
QCheckBox::indicator:unchecked { image: url(@icon:checkbox_off); }
QCheckBox::indicator:checked { image: url(@icon:checkbox_on); }

QLabel[variant="fieldLabel"] { color: %12; }
QLabel[variant="hint"] { color: %7; }

QFrame[variant="card"] { background-color: %13; border-radius: 4px; }

QScrollArea { border: none; background-color: transparent; }
QScrollArea > QWidget > QWidget { background-color: transparent; }

QToolTip { background-color: #616161; color: #ffffff; border: none; padding: 4px 8px; }
)");
    // The icons' files differ between builds with and without Qt SVG.
    static const QRegularExpression icon(QStringLiteral("@icon:([a-z_]+)"));
    // Each replacement shifts the text behind it, so the search starts again on the changed string
    // until no marker is left. This runs before arg(), so an icon path must contain neither
    // "@icon:" nor a % followed by a digit.
    for (QRegularExpressionMatch m = icon.match(css); m.hasMatch(); m = icon.match(css))
        css.replace(m.capturedStart(), m.capturedLength(), iconPath(m.captured(1)));
    // The first arg() fills %1 to %9 in one pass; the second takes the lowest numbers left, so
    // bodyText is %10 and card %13. A new colour goes at the end as %14. lighter(112) and
    // darker(118) scale the HSV value: primary's 183 becomes about 205 for hover and 155 for
    // pressed.
    return css
        .arg(primaryCss, cssColor(onPrimary), cssColor(primary.lighter(112)), cssColor(primary.darker(118)),
            cssColor(primary.darker(170)), cssColor(divider), cssColor(hint), secondaryCss, cssColor(surface))
        .arg(cssColor(bodyText), cssColor(outline), cssColor(fieldLabel), cssColor(card));
}

void Theme::apply(QApplication& app) const
{
    // create() returns null for a style it does not know; the current style then stays, and the
    // palette, font and style sheet are still applied.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        app.setStyle(fusion);
    }
    app.setPalette(palette());
    QFont font = app.font();
    // A pixel size replaces the desktop's point size, while the font family stays the
    // application's own.
    font.setPixelSize(bodyPx);
    app.setFont(font);
    app.setStyleSheet(styleSheet());
}

} // namespace qm
