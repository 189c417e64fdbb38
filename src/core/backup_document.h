#pragma once
// What a backup file carries, in the order the file holds it: the preference entries, then the
// record stores ("boxes") with their entries. The export fills it from the stores, the reader
// from a file; applying it to the stores is storage's business.

#include "core/pref_value.h"
#include "core/value.h"

#include <QLatin1String>
#include <QList>
#include <QString>

namespace qm {

struct BackupPreference {
    QString key;
    PrefValue value;
    friend bool operator==(const BackupPreference&, const BackupPreference&) = default;
};

// key: a whole-number store key as decimal text, a text key unchanged.
struct BackupEntry {
    QString key;
    Value value;
    friend bool operator==(const BackupEntry&, const BackupEntry&) = default;
};

struct BackupStore {
    QString name;
    QList<BackupEntry> entries;
    friend bool operator==(const BackupStore&, const BackupStore&) = default;
};

// One of the user's own calibration tables: where it lies below the tables folder
// ("Serie19/R513/245/Nitrat.txt") and the file's text exactly.
struct BackupTable {
    QString path;
    QString text;
    friend bool operator==(const BackupTable&, const BackupTable&) = default;
};

struct BackupDocument {
    QList<BackupPreference> preferences;
    QList<BackupStore> boxes;
    // After the boxes, in path order; a file without them is the plain two-section backup.
    QList<BackupTable> tables;
    friend bool operator==(const BackupDocument&, const BackupDocument&) = default;
};

namespace backupxml {
inline constexpr QLatin1String kRoot { "AppBackup" };
inline constexpr QLatin1String kStoredValues { "StoredValues" };
inline constexpr QLatin1String kPrefEntry { "entry" };
inline constexpr QLatin1String kDepotBoxes { "DepotBoxes" };
inline constexpr QLatin1String kBox { "Box" };
inline constexpr QLatin1String kBoxEntry { "Entry" };
inline constexpr QLatin1String kKey { "key" };
inline constexpr QLatin1String kType { "type" };
inline constexpr QLatin1String kItems { "items" };
inline constexpr QLatin1String kName { "name" };
inline constexpr QLatin1String kCalibrationTables { "CalibrationTables" };
inline constexpr QLatin1String kTable { "Table" };
inline constexpr QLatin1String kPath { "path" };

inline constexpr QLatin1String kTypeString { "String" };
inline constexpr QLatin1String kTypeBool { "bool" };
inline constexpr QLatin1String kTypeList { "List<String>" };
// A writer that escaped the ">" as well leaves this after the reader resolved one level.
inline constexpr QLatin1String kTypeListEscaped { "List&lt;String>" };
inline constexpr QLatin1String kTypeInt { "int" };
inline constexpr QLatin1String kTypeDouble { "double" };
inline constexpr QLatin1String kTypeJson { "json" };

// In a record, the picture travels as Base64 text under this field, always the last one.
inline constexpr QLatin1String kImageBytesBase64 { "imageBytes_base64" };
} // namespace backupxml

} // namespace qm
