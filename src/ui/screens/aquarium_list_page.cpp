#include "ui/screens/aquarium_list_page.h"

#include "core/aquarium_record.h"
#include "platform/known_folders.h"
#include "storage/aquarium_book.h"
#include "storage/aquarium_store.h"
#include "ui/app_context.h"
#include "ui/screens/aquarium_card.h"
#include "ui/screens/aquarium_form_page.h"
#include "ui/theme.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/drag_handle.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/modal_dialog.h"
#include "ui/widgets/notice.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/scroll_column.h"
#include "ui/widgets/text_label.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QtDebug>

#include <functional>

#include <algorithm>

namespace qm {

namespace {

constexpr int kCardGap = 12;
// Cards sit in groups of this many: Qt compares a widget that moves or repaints with each sibling
// above it, so ten thousand cards side by side cost a hundred million comparisons per layout.
constexpr int kCardsPerGroup = 64;
// Groups are given their cards when they come within this many viewport heights of the view.
constexpr int kMakeAhead = 1;
constexpr int kAutoScrollMargin = 48;
constexpr int kAutoScrollStep = 12;

struct Choice {
    QString label;
    QColor background;
};

// A dialog whose answers are wide buttons: one below the other, or side by side of equal width.
// The index of the chosen answer, or -1 when the dialog was dismissed.
// titleIsName: the title is the aquarium's name, cut to one line. focused: the answer that has
// the focus at first (Enter takes it).
int askChoice(QWidget* parent, const QString& title, const QString& text, const QList<Choice>& choices,
    Qt::Orientation orientation, bool titleIsName, int focused)
{
    ModalDialog dialog(parent, QString());
    if (titleIsName) {
        dialog.setElidedTitle(title);
    } else {
        dialog.setTitle(title);
    }
    dialog.setText(text);
    auto* buttons = new QWidget;
    // Room for a two-word title on a wide window, yet inside the dialog on a narrow one (the
    // dialog keeps 40 pixels to the window's edges and 48 inside its panel).
    buttons->setMinimumWidth(std::min(320, parent->window()->width() - 2 * 40 - 48));
    QBoxLayout* layout = orientation == Qt::Vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(buttons))
                                                     : static_cast<QBoxLayout*>(new QHBoxLayout(buttons));
    layout->setContentsMargins(0, 20, 0, 0);
    layout->setSpacing(8);
    QPushButton* focusedButton = nullptr;
    for (int i = 0; i < choices.size(); ++i) {
        QPushButton* button = makeElevatedButton(choices[i].label, buttons);
        button->setMinimumHeight(40);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        if (choices[i].background != quellmolchTheme.primary) {
            button->setStyleSheet(
                QStringLiteral("QPushButton { background-color: %1; }"
                               "QPushButton:hover { background-color: %2; }")
                    .arg(cssColor(choices[i].background), cssColor(choices[i].background.lighter(110))));
        }
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, i] { dialog.done(i + 1); });
        layout->addWidget(button, 1);
        if (i == focused) {
            focusedButton = button;
        }
    }
    dialog.setContent(buttons);
    if (focusedButton) {
        focusedButton->setFocus(Qt::OtherFocusReason);
    }
    const int answer = dialog.exec();
    return answer == ModalDialog::Dismissed ? -1 : answer - 1;
}

const Value* presentField(const Value& row, QLatin1String field)
{
    const Value* v = AquariumRecord::isRecord(row) ? row.find(field) : nullptr;
    return v && !v->isNull() ? v : nullptr;
}

} // namespace

// The place of kCardsPerGroup cards in the list. Until they are made, it holds only their
// estimated height and one Tab stop: reached by Tab or Shift+Tab, it asks for its cards and
// hands the focus on to the first or last of them.
class CardGroup final : public QWidget {
public:
    CardGroup(int first, int count, int estimatedHeight, std::function<void(CardGroup*, bool)> onFocus, QWidget* parent)
        : QWidget(parent)
        , m_first(first)
        , m_count(count)
        , m_onFocus(std::move(onFocus))
    {
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(0, 0, 0, 0);
        m_column->setSpacing(kCardGap);
        setFixedHeight(estimatedHeight);
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(QStringLiteral("Aquarien %1 bis %2").arg(first + 1).arg(first + count));
    }

