/*
 * Builds the home page in one pass and fills in the aquarium cards later. The constructor lays out
 * the fixed sections around an empty layout; once the preferences have been loaded, loadOverview
 * gathers the aquariums and their target ranges and gives them to a worker, whose result returns
 * through m_overviewJob to showOverview. There the cards are added and sorted into the Tab order
 * next to m_afterOverview. overviewShown is emitted when the cards are in place, and also when the
 * store did not open or lists no aquarium.
 */
#include "ui/screens/start_page.h"

#include "core/aquarium_overview.h"
#include "core/aquarium_record.h"
#include "core/clock.h"
#include "core/measurement_entry.h"
#include "core/preference_keys.h"
#include "storage/aquarium_store.h"
#include "storage/preference_store.h"
#include "storage/target_range_book.h"
#include "ui/app_context.h"
#include "ui/maker_info.h"
#include "ui/open_link.h"
#include "ui/screens/aquarium_overview_card.h"
#include "ui/screens/fertiliser_guide_page.h"
#include "ui/screens/imprint_page.h"
#include "ui/theme.h"
#include "ui/when_finished.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/scroll_column.h"
#include "ui/widgets/text_label.h"

#include "platform/url_opener.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <QtDebug>

namespace qm {

namespace {

// The font is a changed copy of the button's own, so what makeElevatedButton chose besides size
// and weight stays. The button fills the column's width but does not grow in height; 48 is a
// floor, not a fixed height.
QPushButton* wideButton(const QString& text, QWidget* parent)
{
    QPushButton* button = makeElevatedButton(text, parent);
    QFont font = button->font();
    font.setPixelSize(16);
    font.setBold(true);
    button->setFont(font);
    button->setMinimumHeight(48);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

QLabel* sectionHeading(const QString& text, QWidget* parent)
{
    return makeTextLabel(text, 18, QFont::Bold, quellmolchTheme.primary, parent);
}

QLabel* bulletLine(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // The bullet needs markup for its size, so the whole label is rich text. The caller's text is
    // escaped for that reason: a "<" or "&" in it appears as typed.
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setText(QStringLiteral("<span style=\"font-size:16px\">• </span>") + text.toHtmlEscaped());
    // The plain text, so that a screen reader gets neither the bullet nor the escapes.
    label->setAccessibleName(text);
    return label;
}

} // namespace

StartPage::StartPage(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
{
    const Theme& theme = quellmolchTheme;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new ScrollColumn(QMargins(16, 16, 16, 16), this);
    layout->addWidget(scroll);
    QVBoxLayout* column = scroll->column();
    QWidget* content = scroll->content();

    column->addWidget(
        makeTextLabel(QStringLiteral("Willkommen in unserer App!"), 22, QFont::Bold, theme.primary, content));
    column->addSpacing(8);
    column->addWidget(makeTextLabel(QStringLiteral("Geld, Zeit und Nerven sparen. Wasser genau messen!"),
        theme.bodyLargePx, QFont::Normal, QColor(), content));
    column->addSpacing(24);

    column->addWidget(sectionHeading(QStringLiteral("Deine Becken"), content));
    column->addSpacing(12);
    // Has to hang in the column before loadOverview runs: new cards take their parent from
    // m_overview->parentWidget(), which is null for a layout that belongs to no widget.
    m_overview = new QVBoxLayout;
    m_overview->setSpacing(8);
    column->addLayout(m_overview);
    column->addSpacing(32);
    // Connected before a future is set, so that the end of even a very short job is noticed. A job
    // that ended without a result leaves the overview as it is, since result() needs one to
    // return.
    connect(&m_overviewJob, &QFutureWatcherBase::finished, this, [this] {
        if (m_overviewJob.future().resultCount() > 0)
            showOverview(m_overviewJob.result());
    });
    // The status is not looked at: after a failed load the overview is built all the same, from
    // what the preferences then hold.
    whenFinished(m_context.prefs.load(), this, [this](const Status&) { loadOverview(); });

    // The heading opens the web site; the icon says that it leaves the program.
    auto* products = new QPushButton(content);
    products->setProperty("variant", QStringLiteral("heading"));
    // The button has no text of its own, only labels laid over it, so its name must be given here.
    products->setAccessibleName(QStringLiteral("Unsere Produkte"));
    products->setToolTip(maker::kWebsite);
    products->setCursor(Qt::PointingHandCursor);
    auto* productsRow = new QHBoxLayout(products);
    productsRow->setContentsMargins(0, 2, 4, 2);
    productsRow->setSpacing(6);
    QLabel* productsText = makeTextLabel(QStringLiteral("Unsere Produkte"), 18, QFont::Bold, theme.primary, products);
    // The button's size is taken from this row, so the heading has to stay on one line.
    productsText->setWordWrap(false);
    // Lets the mouse through to the button below, so that a press on the words, or on the icon, is
    // a press on the button.
    productsText->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* productsIcon = new QLabel(products);
    productsIcon->setPixmap(
        tintedPixmap(QStringLiteral("open_in_new"), theme.primary, QSize(20, 20), devicePixelRatioF()));
    productsIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    productsRow->addWidget(productsText);
    productsRow->addWidget(productsIcon);
    // A QPushButton works out its size from its own text and icon and ignores a layout inside it.
    // Both are empty here, so without this minimum the heading would be cut off. Both labels must
    // be in the row before its hint is taken.
    products->setMinimumSize(productsRow->sizeHint());
    products->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(products, &QPushButton::clicked, this, &StartPage::openWebsite);
    column->addWidget(products, 0, Qt::AlignLeft);
    // Set in time for the cards: the watcher reports through the event loop, so not before the
    // constructor has returned.
    m_afterOverview = products;
    column->addSpacing(8);
    for (const QString& range : maker::kProductRanges) {
        column->addWidget(bulletLine(range, content));
        column->addSpacing(4);
    }
    column->addSpacing(24);

    QPushButton* help = wideButton(QStringLiteral("Weitere Hinweise zur App und zur Messung"), content);
    connect(help, &QPushButton::clicked, this, &StartPage::openHelp);
    column->addWidget(help);
    column->addSpacing(32);

    buildContactSection(column);
    column->addSpacing(32);

    QPushButton* imprint = wideButton(QStringLiteral("Impressum und Datenschutz"), content);
    connect(imprint, &QPushButton::clicked, this, &StartPage::openImprint);
    column->addWidget(imprint);
    // Takes up the spare height of a tall window and keeps the sections together at the top.
    column->addStretch(1);

    setVersion();
}

// Holds up the closing of the page for as long as the decoding still takes; without a started job
// it returns at once.
StartPage::~StartPage()
{
    // The job reads the preferences, which outlive every page, but not this page's members.
    m_overviewJob.waitForFinished();
}

// Meant to run once per page: cards are only appended, so a second call would put another set
// below the first.
void StartPage::loadOverview()
{
    QWidget* content = m_overview->parentWidget();
    auto opened = m_context.aquariumStore();
    if (!opened) {
        // Start-up has already told the user; the overview only stays empty.
        qWarning().noquote() << "Aquarien nicht geöffnet:" << opened.error();
        emit overviewShown();
        return;
    }
    const QList<ListedAquarium> aquariums = AquariumRecord::listed(opened.value()->summaries());
    if (aquariums.isEmpty()) {
        m_overview->addWidget(makeTextLabel(QStringLiteral("Lege unter „Aquarien“ dein erstes Becken an."),
            quellmolchTheme.bodyPx, QFont::Normal, QColor(), content));
        emit overviewShown();
        return;
    }
    // Kept in step with the aquariums: the worker pairs both lists by index, so targets[1] must
    // hold the ranges of aquariums[1].
    QList<TargetRanges> targets;
    for (const ListedAquarium& aquarium : aquariums)
        targets.append(m_context.targetRanges().rangesOf(aquarium.id));
    // Read once, so that all cards count from the same day even if midnight passes during the job.
    const QDate today = m_context.clock.now().date();
    // Years of saves of every aquarium are decoded for the cards: on a worker, so that the home
    // screen takes input meanwhile. The store's reads are safe from any thread.
    PreferenceStore& prefs = m_context.prefs;
    // The lists and the date are captured by value and `this` is left out: widgets may only be
    // touched on the GUI thread.
    m_overviewJob.setFuture(QtConcurrent::run([&prefs, aquariums, targets, today] {
        QList<AquariumOverview::Entry> entries;
        entries.reserve(aquariums.size());
        for (qsizetype i = 0; i < aquariums.size(); ++i) {
            entries.append(AquariumOverview::entryFor(
                aquariums[i], prefkeys::historyList(prefs, aquariums[i].id), targets[i], today));
        }
        return entries;
    }));
}

void StartPage::showOverview(const QList<AquariumOverview::Entry>& entries)
{
    QWidget* content = m_overview->parentWidget();
    for (const AquariumOverview::Entry& entry : entries) {
        auto* card = new AquariumOverviewCard(entry, content);
        // The entry belongs to the job's result, while the click comes later, so the lambda keeps
        // its own copy of the id.
        const QString id = entry.aquariumId;
        connect(card, &AquariumOverviewCard::clicked, this, [this, id] { emit aquariumChosen(id); });
        m_overview->addWidget(card);
        // A layout shows a widget added to a page on screen only later: the cards are there at
        // once, for the keyboard too.
        card->show();
        m_cards.append(card);
    }
    moveOverviewInTabOrder();
    // Lays the page out now instead of in a later pass of the event loop, before overviewShown is
    // heard.
    m_overview->activate();
    emit overviewShown();
}

void StartPage::moveOverviewInTabOrder()
{
    // Cards made after the rest of the page come last in the Tab order, after the navigation even;
    // they go where they are seen, right before the first button below them.
    if (m_cards.isEmpty())
        return;
    // Looks backwards for the last Tab stop above the overview. Labels and containers are in the
    // same chain but take no Tab focus, and cards are passed over because they are about to move.
    // The chain is a ring, so the walk ends at m_afterOverview at the latest.
    QWidget* before = m_afterOverview->previousInFocusChain();
    while (before != m_afterOverview && (!(before->focusPolicy() & Qt::TabFocus) || m_cards.contains(before)))
        before = before->previousInFocusChain();
    // With the chain "menu, products, help, card 1, card 2" the walk stops at "menu"; card 1 goes
    // behind it and card 2 behind card 1, which gives "menu, card 1, card 2, products, help".
    for (QWidget* card : std::as_const(m_cards)) {
        QWidget::setTabOrder(before, card);
        before = card;
    }
}

void StartPage::setVersion()
{
    // Not waited for: a failed write is logged by the store, and the page has nothing to redo.
    (void)m_context.prefs.writeString(prefkeys::kVersion, QString::fromLatin1(kAppVersion));
}

void StartPage::buildContactSection(QVBoxLayout* column)
{
    const Theme& theme = quellmolchTheme;
    QWidget* content = column->parentWidget();
    column->addWidget(sectionHeading(QStringLiteral("Kontakt"), content));
    column->addSpacing(12);
    bool first = true;
    for (const maker::Contact& contact : maker::kContacts) {
        // The gap stands between two contacts only; the space after the last one is added by the
        // constructor.
        if (!first) {
            column->addSpacing(20);
        }
        first = false;
        column->addWidget(makeTextLabel(contact.nameLine, theme.bodyPx, QFont::Bold, QColor(), content));
        column->addWidget(
            makeTextLabel(contact.address.join(QLatin1Char('\n')), theme.bodyPx, QFont::Normal, QColor(), content));
        column->addSpacing(4);

        // The button shows the number with its blanks, the address goes without: "01 23 45"
        // becomes "tel:012345". Other signs are kept.
        QString digits = contact.phone;
        digits.remove(QLatin1Char(' '));
        QPushButton* phone = makeLinkButton(QStringLiteral("Tel: ") + contact.phone, content);
        connect(phone, &QPushButton::clicked, this, [this, digits] { openLink(QStringLiteral("tel:") + digits); });
        column->addWidget(phone, 0, Qt::AlignLeft);

        QPushButton* mail = makeLinkButton(QStringLiteral("E-Mail: ") + contact.mail, content);
        const QString address = contact.mail;
        connect(mail, &QPushButton::clicked, this, [this, address] { openLink(QStringLiteral("mailto:") + address); });
        column->addWidget(mail, 0, Qt::AlignLeft);
    }
}

void StartPage::openWebsite()
{
    qm::openLink(m_context.urlOpener, QUrl(maker::kWebsite), this, AskFirst::Yes);
}

void StartPage::openLink(const QString& address)
{
    // The qualifier is needed: inside the class, openLink means this method, which hides the free
    // function of the same name.
    qm::openLink(m_context.urlOpener, QUrl(address), this);
}

void StartPage::openHelp()
{
    PageStack::open(this, new FertiliserGuidePage);
}

void StartPage::openImprint()
{
    PageStack::open(this, new ImprintPage);
}

} // namespace qm
