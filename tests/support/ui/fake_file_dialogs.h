/*
 * Logs each request for a file dialog with its arguments and answers it at once from a queue the
 * test fills beforehand, so no window opens and nothing waits for a user.
 */
#pragma once

#include "platform/file_dialogs.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <optional>

namespace qm {

class FakeFileDialogs final : public FileDialogs {
public:
    struct Call {
        QString kind; // "save", "open" or "image"
        QString title;
        QString suggestedName;
        QStringList filters;
    };

    std::optional<QString> saveFile(
        QWidget*, const QString& title, const QString& suggestedName, const QStringList& filters) override
    {
        calls.append({ QStringLiteral("save"), title, suggestedName, filters });
        return next();
    }
    std::optional<QString> openFile(QWidget*, const QString& title, const QStringList& filters) override
    {
        calls.append({ QStringLiteral("open"), title, {}, filters });
        return next();
    }
    std::optional<QString> pickImage(QWidget*) override
    {
        calls.append({ QStringLiteral("image"), {}, {}, {} });
        return next();
    }

    // Answers in call order; when none is left the dialog counts as cancelled.
    QQueue<std::optional<QString>> answers;
    QList<Call> calls;

private:
    // One queue serves all three kinds of dialog, so answers must be queued in the order the
    // dialogs are asked for. A queued nullopt cancels one dialog and leaves later answers in
    // place.
    std::optional<QString> next() { return answers.isEmpty() ? std::nullopt : answers.dequeue(); }
};

} // namespace qm