    int first() const { return m_first; }
    int count() const { return m_count; }
    bool made() const { return m_made; }
    QVBoxLayout* column() const { return m_column; }
    // Once the cards are in, the layout sizes the group, and the focus passes it by.
    void markMade()
    {
        m_made = true;
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        // Taken from the focused widget, the focus would move on by itself, to the next group.
        if (!hasFocus()) {
            setFocusPolicy(Qt::NoFocus);
        }
    }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QWidget::focusInEvent(event);
        m_onFocus(this, event->reason() == Qt::BacktabFocusReason);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QWidget::focusOutEvent(event);
        if (m_made) {
            setFocusPolicy(Qt::NoFocus);
        }
    }

private:
    int m_first;
    int m_count;
    bool m_made = false;
    QVBoxLayout* m_column = nullptr;
    std::function<void(CardGroup*, bool)> m_onFocus;
};

AquariumListPage::AquariumListPage(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
{
    setAccessibleName(QStringLiteral("Aquarien"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_empty = makeTextLabel(
        QStringLiteral("Keine Aquarien vorhanden"), quellmolchTheme.bodyLargePx, QFont::Normal, QColor(), this);
    m_empty->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_empty, 1);

    m_scroll = new ScrollColumn(QMargins(16, 16, 16, 16), this);
    m_list = m_scroll->column();
    m_list->setSpacing(kCardGap);
    m_list->addStretch(1);
    layout->addWidget(m_scroll, 1);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { makeCardsInView(); });
    m_scroll->viewport()->installEventFilter(this);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(16, 8, 16, 16);
    m_createButton = makeElevatedButton(QStringLiteral("Aquarium anlegen"), this);
    m_createButton->setMinimumHeight(44);
    m_createButton->setMaximumWidth(ScrollColumn::kReadableWidth - 32);
    m_createButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_createButton, &QPushButton::clicked, this, [this] { openAquariumForm(); });
    bottom->addWidget(m_createButton);
    layout->addLayout(bottom);

    m_dropLine = new QFrame(m_scroll->content());
    m_dropLine->setObjectName(QStringLiteral("dropLine"));
    m_dropLine->setStyleSheet(QStringLiteral("#dropLine { background-color: %1; border-radius: 2px; }")
                                  .arg(cssColor(quellmolchTheme.primary)));
    m_dropLine->hide();
    m_autoScroll = new QTimer(this);
    m_autoScroll->setInterval(30);
    connect(m_autoScroll, &QTimer::timeout, this, &AquariumListPage::autoScroll);

    openStore();
}

AquariumListPage::~AquariumListPage() = default;

void AquariumListPage::openStore()
{
    auto opened = m_context.aquariumStore();
    if (opened) {
        m_store = std::move(opened).value();
    } else {
        m_storeError = opened.error();
        qWarning().noquote() << "Aquarien nicht geöffnet:" << opened.error();
        // Told once the page is in its window: an empty list alone would look like lost data.
        QTimer::singleShot(0, this, [this] { Notice::show(this, QStringLiteral("Fehler: ") + m_storeError); });
    }
    redraw();
}

void AquariumListPage::redraw()
{
    m_rows = m_store ? m_store->summaries() : QList<Value>();
    rebuildCards();
}

