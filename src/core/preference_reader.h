#pragma once
// Read access to the preference map for the rules in core, which must not know the store.

#include <QString>
#include <QStringList>

#include <optional>

namespace qm {

class PreferenceReader {
public:
    virtual ~PreferenceReader() = default;
    // Each read gives nothing when the key is absent or holds a value of another kind.
    virtual std::optional<QString> readString(const QString& key) const = 0;
    virtual std::optional<bool> readBool(const QString& key) const = 0;
    virtual std::optional<QStringList> readStringList(const QString& key) const = 0;
};

} // namespace qm
