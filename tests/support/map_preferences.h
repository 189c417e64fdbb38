#pragma once
// A preference reader over a plain map of texts, for rules that only read settings.

#include "core/preference_reader.h"

#include <QHash>

namespace qm::test {

class MapPreferences final : public PreferenceReader {
public:
    QHash<QString, QString> texts;

    std::optional<QString> readString(const QString& key) const override
    {
        const auto it = texts.constFind(key);
        return it == texts.cend() ? std::nullopt : std::optional<QString>(*it);
    }
    std::optional<bool> readBool(const QString&) const override { return std::nullopt; }
    std::optional<QStringList> readStringList(const QString&) const override { return std::nullopt; }
};

} // namespace qm::test