void AquariumListPage::rebuildCards()
{
    // The new cards take the old ones' places: the list stays where the user had scrolled it.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    const bool focusWasHere = isAncestorOf(QApplication::focusWidget());
    // What the old cards drew, by picture: a redraw after every write would decode them all again.
    m_shownPictures.clear();
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        const AquariumCard* card = m_cards[i];
        if (card && !card->shownPicture().isNull()) {
            m_shownPictures.insert(m_pictureIds.value(i), card->shownPicture());
        }
    }
    for (CardGroup* group : std::as_const(m_groups)) {
        m_list->removeWidget(group);
        group->hide();
        group->deleteLater(); // the click or drop that led here may still be running inside a card
    }
    m_groups.clear();
    m_cards = QList<AquariumCard*>(m_rows.size(), nullptr);
    m_pictureIds = QList<QByteArray>(m_rows.size());
    m_keys = m_store ? m_store->keys() : QList<StoreKey>();

    // Only the groups are made here; their cards follow as they come into view, so that a store
    // of ten thousand aquariums costs two hundred placeholders, not a quarter of a million widgets.
    QWidget* content = m_scroll->content();
    const auto onFocus = [this](CardGroup* group, bool backwards) {
        makeCards(group);
        AquariumCard* target = m_cards.value(backwards ? group->first() + group->count() - 1 : group->first());
        if (target) {
            (backwards ? static_cast<QWidget*>(target->handle()) : target)->setFocus(Qt::TabFocusReason);
        }
    };
    for (int first = 0; first < m_rows.size(); first += kCardsPerGroup) {
        const int count = std::min(kCardsPerGroup, int(m_rows.size()) - first);
        int height = (count - 1) * kCardGap;
        for (int i = first; i < first + count; ++i) {
            height += estimatedCardHeight(i);
        }
        auto* group = new CardGroup(first, count, height, onFocus, content);
        m_list->insertWidget(int(m_groups.size()), group);
        m_groups << group;
    }
    placeGroupsInTabOrder();

    const bool empty = m_rows.isEmpty();
    m_empty->setVisible(empty);
    m_scroll->setVisible(!empty);
    m_list->activate();
    m_scroll->widget()->adjustSize();
    m_scroll->verticalScrollBar()->setValue(scrolled);
    makeCardsInView();
    if (focusWasHere && !isAncestorOf(QApplication::focusWidget())) {
        // The focused card went away with the old ones; stay on this page rather than jump.
        setFocus(Qt::OtherFocusReason);
    }
}

int AquariumListPage::estimatedCardHeight(int position) const
{
    // A card made once tells the height of the others; before that, one made aside for it. A
    // picture of over 64 KiB is not in the summaries: such a card is guessed too low until made.
    if (m_plainCardHeight == 0) {
        AquariumCard probe(0, QStringLiteral("Aquarium"), QByteArray(), {}, QPixmap(), nullptr);
        m_plainCardHeight = probe.sizeHint().height();
    }
    const bool picture = !pictureBytesOf(m_rows.at(position)).isEmpty();
    return m_plainCardHeight + (picture ? AquariumCard::kPictureHeight + kCardGap / 3 : 0);
}

void AquariumListPage::makeCards(CardGroup* group)
{
    if (group->made()) {
        return;
    }
    for (int i = group->first(); i < group->first() + group->count(); ++i) {
        // The rows hold no pictures: each is read from the store here, one at a time, and again
        // only when its card must cut it anew.
        const QByteArray picture = m_store ? pictureBytesOf(m_store->valueAt(i)) : QByteArray();
        const QByteArray id = pictureId(picture);
        AquariumCard::PictureSource source;
        if (!picture.isEmpty()) {
            source = [store = std::weak_ptr<AquariumStore>(m_store), key = m_keys.at(i)] {
                const std::shared_ptr<AquariumStore> open = store.lock();
                const std::optional<Value> row = open ? open->value(key) : std::nullopt;
                return row ? pictureBytesOf(*row) : QByteArray();
            };
        }
        auto* card = new AquariumCard(i, rowName(i), picture, source, m_shownPictures.value(id), group);
        m_pictureIds[i] = id;
        connect(card, &AquariumCard::tapped, this, &AquariumListPage::showOptions);
        DragHandle* handle = card->handle();
        connect(handle, &DragHandle::dragStarted, this, [this, i](QPoint pos) { startDrag(i, pos); });
        connect(handle, &DragHandle::dragMoved, this, &AquariumListPage::moveDrag);
        connect(handle, &DragHandle::dropped, this, [this](QPoint pos) {
            moveDrag(pos);
            finishDrag(true);
        });
        connect(handle, &DragHandle::dragCancelled, this, [this] { finishDrag(false); });
        connect(handle, &DragHandle::stepRequested, this, [this, i](int delta) {
            const int target = i + delta;
            if (target < 0 || target >= rowCount()) {
                return;
            }
            reorder(i, delta < 0 ? target : target + 1);
            if (AquariumCard* moved = this->card(target)) {
                moved->handle()->setFocus(Qt::OtherFocusReason);
            }
        });
        group->column()->addWidget(card);
        m_cards[i] = card;
        if (group->isVisible()) {
            card->show();
        }
    }
    // New widgets join the focus chain at its end: put them where the group stands in it. Each
    // move walks back from the moved widget to the focusable one before it; taken from the last
    // card, that is the card's own handle or name.
    for (int i = group->first() + group->count() - 1; i >= group->first(); --i) {
        QWidget::setTabOrder(group, m_cards[i]->handle());
        QWidget::setTabOrder(group, m_cards[i]);
    }
    group->markMade();
    group->column()->activate();
}

