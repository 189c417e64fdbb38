#pragma once

#include "platform/file_dialogs.h"

namespace qm {

class DesktopFileDialogs final : public FileDialogs {
public:
    std::optional<QString> saveFile(
        QWidget* parent, const QString& title, const QString& suggestedName, const QStringList& filters) override;
    std::optional<QString> openFile(QWidget* parent, const QString& title, const QStringList& filters) override;
    std::optional<QString> pickImage(QWidget* parent) override;

    // Where the picture picker opens: the user's picture folder, or the home folder when there is
    // none (a folder that does not exist would end up typed into the file name box).
    static QString pictureFolder();
};

} // namespace qm
