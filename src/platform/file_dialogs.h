#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace qm {

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen path, or nothing when the user cancelled. Filters in Qt's form, e.g. "XML (*.xml)".
    virtual std::optional<QString> saveFile(
        QWidget* parent, const QString& title, const QString& suggestedName, const QStringList& filters)
        = 0;
    virtual std::optional<QString> openFile(QWidget* parent, const QString& title, const QStringList& filters) = 0;
    virtual std::optional<QString> pickImage(QWidget* parent) = 0;
};

} // namespace qm
