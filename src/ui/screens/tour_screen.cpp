/*
 * Shows the introductory tour as pages to turn and notes in the preferences that it was seen.
 * Buttons and arrow keys only ask m_view to move; its currentChanged signal leads to onPageShown,
 * which brings m_currentIndex, the buttons and the indicator up to date. Each page leaves its
 * widgets in m_parts, where eventFilter finds them on a resize so that fitPicture can adapt the
 * picture to the room. Skipping, Escape and the next button on the last page all end in
 * finishTour, which writes the preference and then runs the completion action.
 */
#include "ui/screens/tour_screen.h"
#include "ui/when_finished.h"

#include "core/preference_keys.h"
#include "storage/preference_store.h"
#include "ui/app_context.h"
#include "ui/theme.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/page_indicator.h"
#include "ui/widgets/scroll_column.h"
#include "ui/widgets/swipe_view.h"
#include "ui/widgets/text_label.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QVBoxLayout>
#include <QtDebug>

#include <climits>

namespace qm {

namespace {

const QString kLogo = QStringLiteral("logo.png");
constexpr int kBackPlaceholderWidth = 70;
// The program has only its light theme, so the light pictures are the ones shown.
constexpr bool kDarkTheme = false;

// The most a logo may measure when it stands in for another picture.
constexpr int kLogoHeight = 120;
// The page's margins and the gaps between picture, title, description and the space below.
constexpr int kPageMargin = 24;
// fitPicture subtracts the same gaps to find the room for the picture; spacing added to buildPage
// has to be counted there too.
constexpr int kGapBelowPicture = 30;
constexpr int kGapBelowTitle = 20;
constexpr int kGapBelowText = 40;
// The tour pages' readable width; the buttons stay above and below it on a wide screen.
constexpr int kColumnWidth = 720;

// A row of the column's width, centred in the screen's.
QHBoxLayout* columnRow(QVBoxLayout* layout, QWidget* parent)
{
    auto* holder = new QHBoxLayout;
    holder->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget(parent);
    column->setMaximumWidth(kColumnWidth);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The side stretches have factor 0 and the column 1, so the column grows to its maximum first
    // and the sides share the rest: a width of 1000 leaves 140 on each side.
    holder->addStretch(0);
    holder->addWidget(column, 1);
    holder->addStretch(0);
    layout->addLayout(holder);
    auto* row = new QHBoxLayout(column);
    row->setContentsMargins(0, 0, 0, 0);
    return row;
}

// The height is in logical pixels. The result is null when neither the picture nor the logo can be
// loaded, and callers have to expect that.
QPixmap tourPicture(const QString& name, int height, qreal devicePixelRatio)
{
    QPixmap source(QStringLiteral(":/assets/images/") + name);
    if (source.isNull() && name != kLogo) {
        // Pages whose picture has not been made yet show the logo, at the logo's own size.
        source = QPixmap(QStringLiteral(":/assets/images/") + kLogo);
        // Only ever lowers the height: a page that asks for 400 gets the logo at 120, while one
        // already shrunk to 90 keeps 90.
        height = qMin(height, kLogoHeight);
    }
    if (source.isNull()) {
        qWarning().noquote() << "Bild der Tour fehlt:" << name;
        return {};
    }
    // Scaled to device pixels so that it stays sharp: 120 at a ratio of 1.5 becomes 180 pixels,
    // which the ratio set next shows as 120 again.
    QPixmap scaled = source.scaledToHeight(qRound(height * devicePixelRatio), Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(devicePixelRatio);
    return scaled;
}

} // namespace

// The list's order is the order of the pages, and the indicator takes its count from here. Built
// on the first call and kept for the program's life, so the reference stays valid. The number in
// an entry is the greatest height of its picture, not a fixed one.
const QList<TourScreen::TourPage>& TourScreen::tourPages()
{
    static const QList<TourPage> pages {
        { QStringLiteral("Willkommen!"),
            QStringLiteral(
                "Willkommen in der Quellmolch App. Du bekommst zu Beginn eine Tour durch die App, dann kannst "
                "du sofort loslegen."),
            kLogo, kLogo, 120 },
        { QStringLiteral("Aquarium anlegen"),
            QStringLiteral(
                "Lege alle Aquarien an, benenne sie und gib die Maße ein. Hier kannst du außerdem auswählen, "
                "ob es ein Süßwasser oder Meerwasser Aquarium ist. Die Reihenfolge deiner Aquarien kannst du "
                "durch Verschieben flexibel anpassen."),
            QStringLiteral("aquarium_1.png"), QStringLiteral("aquarium_1.png"), 400 },
        { QStringLiteral("Einstellungen Süßwasser"),
            QStringLiteral(
                "Auf der Unterseite deines Fotometers findst du eine Kennzeichnung R512 oder R513 gefolgt von "
                "einer Nummer. Diese Nummer ist die Seriennummer deines Geräts.\n\n"
                "Die Fotometerkennung findest du ganz oben auf den Papiertabellen, die dem Fotometer beim Kauf "
                "beigelegt waren. Ebenso war ein Blatt mit einem Faktor F beigelegt.\n\n"
                "Auf jedem deiner Wassertests steht eine Serie. Gib all diese Infos in den Einstellungen an und "
                "schon kannst du mit dem Messen loslegen."),
            QStringLiteral("einstellungen_S.png"), QStringLiteral("einstellungen_S.png"), 250 },
        { QStringLiteral("Einstellungen Meerwasser"),
            QStringLiteral(
                "Ganz oben kannst du über den Regler zwischen Süßwasser und Meerwasser auswählen. \n\n"
                "Für den Calciumtest im Meerwasser brauchst du noch zusätzlich den Faktor K, den du selbst nach "
                "Anleitung ermittelst. Die restlichen Einstellungen funktionieren genauso wie beim Süßwasser"),
            QStringLiteral("einstellungen_M.png"), QStringLiteral("einstellungen_m.png"), 250 },
        { QStringLiteral("Messungen"),
            QStringLiteral(
                "Gib einfach die Messwerte deines Fotometers ein – das Ergebnis wird automatisch berechnet. "
                "Dies funktioniert für Süßwasser und Meerwasser gleich. Du musst nur zwischen den Seiten 'Süß' "
                "und 'Meer' wählen."),
            QStringLiteral("messung.png"), QStringLiteral("messung.png"), 400 },
        { QStringLiteral("Timer"),
            QStringLiteral(
                "Verwende den integrierten Timer in der App. Dort sind schon einige Timer festgelegt, du kannst "
                "aber auch individuelle Timer erstellen. So hast du immer die Zeit im Blick, ohne die App "
                "wechseln zu müssen."),
            QStringLiteral("timer.png"), QStringLiteral("timer.png"), 400 },
        { QStringLiteral("Übersicht"),
            QStringLiteral(
                "Behalte den Überblick: Wähle oben dein Aquarium aus. Die Tabelle zeigt alle Messwerte deines "
                "ausgewählten Aquariums. Einträge lassen sich durch langes Drücken ganz einfach anpassen oder "
                "entfernen."),
            QStringLiteral("messwerte.png"), QStringLiteral("messwerte.png"), 400 },
        { QStringLiteral("Messwerte teilen"),
            QStringLiteral(
                "Oben rechts im Übersicht-Reiter findest du die Option Teilen. Deine letzten 5 Messungen, sowie "
                "alle Angaben zum Aquarium werden geteilt.\n\n"
                "So kannst du deine Daten einfach mit Freunden teilen."),
            QStringLiteral("teilen.png"), QStringLiteral("teilen.png"), 120 },
        { QStringLiteral("Los geht's!"),
            QStringLiteral(
                "Viel Spaß beim Nutzen der App!\n\nBei Fragen und Ideen für die App melde dich gerne per Mail!"),
            kLogo, kLogo, 120 },
    };
    return pages;
}

TourScreen::TourScreen(AppContext& context, std::function<void()> onComplete, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_onComplete(std::move(onComplete))
{
    setAccessibleName(QStringLiteral("Tour"));
    // A child widget paints no background by itself; without this, whatever lies behind the tour
    // would show through.
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 16);
    layout->setSpacing(0);

    QHBoxLayout* top = columnRow(layout, this);
    top->setContentsMargins(16, 0, 16, 0);
    top->addStretch(1);
    QPushButton* skipButton = makeTextButton(QStringLiteral("Überspringen"), this);
    connect(skipButton, &QPushButton::clicked, this, &TourScreen::skip);
    top->addWidget(skipButton);

    m_view = new SwipeView(this);
    m_view->setAccessibleName(QStringLiteral("Seiten der Tour"));
    // The arrows turn the pages from anywhere in the tour; a stop without a focus marker of
    // its own would only leave keyboard users guessing where they are.
    m_view->setFocusPolicy(Qt::NoFocus);
    for (const TourPage& page : tourPages()) {
        m_view->addPage(buildPage(page));
    }
    // Connected once the pages are in: onPageShown uses the buttons and the indicator, which are
    // still null while the view is being filled.
    connect(m_view, &SwipeView::currentChanged, this, &TourScreen::onPageShown);
    layout->addWidget(m_view, 1);

    QHBoxLayout* bottom = columnRow(layout, this);
    bottom->setContentsMargins(16, 8, 16, 0);
    m_back = makeTextButton(QStringLiteral("Zurück"), this);
    connect(m_back, &QPushButton::clicked, this, &TourScreen::previousPage);
    // Takes the back button's place on the first page, so that the indicator and the space on the
    // left do not jump when the button appears.
    m_backPlaceholder = new QWidget(this);
    m_backPlaceholder->setFixedWidth(kBackPlaceholderWidth);
    bottom->addWidget(m_back);
    bottom->addWidget(m_backPlaceholder);
    bottom->addStretch(1);
    m_indicator = new PageIndicator(int(tourPages().size()), this);
    bottom->addWidget(m_indicator, 0, Qt::AlignVCenter);
    bottom->addStretch(1);
    m_next = makeElevatedButton(QStringLiteral("Weiter"), this);
    // A floor for the width, so that the change between "Weiter" and "Fertig" hardly moves the
    // row.
    m_next->setMinimumWidth(110);
    connect(m_next, &QPushButton::clicked, this, &TourScreen::nextPage);
    bottom->addWidget(m_next);

    // Keyboard: the arrows turn the pages wherever the focus is, Escape skips the tour.
    const auto addKey = [this](QKeySequence keys, auto action) {
        auto* shortcut = new QShortcut(keys, this);
        // Works while the focus is on the tour or inside it; elsewhere in the window the keys keep
        // their meaning.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    // Counts from the page the view is heading for, not from m_currentIndex, so two quick presses
    // on the first page lead to the third. On the last page the key does nothing; it does not end
    // the tour.
    addKey(QKeySequence(Qt::Key_Right), [this] {
        if (m_view->targetIndex() < m_view->count() - 1) {
            m_view->animateTo(m_view->targetIndex() + 1);
        }
    });
    addKey(QKeySequence(Qt::Key_Left), [this] {
        if (m_view->targetIndex() > 0) {
            m_view->animateTo(m_view->targetIndex() - 1);
        }
    });
    addKey(QKeySequence(Qt::Key_Escape), [this] { skip(); });

    // Focus given to the tour lands on the next button, which also puts it where the shortcuts
    // work.
    setFocusProxy(m_next);
    // Sets the buttons and the indicator for the first page, which would otherwise wait for the
    // first turn of a page.
    onPageShown(0);
}

QWidget* TourScreen::buildPage(const TourPage& page)
{
    // The last argument repeats kColumnWidth; the two have to change together.
    auto* scroll = new ScrollColumn(QMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin), nullptr, 720);
    QVBoxLayout* column = scroll->column();
    QWidget* content = scroll->content();
    // With its counterpart at the end of the column, this centres a short page in height.
    column->addStretch(1);

    PageParts parts;
    parts.content = content;
    parts.pictureName = kDarkTheme ? page.darkPicture : page.lightPicture;
    parts.pictureHeight = page.pictureHeight;
    parts.picture = new QLabel(content);
    parts.picture->setAlignment(Qt::AlignCenter);
    column->addWidget(parts.picture);
    column->addSpacing(kGapBelowPicture);

    parts.title = makeTextLabel(page.title, 22, QFont::Bold, Qt::black, content);
    parts.title->setAlignment(Qt::AlignHCenter);
    column->addWidget(parts.title);
    column->addSpacing(kGapBelowTitle);

    parts.description = makeTextLabel(page.description, 14, QFont::Normal, QColor(), content);
    parts.description->setAlignment(Qt::AlignHCenter);
    column->addWidget(parts.description);
    column->addSpacing(kGapBelowText);
    column->addStretch(1);

    // The size before the append is the index this page is about to get: 0 for the first.
    // eventFilter uses it to get from the viewport back to the page's parts.
    scroll->viewport()->setProperty("qm_tourPage", int(m_parts.size()));
    scroll->viewport()->installEventFilter(this);
    m_parts.append(parts);
    // INT_MAX says that no viewport height is known yet: the picture is loaded at its full height
    // and fitted by the first resize.
    fitPicture(m_parts.last(), INT_MAX);
    return scroll;
}

int TourScreen::shownPictureHeight(int pictureHeight, int room)
{
    // The inner qMin keeps the lower limit from passing the upper one for a picture that is itself
    // smaller than kMinPictureHeight. Room for 900 still gives a picture of 400 its 400; negative
    // room gives the lower limit, and the page then has to be scrolled.
    return qBound(qMin(kMinPictureHeight, pictureHeight), room, pictureHeight);
}

void TourScreen::fitPicture(PageParts& parts, int viewportHeight)
{
    int height = parts.pictureHeight;
    if (viewportHeight != INT_MAX) {
        // At least 1, because a content widget not yet laid out can be narrower than its margins.
        // A width of 720 leaves 672 for the texts.
        const int width = qMax(1, parts.content->width() - 2 * kPageMargin);
        const int texts = parts.title->heightForWidth(width) + parts.description->heightForWidth(width);
        // A viewport of 600 with texts of 180 leaves 600 - 48 - 30 - 20 - 40 - 180 = 282. A
        // picture of 400 shrinks to that, unless kMinPictureHeight asks for more; a logo of 120
        // stays as it is.
        const int room = viewportHeight - 2 * kPageMargin - kGapBelowPicture - kGapBelowTitle - kGapBelowText - texts;
        height = shownPictureHeight(parts.pictureHeight, room);
    }
    // Resizes come in quick succession, and tourPicture loads and scales anew on each call, so an
    // unchanged height ends here.
    if (height == parts.shownHeight) {
        return;
    }
    // Noted even if the picture turns out to be missing, so the warning is not repeated for the
    // same height.
    parts.shownHeight = height;
    parts.picture->setPixmap(tourPicture(parts.pictureName, height, devicePixelRatioF()));
    const QPixmap shown = parts.picture->pixmap();
    parts.picture->setMinimumHeight(shown.isNull() ? 0 : qRound(shown.height() / shown.devicePixelRatio()));
}

bool TourScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        const QVariant index = watched->property("qm_tourPage");
        // The filter is installed before the page's parts are appended, so a resize in between
        // finds no entry yet and is passed over.
        if (index.isValid() && index.toInt() < m_parts.size()) {
            // Keeping its proportions, the picture leaves the texts in sight on a low window.
            fitPicture(m_parts[index.toInt()], static_cast<QWidget*>(watched)->height());
        }
    }
    // The event is only watched, not consumed: the viewport still needs its own resize.
    return QWidget::eventFilter(watched, event);
}

