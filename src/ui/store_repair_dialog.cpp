/*
 * Holds the wording for a damaged or unopenable aquarium data file: a question before a repair, a
 * notice after one, and a message when opening failed. Nothing here touches the file; the
 * functions turn paths and the open and repair reports into text, and askToRepairStore() returns
 * the user's decision for the caller to carry out.
 */
#include "ui/store_repair_dialog.h"

#include "ui/widgets/modal_dialog.h"

#include <QDir>

namespace qm {

bool askToRepairStore(QWidget* parent, const QString& depotPath, qint64 damagedOffset, const QString& keepAs)
{
    ModalDialog dialog(parent, QStringLiteral("Aquariendaten beschädigt"));
    dialog.setText(
        QStringLiteral("Die Datei „%1“ ist ab Byte %2 beschädigt; danach folgen noch unbeschädigte Einträge.\n\n"
                       "Beim Reparieren wird die ganze Datei zuerst unverändert als „%3“ aufbewahrt. Danach werden "
                       "alle unbeschädigten Einträge in eine neue Datei übernommen; nur der beschädigte Teil fehlt "
                       "dann.\n\n„Beenden“ lässt die Datei unverändert.")
            .arg(QDir::toNativeSeparators(depotPath))
            .arg(damagedOffset)
            .arg(QDir::toNativeSeparators(keepAs)));
    // Quitting is no answer to the question, so a click beside the dialog must not count as one.
    dialog.setDismissible(false);
    dialog.addButton(QStringLiteral("Beenden"), QDialog::Rejected);
    dialog.addButton(QStringLiteral("Reparieren"), QDialog::Accepted);
    // Blocks until the dialog is closed. Only "Reparieren" gives true; every other result counts
    // as leaving the file alone.
    return dialog.exec() == QDialog::Accepted;
}

// The repair comes first, as it concerns the whole file; a tail cut off while opening is mentioned
// only without one. A null repaired means that no repair took place.
QString storeRepairNotice(const OpenReport& opened, const RepairReport* repaired)
{
    if (repaired && !repaired->keptCopy.isEmpty()) {
        return QStringLiteral("Die Aquariendatei wurde repariert. Die ursprüngliche Datei liegt unverändert in „%1“.")
            .arg(QDir::toNativeSeparators(repaired->keptCopy));
    }
    if (!opened.keptCopy.isEmpty()) {
        return QStringLiteral("Das Ende der Aquariendatei war beschädigt und wurde abgeschnitten. Der abgeschnittene "
                              "Teil liegt in „%1“.")
            .arg(QDir::toNativeSeparators(opened.keptCopy));
    }
    // An empty string tells the caller that there is nothing to report.
    return {};
}

QString storeOpenFailureMessage(const QString& error, const QString& depotPath, const OpenReport& opened)
{
    // Both values are filled in by one call, so a "%2" that happens to be in the error text is not
    // taken for the path's place.
    QString message = QStringLiteral("Die Aquariendaten können nicht geöffnet werden.\n\nGrund: %1\n\nDatei: %2\n\n")
                          .arg(error, QDir::toNativeSeparators(depotPath));
    // The kept copy is checked before fileChanged because it is the more specific news and names
    // where the cut part lies. Only when neither applies does the message say that the file is
    // unchanged.
    if (!opened.keptCopy.isEmpty()) {
        message += QStringLiteral("Das beschädigte Ende der Datei wurde bereits abgeschnitten; es liegt in „%1“.")
                       .arg(QDir::toNativeSeparators(opened.keptCopy));
    } else if (opened.fileChanged) {
        message += QStringLiteral("Eine unterbrochene Verdichtung der Datei wurde bereits abgeschlossen.");
    } else {
        message += QStringLiteral("Die Datei wurde nicht verändert.");
    }
    return message;
}

} // namespace qm
