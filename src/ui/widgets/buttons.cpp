/*
 * Creates the theme's buttons and marks their kind in a dynamic "variant" property that a style
 * sheet can select on. The three text kinds go through makeButton(); the icon kind is a
 * QToolButton set up on its own.
 */
#include "ui/widgets/buttons.h"

#include "ui/theme.h"
#include "ui/widgets/accessible_value.h"
#include "ui/widgets/icons.h"

#include <QPushButton>
#include <QToolButton>

namespace qm {

namespace {

QPushButton* makeButton(const QString& text, const char* variant, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    // Without a variant the property stays unset, which is how the elevated button keeps the
    // default look.
    if (variant) {
        button->setProperty("variant", QString::fromLatin1(variant));
    }
    button->setAccessibleName(text);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

QPushButton* makeElevatedButton(const QString& text, QWidget* parent)
{
    return makeButton(text, nullptr, parent);
}

QPushButton* makeTextButton(const QString& text, QWidget* parent)
{
    return makeButton(text, "text", parent);
}

QPushButton* makeLinkButton(const QString& text, QWidget* parent)
{
    auto* button = makeButton(text, "link", parent);
    // Maximum makes the size hint the upper limit, so a layout does not stretch the clickable area
    // beyond the text.
    button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return button;
}

QToolButton* makeIconButton(const QString& iconName, const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setProperty("variant", QStringLiteral("icon"));
    button->setIcon(tintedIcon(iconName, quellmolchTheme.primary));
    button->setIconSize(QSize(24, 24));
    nameByToolTip(button, name);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace qm
