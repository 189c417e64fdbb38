/*
 * Builds a scrolling page with the maker's notice as plain text and the privacy statement as rich
 * text. The statement is kept as a list of unformatted sections, and a static method escapes and
 * joins them, so the same text is available without a page. After construction the page changes
 * nothing by itself.
 */
#include "ui/screens/imprint_page.h"

#include "ui/maker_info.h"
#include "ui/theme.h"
#include "ui/widgets/app_bar.h"
#include "ui/widgets/page_frame.h"
#include "ui/widgets/scroll_column.h"
#include "ui/widgets/text_label.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qm {

namespace {

constexpr int kHeadingPx = 20;
constexpr int kTextPx = 14;

struct PrivacySection {
    QString heading; // empty for the opening paragraph
    QStringList lines; // consecutive lines of one paragraph
};

// Builds the list anew for each call. The texts are plain, not markup; privacyStatementHtml()
// escapes them and adds the line breaks.
QList<PrivacySection> privacySections()
{
    return {
        { QString(),
            { QStringLiteral("Der Schutz Ihrer Daten ist uns wichtig. Diese App sammelt oder speichert keine "
                             "personenbezogenen Daten.") } },
        { QStringLiteral("1. Verantwortliche Stelle"),
            { QStringLiteral("Verantwortlich für die Datenverarbeitung im Sinne der DSGVO ist Quellmolch.") } },
        { QStringLiteral("2. Datenerhebung"),
            { QStringLiteral("Diese App erhebt, speichert oder überträgt keine personenbezogenen Daten."),
                QStringLiteral(
                    "Die App ermöglicht es Ihnen, gebündelte Informationen über Ihr Aquarium lokal zu erzeugen und "
                    "diese selbst über externe Anwendungen (wie WhatsApp, E-Mail usw.) zu teilen. Dabei werden "
                    "keine personenbezogenen Daten von der App gespeichert oder übertragen. Die Weitergabe der "
                    "Daten erfolgt ausschließlich durch Ihre aktive Entscheidung und Nutzung externer Dienste, auf "
                    "die die App keinen Einfluss hat.") } },
        { QStringLiteral("3. Analyse und Tracking"),
            { QStringLiteral("Es werden keine Analyse-Tools oder Tracking-Dienste verwendet.") } },
        { QStringLiteral("4. Externe Dienste"),
            { QStringLiteral("Diese App nutzt keine externen Server oder Schnittstellen, die personenbezogene Daten "
                             "übertragen oder verarbeiten. Beim Teilen von Informationen über externe Anwendungen "
                             "(z.\u202FB. WhatsApp, E-Mail) erfolgt die Übertragung ausschließlich durch die von Ihnen "
                             "gewählte App und nicht durch diese Anwendung selbst.") } },
        { QStringLiteral("5. Ihre Rechte"),
            { QStringLiteral(
                "Da die App selbst keine personenbezogenen Daten erhebt oder speichert, ergeben sich im Rahmen "
                "der Nutzung keine spezifischen Betroffenenrechte nach DSGVO.") } },
    };
}

// The label belongs to the parent passed in, so the caller need not delete it.
QLabel* selectableText(int pixelSize, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setCursor(Qt::IBeamCursor);
    // Set after the interaction flags, which choose a focus policy of their own. With this one Tab
    // reaches the text too, so that it can be selected without a mouse.
    label->setFocusPolicy(Qt::StrongFocus);
    // Starts from the label's own font so that nothing but the size changes.
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

} // namespace

QString ImprintPage::privacyStatementHtml()
{
    // pre-wrap: the rich-text reader would otherwise turn the narrow no-break space of "z. B."
    // into an ordinary space, and the line could break between the two letters.
    QString html = QStringLiteral("<div style=\"white-space:pre-wrap\">");
    for (const PrivacySection& section : privacySections()) {
        // The opening paragraph has no heading and starts directly with its text.
        if (!section.heading.isEmpty()) {
            html += QStringLiteral("<b>") + section.heading.toHtmlEscaped() + QStringLiteral("</b><br>");
        }
        QStringList lines;
        for (const QString& line : section.lines) {
            // Each line is escaped before the breaks are put between them; escaping the joined
            // text would turn the breaks themselves into visible characters.
            lines << line.toHtmlEscaped();
        }
        // Section 2 has two lines: one break parts them, and two more after the last leave a blank
        // line before the next heading.
        html += lines.join(QStringLiteral("<br>")) + QStringLiteral("<br><br>");
    }
    return html + QStringLiteral("</div>");
}

ImprintPage::ImprintPage(QWidget* parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Impressum & Datenschutz"));
    const PageFrame frame = makePageFrame(this, QMargins(16, 16, 16, 16));
    frame.bar->setTitle(QStringLiteral("Impressum & Datenschutz"));
    ScrollColumn* scroll = frame.scroll;
    QVBoxLayout* column = scroll->column();
    QWidget* content = scroll->content();

    column->addWidget(makeTextLabel(QStringLiteral("Impressum"), kHeadingPx, QFont::Bold, QColor(), content));
    column->addSpacing(12);
    QLabel* imprint = selectableText(kTextPx, content);
    imprint->setObjectName(QStringLiteral("imprint"));
    // Named explicitly, because a label otherwise guesses the format from the text and could take
    // some notices for markup. The line feeds used for joining start new lines in plain text.
    imprint->setTextFormat(Qt::PlainText);
    imprint->setText(maker::kImprintLines.join(QLatin1Char('\n')));
    column->addWidget(imprint);

    column->addSpacing(48);
    column->addWidget(
        makeTextLabel(QStringLiteral("Datenschutzerklärung für die App"), kHeadingPx, QFont::Bold, QColor(), content));
    column->addSpacing(12);
    QLabel* privacy = selectableText(kTextPx, content);
    privacy->setObjectName(QStringLiteral("privacy"));
    // The statement is markup from its first character, so the format is fixed here too rather
    // than left to detection.
    privacy->setTextFormat(Qt::RichText);
    privacy->setText(privacyStatementHtml());
    column->addWidget(privacy);
    // Takes up spare height, so that the texts stay at the top of a tall window.
    column->addStretch(1);
}

} // namespace qm
