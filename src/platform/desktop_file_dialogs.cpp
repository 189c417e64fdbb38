/*
 * Shows Qt's modal file dialogs and reports the path picked in them. Save and open dialogs start
 * in the documents folder, the picture dialog in the folder pictureFolder() finds. Every result
 * passes through chosen(), so callers meet a cancelled dialog as nullopt and never as an empty
 * path.
 */
#include "platform/desktop_file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace qm {

namespace {

std::optional<QString> chosen(const QString& path)
{
    // Qt's static dialog functions return an empty string when the user cancels.
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path;
}

QString startFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace

std::optional<QString> DesktopFileDialogs::saveFile(
    QWidget* parent, const QString& title, const QString& suggestedName, const QStringList& filters)
{
    // A suggested "a.xml" opens the documents folder with that name filled in; without a
    // suggestion only the folder is passed.
    const QString start = suggestedName.isEmpty() ? startFolder() : startFolder() + QLatin1Char('/') + suggestedName;
    // Qt expects one string with ";;" between filters: "XML (*.xml)" and "CSV (*.csv)" become "XML
    // (*.xml);;CSV (*.csv)".
    return chosen(QFileDialog::getSaveFileName(parent, title, start, filters.join(QStringLiteral(";;"))));
}

std::optional<QString> DesktopFileDialogs::openFile(QWidget* parent, const QString& title, const QStringList& filters)
{
    return chosen(QFileDialog::getOpenFileName(parent, title, startFolder(), filters.join(QStringLiteral(";;"))));
}

std::optional<QString> DesktopFileDialogs::pickImage(QWidget* parent)
{
    // A fixed list: the chosen file is kept byte for byte, so what may be chosen does not depend
    // on which formats this Qt build happens to decode.
    const QString filter = QStringLiteral("Bilder (*.jpg *.jpeg *.png *.bmp *.webp *.gif *.tif *.tiff *.apng)");
    return chosen(QFileDialog::getOpenFileName(parent, QStringLiteral("Bild auswählen"), pictureFolder(), filter));
}

QString DesktopFileDialogs::pictureFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // writableLocation() may name a folder that was never created, so its existence is checked
    // here.
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) {
        return pictures;
    }
    return QDir::homePath();
}

} // namespace qm
