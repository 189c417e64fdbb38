#pragma once
// The preference map (settings, last inputs, measurement histories) and its JSON file.

#include "core/pref_value.h"
#include "core/preference_reader.h"
#include "core/result.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

namespace qm {

class PreferenceStore final : public QObject, public PreferenceReader {
    Q_OBJECT
public:
    // The file is only read on first use (load() or any read or write).
    explicit PreferenceStore(QString filePath, QObject* parent = nullptr);
    ~PreferenceStore() override; // waits for pending writes

    // <AppDataLocation>/preferences.json
    static QString defaultFilePath();
    const QString& filePath() const;

    // Reads the file off the calling thread; every later call gives the same future.
    // The status is a failure only when the file existed but could not be used (unreadable, not
    // JSON, not a JSON object); it has then been renamed to "<file>.damaged-<yyyyMMdd-HHmmss>"
    // and the store is usable (empty) all the same.
    QFuture<Status> load();
    // Waits for the load, starting it on the calling thread when none has begun.
    void ensureLoaded() const;
    bool isLoaded() const;

    std::optional<QString> readString(const QString& key) const override;
    std::optional<bool> readBool(const QString& key) const override;
    std::optional<QStringList> readStringList(const QString& key) const override;
    std::optional<qint64> readInt(const QString& key) const;
    std::optional<double> readDouble(const QString& key) const;
    std::optional<PrefValue> value(const QString& key) const;
    bool contains(const QString& key) const;
    // Present keys in the order of their first write, kept across restarts.
    QStringList keys() const;

    // Memory changes at once; the future completes when the value is on disk (or the write
    // failed). Completions come in call order, so waiting for the last waits for all.
    // A decimal that is not finite has no JSON form: it is refused, memory keeps the old value,
    // and the future reports the failure.
    QFuture<Status> writeString(const QString& key, const QString& value);
    QFuture<Status> writeBool(const QString& key, bool value);
    QFuture<Status> writeStringList(const QString& key, const QStringList& value);
    QFuture<Status> writeInt(const QString& key, qint64 value);
    QFuture<Status> writeDouble(const QString& key, double value);
    QFuture<Status> write(const QString& key, const PrefValue& value);
    // Several values in one change: memory takes all of them at once and one rewrite puts them
    // on disk together, so the file never holds only some. A non-finite decimal refuses the
    // whole batch, leaving memory as it was.
    QFuture<Status> writeAll(const QList<std::pair<QString, PrefValue>>& values);
    // Removes the key (also a member of ours the store cannot read); like a write, the future
    // completes when the file no longer holds it. Removing an absent key still completes in order.
    QFuture<Status> remove(const QString& key);
    // Removes every key of ours; members of other owners in the file stay.
    QFuture<Status> clear();

    // Waits until every change so far is on disk; the status of the last rewrite. After a
    // failed rewrite it tries once more.
    Status flush();

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace qm
