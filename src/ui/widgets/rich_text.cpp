/*
 * Turns text with double-asterisk marks into an HTML label. The text is first cut into plain and
 * bold runs; each run is then escaped, given its line breaks and links, and bold runs get a span
 * with their own size. Escaping comes before any tag is added, so markup characters in the text
 * are shown as they are.
 */
#include "ui/widgets/rich_text.h"

#include "ui/theme.h"

#include <QLabel>
#include <QRegularExpression>

namespace qm {

// done holds the end of the last match, so whatever lies before the next one becomes a plain run.
// "a **b** c" gives "a ", bold "b" and " c"; a mark without a partner stays in its plain run, and
// an empty text gives no runs.
QList<RichTextRun> richTextRuns(const QString& marked)
{
    // "." stops at a line break, so a pair of marks never spans two lines.
    static const QRegularExpression bold(QStringLiteral("(\\*\\*.*?\\*\\*)"));
    QList<RichTextRun> runs;
    qsizetype done = 0;
    auto it = bold.globalMatch(marked);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedStart() > done) {
            runs.append({ marked.mid(done, match.capturedStart() - done), false });
        }
        runs.append({ match.captured().mid(2, match.capturedLength() - 4), true });
        done = match.capturedEnd();
    }
    if (done < marked.size()) {
        runs.append({ marked.mid(done), false });
    }
    return runs;
}

QLabel* makeRichTextLabel(
    const QString& marked, int normalPixelSize, int boldPixelSize, QWidget* parent, const QString& link)
{
    const QString escapedLink = link.toHtmlEscaped();
    QString html = QStringLiteral("<div style=\"color:%1; font-size:%2px\">")
                       .arg(cssColor(quellmolchTheme.onSurface), QString::number(normalPixelSize));
    for (const RichTextRun& run : richTextRuns(marked)) {
        QString escaped = run.text.toHtmlEscaped();
        escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        if (!escapedLink.isEmpty()) {
            // Text and link are both escaped by now, so an address with an ampersand still
            // matches. The search sees one run at a time: an address cut by bold marks is not
            // linked.
            escaped.replace(escapedLink, QStringLiteral("<a href=\"%1\">%1</a>").arg(escapedLink));
        }
        if (run.bold) {
            // The text goes in last, so a "%1" inside it is not taken for a placeholder.
            html += QStringLiteral("<span style=\"font-weight:bold; font-size:%1px\">%2</span>")
                        .arg(boldPixelSize)
                        .arg(escaped);
        } else {
            html += escaped;
        }
    }
    html += QStringLiteral("</div>");
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setText(html);
    label->setTextInteractionFlags(link.isEmpty()
            ? Qt::TextSelectableByMouse
            : Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    label->setOpenExternalLinks(false);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace qm