void AquariumListPage::makeCardsInView()
{
    // Hidden, the list has no view to fill yet (and its groups no places): its first resize, when
    // it is shown, comes here again.
    if (m_makingCards || m_groups.isEmpty() || !m_scroll->isVisible()) {
        return;
    }
    m_makingCards = true;
    m_list->activate();
    QScrollBar* bar = m_scroll->verticalScrollBar();
    const int viewHeight = std::max(1, m_scroll->viewport()->height());
    const int top = bar->value() - kMakeAhead * viewHeight;
    const int bottom = bar->value() + (1 + kMakeAhead) * viewHeight;
    // A group above the view that changes from its estimate to its true height would push what
    // is seen up or down: the view follows it.
    int shiftAbove = 0;
    bool madeAny = false;
    for (CardGroup* group : std::as_const(m_groups)) {
        const QRect place = group->geometry();
        if (group->made() || place.bottom() < top || place.top() > bottom) {
            continue;
        }
        const int before = place.height();
        makeCards(group);
        madeAny = true;
        if (place.bottom() < bar->value()) {
            shiftAbove += group->sizeHint().height() - before;
        }
    }
    if (madeAny) {
        m_list->activate();
        m_scroll->widget()->adjustSize();
        if (shiftAbove != 0) {
            bar->setValue(bar->value() + shiftAbove);
        }
    }
    m_makingCards = false;
}

bool AquariumListPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) {
        // After the event, once the content has been laid out to the view's new size.
        QTimer::singleShot(0, this, [this] { makeCardsInView(); });
    }
    return QWidget::eventFilter(watched, event);
}

void AquariumListPage::placeGroupsInTabOrder()
{
    // New groups join the focus chain at its end, after the button below them and even after the
    // navigation: put them back where they are seen, before "Aquarium anlegen".
    if (m_groups.isEmpty()) {
        return;
    }
    const auto isListPart = [](const QWidget* w) {
        for (; w; w = w->parentWidget()) {
            if (dynamic_cast<const CardGroup*>(w)) {
                return true;
            }
        }
        return false;
    };
    QWidget* before = m_createButton->previousInFocusChain();
    while (before != m_createButton && (!(before->focusPolicy() & Qt::TabFocus) || isListPart(before))) {
        before = before->previousInFocusChain();
    }
    if (before == m_createButton) {
        return;
    }
    for (qsizetype i = m_groups.size() - 1; i >= 0; --i) {
        QWidget::setTabOrder(before, m_groups[i]);
    }
    QWidget::setTabOrder(m_groups.last(), m_createButton);
}

QByteArray AquariumListPage::pictureBytesOf(const Value& row)
{
    const Value* bytes = presentField(row, AquariumRecord::kImageBytes);
    return bytes && bytes->isBytes() ? bytes->toBytes() : QByteArray();
}

QByteArray AquariumListPage::pictureId(const QByteArray& bytes)
{
    // Tells pictures apart without keeping their bytes.
    if (bytes.isEmpty()) {
        return {};
    }
    return QByteArray::number(qulonglong(qHash(bytes, 0x51u))) + ':' + QByteArray::number(bytes.size());
}

QString AquariumListPage::rowName(int position) const
{
    const Value& row = m_rows.at(position);
    if (!presentField(row, AquariumRecord::kName)) {
        return QStringLiteral("Aquarium ") + QString::number(position + 1);
    }
    // The same text the form will show for it.
    const Value copy = AquariumRecord::normalisedForEditing(row, [] { return QString(); });
    return AquariumRecord::shownName(copy.find(AquariumRecord::kName)->toText());
}

