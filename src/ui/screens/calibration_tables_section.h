#pragma once
// The settings page's "Kalibriertabellen": for the photometer identifier and series in force,
// where each test's table comes from and which readings it covers; a table pasted from the
// clipboard or read from a file becomes the user's own, and can be removed again.

#include "core/pasted_table.h"
#include "core/table_location.h"
#include "core/water_test_catalogue.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;

namespace qm {

struct AppContext;

class CalibrationTablesSection final : public QWidget {
    Q_OBJECT
public:
    CalibrationTablesSection(AppContext& context, QWidget* parent = nullptr);

    // The tests of this water type, with the settings in force now.
    void showTests(WaterType water);
    // Reads the settings and the tables again (after the identifier or a series changed).
    void refresh();

    // "eigene Tabelle", "Beispieltabelle" or "fehlt", and the readings covered, per row.
    struct RowView {
        QString key;
        QString label;
        QString origin;
        QString range;
    };
    const QList<RowView>& rows() const { return m_rowViews; }
    QComboBox* testSelector() const { return m_selector; }
    QPushButton* pasteButton() const { return m_paste; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* openFolderButton() const { return m_openFolder; }

    // The steps behind the buttons, for the selected test.
    void pasteTable();
    void removeTable();
    void openFolder();
    // Checks the text, tells what was read and warns about values that do not follow the
    // readings, then writes it as the user's table once the user agrees. True when written.
    bool takeTable(const QString& text);

private:
    TableLocation locationOf(const QString& key) const;
    std::optional<PageRow> selectedRow() const;
    QString tablesDir() const;

    AppContext& m_context;
    WaterType m_water = WaterType::Freshwater;
    QList<RowView> m_rowViews;

    QLabel* m_identifier = nullptr;
    QGridLayout* m_grid = nullptr;
    QWidget* m_gridHost = nullptr;
    QComboBox* m_selector = nullptr;
    QPushButton* m_paste = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_openFolder = nullptr;
};

} // namespace qm