void TourScreen::onPageShown(int index)
{
    m_currentIndex = index;
    const bool first = index == 0;
    const bool last = index == m_view->count() - 1;
    // Exactly one of the two is visible at any time.
    m_back->setVisible(!first);
    m_backPlaceholder->setVisible(first);
    const QString nextText = last ? QStringLiteral("Fertig") : QStringLiteral("Weiter");
    m_next->setText(nextText);
    // A set accessible name is read instead of the button's text, so both have to change together.
    m_next->setAccessibleName(nextText);
    m_indicator->setCurrentIndex(index);
}

void TourScreen::nextPage()
{
    // Counts from the page last reported by the view. On the last page the same button, then
    // called "Fertig", ends the tour.
    if (m_currentIndex < m_view->count() - 1) {
        m_view->animateTo(m_currentIndex + 1);
    } else {
        finishTour();
    }
}

void TourScreen::previousPage()
{
    if (m_currentIndex > 0) {
        m_view->animateTo(m_currentIndex - 1);
    }
}

// A skipped tour counts as seen, just like one read to its end.
void TourScreen::skip()
{
    finishTour();
}

void TourScreen::finishTour()
{
    if (m_finishing) {
        return; // a second click while the first one's write is under way
    }
    // Set before the write starts: set afterwards, it would undo the reset of a callback that came
    // at once, and the tour could not be ended any more.
    m_finishing = true;
    whenFinished(m_context.prefs.writeBool(prefkeys::kSeenOnboarding, true), this, [this](Status written) {
        // A failed write is only logged; the tour ends all the same and does not hold the user.
        if (!written.ok()) {
            qWarning().noquote() << "Tour als gesehen speichern fehlgeschlagen:" << written.error();
        }
        // Reset before the action runs, as the member may be gone afterwards. A tour that stays
        // alive can be finished again.
        m_finishing = false;
        // The action may delete this tour; nothing of it is touched afterwards.
        const std::function<void()> onComplete = m_onComplete;
        // Calling an empty std::function throws, so a tour without an action simply stops here.
        // The local copy lives until the call returns, even if m_onComplete is deleted with the
        // tour.
        if (onComplete) {
            onComplete();
        }
    });
}

} // namespace qm
