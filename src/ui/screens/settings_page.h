#pragma once
// The "Einstellungen" page: photometer settings, the series of every test, the water-type mode,
// the backup export, import, automatic backup and reset.

#include "core/water_test_catalogue.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QWidget>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace qm {

struct AppContext;
class BackupJob;
class CalibrationTablesSection;
class ProgressIndicator;
class ToggleSwitch;

class SettingsPage final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPage(AppContext& context, QWidget* parent = nullptr);

    // Reads every value from the store; from the end of the first load on, a field whose text
    // changes stores it (after an import or reset too).
    void loadValues();
    void exportBackup();
    void importBackup();
    // Asks first; then empties both stores and shows the defaults.
    void resetAll();
    void checkFotometertyp();

    bool isFreshwaterMode() const { return m_freshwater; }
    ToggleSwitch* autoBackupSwitch() const { return m_autoBackupSwitch; }
    QLabel* autoBackupFolder() const { return m_autoBackupFolder; }
    CalibrationTablesSection* calibrationTables() const { return m_tables; }
    bool isBusy() const;
    int textSize() const { return m_textSize; }

signals:
    // An export or import has ended and its notice is shown.
    void backupFinished();
    // After "App zurücksetzen" has ended, its outcome shown.
    void resetFinished(bool ok);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct InputRow {
        QString key;
        QLabel* label = nullptr;
        QToolButton* info = nullptr;
        QLineEdit* field = nullptr;
        QWidget* row = nullptr;
        QRegularExpression pattern;
    };

    QWidget* makeInputRow(const QString& label, const QString& key, const QString& pattern, const QString& infoTitle,
        const QString& infoText, const QString& hint);
    void storeField(const InputRow& row, const QString& text);
    void setFreshwaterMode(bool freshwater);
    void showMode();
    void rebuildSeriesTable();
    void chooseSeries(const QString& key, const QString& series);
    void applyTextSize(int size);
    void follow(BackupJob* job);
    void setBusy(bool busy);

    AppContext& m_context;
    bool m_loaded = false;
    bool m_resetting = false;
    bool m_freshwater = true;
    QHash<QString, QString> m_series;
    QString m_version;
    int m_textSize = 14;

    QLabel* m_modeTitle = nullptr;
    QLabel* m_modeName = nullptr;
    ToggleSwitch* m_modeSwitch = nullptr;
    QList<InputRow> m_rows;
    QWidget* m_factorKRow = nullptr;
    QWidget* m_seriesTable = nullptr;
    QGridLayout* m_seriesGrid = nullptr;
    CalibrationTablesSection* m_tables = nullptr;
    QPushButton* m_exportButton = nullptr;
    QPushButton* m_importButton = nullptr;
    ProgressIndicator* m_busy = nullptr;
    QLabel* m_autoBackupLabel = nullptr;
    ToggleSwitch* m_autoBackupSwitch = nullptr;
    QLabel* m_autoBackupFolder = nullptr;
    QPushButton* m_resetButton = nullptr;
    QLabel* m_resetWarning = nullptr;
    QLabel* m_versionLine = nullptr;
};

} // namespace qm
