#include "platform/desktop_file_dialogs.h"

#include <QFileDialog>
#include <QImageReader>
#include <QStandardPaths>

namespace qm {

namespace {

std::optional<QString> chosen(const QString& path)
{
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path;
}

QString startFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

}  // namespace

std::optional<QString> DesktopFileDialogs::saveFile(
    QWidget* parent, const QString& title, const QString& suggestedName, const QStringList& filters)
{
    const QString start = suggestedName.isEmpty() ? startFolder() : startFolder() + QLatin1Char('/') + suggestedName;
    return chosen(QFileDialog::getSaveFileName(parent, title, start, filters.join(QStringLiteral(";;"))));
}

std::optional<QString> DesktopFileDialogs::openFile(QWidget* parent, const QString& title, const QStringList& filters)
{
    return chosen(QFileDialog::getOpenFileName(parent, title, startFolder(), filters.join(QStringLiteral(";;"))));
}

std::optional<QString> DesktopFileDialogs::pickImage(QWidget* parent)
{
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    }
    const QString filter = QStringLiteral("Bilder (%1)").arg(patterns.join(QLatin1Char(' ')));
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return chosen(QFileDialog::getOpenFileName(parent, QStringLiteral("Bild auswählen"), pictures, filter));
}

}  // namespace qm