AquariumCard* AquariumListPage::card(int position)
{
    if (position < 0 || position >= m_cards.size()) {
        return nullptr;
    }
    if (!m_cards[position]) {
        makeCards(m_groups[position / kCardsPerGroup]);
        m_list->activate();
        m_scroll->widget()->adjustSize();
    }
    return m_cards[position];
}

void AquariumListPage::showOptions(int position)
{
    if (position < 0 || position >= m_rows.size()) {
        return;
    }
    const Value row = m_rows[position];
    const bool isRecord = AquariumRecord::isRecord(row);
    const bool named = presentField(row, AquariumRecord::kName) != nullptr;
    const QString title = named ? rowName(position) : QString();

    enum Answer { Bearbeiten, Loeschen, Abbrechen };
    QList<Choice> choices;
    QList<Answer> meaning;
    if (isRecord) {
        choices << Choice { QStringLiteral("Bearbeiten"), quellmolchTheme.primary };
        meaning << Bearbeiten;
    }
    choices << Choice { QStringLiteral("Löschen"), quellmolchTheme.destructive }
            << Choice { QStringLiteral("Abbrechen"), quellmolchTheme.neutralButton };
    meaning << Loeschen << Abbrechen;
    QPointer<AquariumListPage> self(this);
    const int answer = askChoice(this, title, QStringLiteral("Möchtest du das Aquarium bearbeiten oder löschen?"),
        choices, Qt::Vertical, true, 0);
    if (!self || answer < 0) {
        return;
    }
    if (meaning[answer] == Bearbeiten) {
        // The whole record, picture included: the row is only its summary.
        openAquariumForm(m_store ? m_store->valueAt(position) : row, position);
    } else if (meaning[answer] == Loeschen) {
        // A long name takes one line at most.
        const QString shown = elidedText(named ? rowName(position) : QStringLiteral("Aquarium"),
            ModalDialog::bodyFont(), ModalDialog::bodyWidthOver(this));
        // Deleting cannot be undone: Enter must not be what deletes.
        const int confirm = askChoice(this, QStringLiteral("Aquarium löschen?"),
            QStringLiteral("Möchtest du „") + shown + QStringLiteral("“ wirklich löschen?"),
            { { QStringLiteral("Ja"), quellmolchTheme.primary }, { QStringLiteral("Nein"), quellmolchTheme.primary } },
            Qt::Horizontal, false, 1);
        if (self && confirm == 0) {
            deleteRow(position);
        }
    }
}

void AquariumListPage::deleteRow(int position)
{
    report(book().remove(position));
    redraw();
}

void AquariumListPage::openAquariumForm(std::optional<Value> existingData, std::optional<int> index)
{
    std::optional<Value> copy;
    if (existingData) {
        copy = AquariumRecord::normalisedForEditing(*existingData);
    }
    auto* form = new AquariumFormPage(m_context, std::move(copy), index);
    connect(form, &AquariumFormPage::finished, this, [this](const std::optional<Value>& record) {
        if (record) {
            redraw();
        }
    });
    PageStack::open(this, form);
}

void AquariumListPage::reorder(int oldPosition, int newPosition)
{
    const int landed = oldPosition < newPosition ? newPosition - 1 : newPosition;
    if (oldPosition < 0 || oldPosition >= m_rows.size() || newPosition < 0 || newPosition > m_rows.size()
        || landed == oldPosition) {
        return;
    }
    // It runs to its end before the next event, so a second drag always starts from the order
    // it left behind.
    report(book().move(oldPosition, newPosition));
    redraw();
}

AquariumBook AquariumListPage::book() const
{
    return AquariumBook(m_store, m_storeError, m_context.prefs);
}

void AquariumListPage::report(const Status& status)
{
    if (status.ok()) {
        return;
    }
    qWarning().noquote() << "Aquarien nicht gespeichert:" << status.error();
    Notice::show(this, QStringLiteral("Fehler: ") + status.error());
}

// Dragging: the card stays in its place, faded; a picture of it follows the pointer and a line
// shows the gap where it will land.

