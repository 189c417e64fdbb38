/*
 * Builds a scrolling help page out of a fixed list of headings and bullet texts. The constructor
 * walks the list once, turning each section into a heading label and each of its texts into a row
 * made of a painted dot and a wrapping label. Nothing is refreshed later, so the page shows the
 * texts as they were when it was constructed.
 */
#include "ui/screens/fertiliser_guide_page.h"

#include "ui/maker_info.h"
#include "ui/theme.h"
#include "ui/widgets/app_bar.h"
#include "ui/widgets/page_frame.h"
#include "ui/widgets/scroll_column.h"
#include "ui/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace qm {

namespace {

constexpr int kBulletTextPx = 15;

// The small filled circle in front of a bullet point, on the first line of its text.
class BulletDot final : public QWidget {
public:
    explicit BulletDot(QWidget* parent)
        : QWidget(parent)
    {
        // The fixed size gives every dot the same indent, however long the text beside it is.
        setFixedSize(14, 20);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without a pen the circle is exactly 5 pixels across; an outline would widen it.
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        // The centre lies left of the middle: the circle ends at x = 7.5, and the remaining 6.5
        // pixels plus the row's spacing of 4 separate it from the label.
        painter.drawEllipse(QPointF(5, 11), 2.5, 2.5);
    }
};

QWidget* bulletRow(const QString& text, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // Aligned to the top, as a dot centred in the row would slide down beside a text that wraps
    // onto several lines.
    layout->addWidget(new BulletDot(row), 0, Qt::AlignTop);
    auto* label = new QLabel(row);
    // Rich text is needed for the line height set below, which a plain text label has no setting
    // for.
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(kBulletTextPx);
    label->setFont(font);
    // The text is escaped before it goes into the markup, so that characters such as "<", "&" or
    // quotation marks appear as written instead of being read as HTML.
    label->setText(
        QStringLiteral("<div style=\"line-height:130%\">") + text.toHtmlEscaped() + QStringLiteral("</div>"));
    // Assistive technology gets the bare sentence, without the markup around it.
    label->setAccessibleName(text);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The stretch gives the label all the width the dot leaves, which is the width its text wraps
    // to.
    layout->addWidget(label, 1);
    return row;
}

} // namespace

// The order here is the order on the page. The numbers are part of the heading texts, so adding or
// moving a section means renumbering the others by hand. Texts are plain, since bulletRow escapes
// them: the mail address appended below shows as text, not as a link.
QList<FertiliserGuidePage::Section> FertiliserGuidePage::sections()
{
    return {
        { QStringLiteral("1. Bevor Sie erstmalig loslegen"),
            { QStringLiteral("Geben Sie in den Einstellungen Ihre Kenndaten ein."),
                QStringLiteral("Seriennummer und Fotometerkennung finden Sie auf Ihrem Gerät bzw. den Papiertabellen."),
                QStringLiteral("Faktor F für Kalium/Chlorid ins Eingabefeld eintragen. Standardwert 0,80 möglich."),
                QStringLiteral("Kalibrierfaktor K nur einmalig für Calciumtest ermitteln."),
                QStringLiteral("Senden Sie bei Fragen gerne eine E-Mail an ") + maker::kHelpMail } },
        { QStringLiteral("2. Navigation"),
            { QStringLiteral("Aquarien: Anlegen von mehreren Aquarien möglich"),
                QStringLiteral("Süß: Seite für Süßwasserwerte"), QStringLiteral("Meer: Seite für Meerwasserwerte"),
                QStringLiteral("Messwerte: Tabelle aller bisher gemessenen Werte"),
                QStringLiteral("Einstellungen: Eingabeseite für Kenndaten") } },
        { QStringLiteral("3. So ermitteln Sie ein Messergebnis"),
            { QStringLiteral("Messwerte in die blauen Felder eintragen und Enter drücken."),
                QStringLiteral("Ergebnis erscheint in den grünen Feldern."),
                QStringLiteral("Bei Vorverdünnung den Verdünnungsfaktor eingeben.") } },
        { QStringLiteral("4. Bedeutung \"zu hoch\""),
            { QStringLiteral("Wenn Messwert höher als am Ende der Tabelle, Probe verdünnen und erneut messen.") } },
        { QStringLiteral("5. Abweichungen von Tabellenwerten"),
            { QStringLiteral("Leichte Abweichungen sind normal, kein Problem.") } },
        { QStringLiteral("6. Genauigkeitshinweise"),
            { QStringLiteral("Ablesung wird erleichtert, aber Werte unterliegen Schwankungen."),
                QStringLiteral("Immer Plausibilität prüfen, ggf. Probe zweimal messen.") } },
        { QStringLiteral("7. Fortgeschrittene Begriffe"),
            { QStringLiteral(
                  "Präzision: Je näher die Messergebnisse einer Probe beieinander liegen, desto präziser ist "
                  "die Messung. Synonyme: Reproduzierbarkeit, Streuung, Wiederholbarkeit."),
                QStringLiteral(
                    "Richtigkeit: Man misst das, was wirklich in der Probe enthalten ist. Große Streuung kann die "
                    "Richtigkeit beeinträchtigen."),
                QStringLiteral(
                    "Genauigkeit: Kombination aus Richtigkeit und Präzision – die Werte stimmen und liegen eng "
                    "beieinander."),
                QStringLiteral(
                    "Nachweisgrenze: Wert, bei dem eine Färbung gerade noch von der Nullprobe unterscheidbar ist."),
                QStringLiteral("Bestimmungsgrenze: Kleinster Wert, der reproduzierbar gemessen werden kann."),
                QStringLiteral(
                    "Sensitivität / Empfindlichkeit: Maß dafür, wie gut zwei Proben unterschieden werden können. "
                    "Steilere Kalibrierkurve → höherer Sensitivitätswert.") } },
    };
}

FertiliserGuidePage::FertiliserGuidePage(QWidget* parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Weitere Hinweise zur App und zur Messung"));
    const PageFrame frame = makePageFrame(this, QMargins(20, 16, 20, 16));
    // The bar and the scroll column both come from the frame, which therefore has to be made
    // first.
    frame.bar->addBanner(Qt::AlignRight);
    ScrollColumn* scroll = frame.scroll;
    QVBoxLayout* column = scroll->column();
    QWidget* content = scroll->content();
    // The large gap goes before each section but the first, so the page does not start with an
    // empty strip. Between two sections it adds to the 4 pixels after the last bullet: 4 + 24 =
    // 28.
    bool first = true;
    for (const Section& section : sections()) {
        if (!first) {
            column->addSpacing(24);
        }
        first = false;
        column->addWidget(makeTextLabel(section.heading, 18, QFont::DemiBold, quellmolchTheme.primary, content));
        column->addSpacing(8);
        for (const QString& bullet : section.bullets) {
            column->addWidget(bulletRow(bullet, content));
            column->addSpacing(4);
        }
    }
    // Takes up the height left over in a tall window; without it the rows would be spread apart to
    // fill the page.
    column->addStretch(1);
}

} // namespace qm