void AquariumListPage::startDrag(int position, QPoint globalPos)
{
    AquariumCard* dragged = card(position);
    if (!dragged || m_drag) {
        return;
    }
    QWidget* content = m_scroll->content();
    m_drag = Drag { position, position, content->mapFromGlobal(globalPos).y() - cardRect(dragged).y(), globalPos };
    m_dragImage = new QLabel(content);
    m_dragImage->setPixmap(dragged->grab());
    m_dragImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* opacity = new QGraphicsOpacityEffect(m_dragImage);
    opacity->setOpacity(0.85);
    m_dragImage->setGraphicsEffect(opacity);
    m_dragImage->setGeometry(cardRect(dragged));
    m_dragImage->show();
    m_dragImage->raise();
    dragged->setLifted(true);
    m_autoScroll->start();
}

void AquariumListPage::moveDrag(QPoint globalPos)
{
    if (!m_drag) {
        return;
    }
    m_drag->lastGlobal = globalPos;
    QWidget* content = m_scroll->content();
    const int y = content->mapFromGlobal(globalPos).y();
    const int top = std::clamp(y - m_drag->grabOffsetY, 0, std::max(0, content->height() - m_dragImage->height()));
    m_dragImage->move(m_dragImage->x(), top);
    m_drag->gap = gapAt(y);
    const bool moves = m_drag->gap != m_drag->from && m_drag->gap != m_drag->from + 1;
    m_dropLine->setVisible(moves);
    if (moves) {
        // The cards fill their groups' width.
        const QRect column = m_groups.first()->geometry();
        m_dropLine->setGeometry(column.x(), gapY(m_drag->gap) - 2, column.width(), 4);
        m_dropLine->raise();
        m_dragImage->raise();
    }
}

void AquariumListPage::finishDrag(bool drop)
{
    if (!m_drag) {
        return;
    }
    const Drag drag = *m_drag;
    m_drag.reset();
    m_autoScroll->stop();
    m_dropLine->hide();
    delete m_dragImage;
    m_dragImage = nullptr;
    if (AquariumCard* dragged = card(drag.from)) {
        dragged->setLifted(false);
    }
    if (drop) {
        const int landed = drag.gap > drag.from ? drag.gap - 1 : drag.gap;
        reorder(drag.from, drag.gap);
        if (AquariumCard* moved = card(landed)) {
            moved->handle()->setFocus(Qt::OtherFocusReason);
        }
    }
}

void AquariumListPage::autoScroll()
{
    if (!m_drag) {
        return;
    }
    QWidget* viewport = m_scroll->viewport();
    const int y = viewport->mapFromGlobal(m_drag->lastGlobal).y();
    QScrollBar* bar = m_scroll->verticalScrollBar();
    int step = 0;
    if (y < kAutoScrollMargin) {
        step = -kAutoScrollStep;
    } else if (y > viewport->height() - kAutoScrollMargin) {
        step = kAutoScrollStep;
    }
    const int value = std::clamp(bar->value() + step, bar->minimum(), bar->maximum());
    if (value != bar->value()) {
        bar->setValue(value);
        moveDrag(m_drag->lastGlobal);
    }
}

int AquariumListPage::gapAt(int contentY) const
{
    // Before every card whose middle lies below the pointer. The pointer is over cards that are
    // made (those in view); a group not yet made counts whole when it lies above the pointer.
    int gap = 0;
    for (const CardGroup* group : m_groups) {
        if (!group->made()) {
            if (contentY > group->geometry().center().y()) {
                gap += group->count();
            }
            continue;
        }
        for (int i = group->first(); i < group->first() + group->count(); ++i) {
            if (contentY > cardRect(m_cards[i]).center().y()) {
                ++gap;
            }
        }
    }
    return gap;
}

int AquariumListPage::gapY(int gap)
{
    if (gap <= 0) {
        return cardRect(card(0)).top() - kCardGap / 2;
    }
    if (gap >= m_cards.size()) {
        return cardRect(card(rowCount() - 1)).bottom() + kCardGap / 2;
    }
    return (cardRect(card(gap - 1)).bottom() + cardRect(card(gap)).top()) / 2;
}

QRect AquariumListPage::cardRect(const AquariumCard* card) const
{
    // A card's place in the scrolled content, whose coordinates the drag works in.
    return QRect(card->mapTo(m_scroll->content(), QPoint(0, 0)), card->size());
}

} // namespace qm
