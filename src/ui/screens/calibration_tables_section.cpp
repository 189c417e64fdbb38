/*
 * Lists the water tests of one water type with the origin and range of each calibration table, and
 * lets the user add, replace or remove their own table for the selected test. The constructor only
 * builds the widgets; showTests() or refresh() has to run before the list and the selector hold
 * anything. The selector stores test keys, and selectedRow() and locationOf() turn the current key
 * into a catalogue row and a table location. Successful changes end in refresh(), which reads
 * everything again, so the view follows what is stored.
 */
#include "ui/screens/calibration_tables_section.h"

#include "core/calibration_table.h"
#include "core/preference_keys.h"
#include "platform/file_dialogs.h"
#include "platform/known_folders.h"
#include "platform/url_opener.h"
#include "storage/asset_store.h"
#include "storage/preference_store.h"
#include "storage/user_tables.h"
#include "ui/app_context.h"
#include "ui/theme.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/choice_dialog.h"
#include "ui/widgets/modal_dialog.h"
#include "ui/widgets/notice.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QtDebug>

#include <algorithm>

namespace qm {

namespace {

// A table file is a few hundred lines; anything far larger is not one.
constexpr qint64 kMaxTableFileBytes = 1 << 20;

// Up to ten significant digits without trailing zeros, so 812.50 reads "812.5". The decimal sign
// is a point whatever the locale.
QString readingText(double reading)
{
    return QString::number(reading, 'g', 10);
}

} // namespace

CalibrationTablesSection::CalibrationTablesSection(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* title = new QLabel(QStringLiteral("Kalibriertabellen"), this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(quellmolchTheme.bodyLargePx);
    title->setFont(titleFont);
    column->addWidget(title);
    m_identifier = new QLabel(this);
    m_identifier->setWordWrap(true);
    column->addWidget(m_identifier);

    m_gridHost = new QWidget(this);
    m_grid = new QGridLayout(m_gridHost);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(12);
    m_grid->setVerticalSpacing(2);
    m_grid->setColumnStretch(0, 2);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnStretch(2, 1);
    column->addWidget(m_gridHost);

    auto* chooseRow = new QHBoxLayout;
    auto* chooseLabel = new QLabel(QStringLiteral("Test:"), this);
    m_selector = new QComboBox(this);
    m_selector->setAccessibleName(QStringLiteral("Test der Tabelle"));
    chooseLabel->setBuddy(m_selector);
    chooseRow->addWidget(chooseLabel);
    chooseRow->addWidget(m_selector, 1);
    column->addLayout(chooseRow);

    auto* buttons = new QHBoxLayout;
    m_paste = makeElevatedButton(QStringLiteral("Tabelle einfügen"), this);
    m_remove = makeElevatedButton(QStringLiteral("Tabelle entfernen"), this);
    m_openFolder = makeElevatedButton(QStringLiteral("Ordner öffnen"), this);
    for (QPushButton* button : { m_paste, m_remove, m_openFolder }) {
        button->setAccessibleName(button->text());
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);

    connect(m_paste, &QPushButton::clicked, this, &CalibrationTablesSection::pasteTable);
    connect(m_remove, &QPushButton::clicked, this, &CalibrationTablesSection::removeTable);
    connect(m_openFolder, &QPushButton::clicked, this, &CalibrationTablesSection::openFolder);
    // Removing is offered only for a user's own table. refresh() blocks this signal while it
    // refills the selector and therefore sets the button itself; a change to the condition belongs
    // in both places.
    connect(m_selector, &QComboBox::currentIndexChanged, this, [this] {
        const std::optional<PageRow> row = selectedRow();
        m_remove->setEnabled(row && UserTables::origin(tablesDir(), locationOf(row->key)) == UserTables::Origin::User);
    });
}

QString CalibrationTablesSection::tablesDir() const
{
    return AssetStore::userTablesDirIn(m_context.folders.appDataDir());
}

// The series is looked up per test, the photometer identifier once for all tests. Both are read
// from the preferences at each call, so a changed setting counts from the next action on. The
// braces fill the struct by position, so the order of its fields matters here.
TableLocation CalibrationTablesSection::locationOf(const QString& key) const
{
    return { prefkeys::series(m_context.prefs, key), prefkeys::photometerId(m_context.prefs), key };
}

// Looks the selected key up in the catalogue for the current water type. An empty selector or a
// key that is not on the page yields nothing, so callers have to check the result.
std::optional<PageRow> CalibrationTablesSection::selectedRow() const
{
    const QString key = m_selector->currentData().toString();
    for (const PageRow& row : WaterTestCatalogue::pageRows(CataloguePage::Settings, m_water)) {
        if (row.key == key)
            return row;
    }
    return std::nullopt;
}

void CalibrationTablesSection::showTests(WaterType water)
{
    // Set before refresh(), because both refresh() and selectedRow() filter the catalogue by it.
    m_water = water;
    refresh();
}

void CalibrationTablesSection::refresh()
{
    // Remembered by key and before the selector is cleared: after a change of water type the same
    // test may stand at another index or be gone.
    const QString selected = m_selector->currentData().toString();
    m_rowViews.clear();
    const QString dir = tablesDir();
    for (const PageRow& row : WaterTestCatalogue::pageRows(CataloguePage::Settings, m_water)) {
        const TableLocation where = locationOf(row.key);
        RowView view { row.key, row.label, {}, QStringLiteral("–") };
        switch (UserTables::origin(dir, where)) {
        case UserTables::Origin::User:
            view.origin = QStringLiteral("eigene Tabelle");
            break;
        case UserTables::Origin::Bundled:
            view.origin = QStringLiteral("Beispieltabelle");
            break;
        case UserTables::Origin::Missing:
            view.origin = QStringLiteral("fehlt");
            break;
        }
        // A missing table keeps the dash set above. The shown word doubles as the state here and
        // again where the colour is chosen, so rewording "fehlt" means changing all three places.
        if (view.origin != QLatin1String("fehlt")) {
            const Result<QString> text = m_context.assets().loadTable(where);
            // A table that cannot be loaded and one without usable rows both end up empty and are
            // shown as "keine Zeilen".
            const CalibrationTable table = text ? CalibrationTable::parse(*text) : CalibrationTable();
            if (!table.isEmpty()) {
                // The entries need not be sorted: readings 430, 12.5 and 800 give "12.5 – 800 mV",
                // and a single entry shows its reading twice. The emptiness check above is
                // required, since both iterators are dereferenced.
                const auto [low, high] = std::minmax_element(table.entries().cbegin(), table.entries().cend(),
                    [](const CalibrationEntry& a, const CalibrationEntry& b) { return a.reading < b.reading; });
                view.range = readingText(low->reading) + QStringLiteral(" – ") + readingText(high->reading)
                    + QStringLiteral(" mV");
            } else {
                view.range = QStringLiteral("keine Zeilen");
            }
        }
        m_rowViews.append(view);
    }

    m_identifier->setText(QStringLiteral("Für die Fotometerkennung %1 und die Serie jedes Tests:")
                              .arg(prefkeys::photometerId(m_context.prefs)));
    // takeAt() only detaches an item from the layout. The label would stay a visible child of
    // m_gridHost under the new rows if it were not deleted too.
    while (QLayoutItem* item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto header = [this](const QString& text, int col) {
        auto* label = new QLabel(text, m_gridHost);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        m_grid->addWidget(label, 0, col);
    };
    header(QStringLiteral("Test"), 0);
    header(QStringLiteral("Tabelle"), 1);
    header(QStringLiteral("Messbereich"), 2);
    // Row 0 holds the headers.
    int r = 1;
    for (const RowView& view : std::as_const(m_rowViews)) {
        auto* label = new QLabel(view.label, m_gridHost);
        auto* origin = new QLabel(view.origin, m_gridHost);
        auto* range = new QLabel(view.range, m_gridHost);
        // The link between a cell and its test is only visual, so the test's label goes into the
        // accessible name.
        origin->setAccessibleName(view.label + QStringLiteral(" Tabelle"));
        origin->setAccessibleDescription(view.origin);
        range->setAccessibleName(view.label + QStringLiteral(" Messbereich"));
        range->setAccessibleDescription(view.range);
        if (view.origin == QLatin1String("fehlt"))
            origin->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(quellmolchTheme.missingText)));
        m_grid->addWidget(label, r, 0);
        m_grid->addWidget(origin, r, 1);
        m_grid->addWidget(range, r, 2);
        ++r;
    }

    // clear() and the first addItem() change the current index, which would run the handler on a
    // half-filled selector.
    const QSignalBlocker block(m_selector);
    m_selector->clear();
    for (const RowView& view : std::as_const(m_rowViews))
        m_selector->addItem(view.label, view.key);
    const int index = m_selector->findData(selected);
    // A test that is gone falls back to the first row. With no rows at all the selector stays
    // without a current item, and selectedRow() has nothing to find.
    m_selector->setCurrentIndex(index >= 0 ? index : 0);
    const std::optional<PageRow> row = selectedRow();
    m_remove->setEnabled(row && UserTables::origin(dir, locationOf(row->key)) == UserTables::Origin::User);
}

void CalibrationTablesSection::pasteTable()
{
    // Checked before asking for a source, so that the user does not pick a file for nothing.
    // takeTable() looks the row up again because it can also be called on its own.
    const std::optional<PageRow> row = selectedRow();
    if (!row)
        return;
    const std::optional<int> source = ChoiceDialog::choose(this, QStringLiteral("Tabelle einfügen"),
        { QStringLiteral("Aus der Zwischenablage"), QStringLiteral("Aus einer Datei …") });
    if (!source)
        return;
    QString text;
    // The index in the list of choices above: 0 is the clipboard, anything else the file.
    // Reordering the choices means changing this test.
    if (*source == 0) {
        text = QGuiApplication::clipboard()->text();
        if (text.trimmed().isEmpty()) {
            Notice::show(this, QStringLiteral("Die Zwischenablage ist leer."));
            return;
        }
        // The same bound as for a file: a clipboard full of something else is not read line by line.
        if (text.size() > kMaxTableFileBytes || text.toUtf8().size() > kMaxTableFileBytes) {
            // The character count is tested first because each UTF-16 unit needs at least one byte
            // in UTF-8, so huge texts are refused without being converted. The byte count then
            // catches the rest: 600000 times "ä" passes the first test but takes 1200000 bytes,
            // above the bound of 1048576.
            Notice::show(this, QStringLiteral("Die Tabelle ist zu groß (über 1 MB)."));
            return;
        }
    } else {
        const std::optional<QString> path = m_context.fileDialogs.openFile(this, QStringLiteral("Tabelle öffnen"),
            { QStringLiteral("Text und CSV (*.txt *.csv)"), QStringLiteral("Alle Dateien (*)") });
        if (!path)
            return;
        QFile file(*path);
        if (!file.open(QIODevice::ReadOnly)) {
            Notice::show(this, QStringLiteral("Fehler: ") + file.errorString());
            return;
        }
        // Tested before readAll(), so a huge file is not pulled into memory. A file of exactly
        // 1048576 bytes still passes.
        if (file.size() > kMaxTableFileBytes) {
            Notice::show(this, QStringLiteral("Fehler: Die Datei ist zu groß für eine Tabelle."));
            return;
        }
        // Bytes that are not valid UTF-8 become replacement characters rather than an error;
        // whether the text holds a table is decided in takeTable().
        text = QString::fromUtf8(file.readAll());
    }
    takeTable(text);
}

// Collects everything worth knowing into one message and asks once, so nothing is written before
// the user agrees. False covers no selected test, no rows found, a refusal and a failed write
// alike; the user is told about the missing rows and the failed write.
bool CalibrationTablesSection::takeTable(const QString& text)
{
    const std::optional<PageRow> row = selectedRow();
    if (!row)
        return false;
    const PastedTable table = PastedTable::parse(text);
    if (table.rows().isEmpty()) {
        Notice::show(this, QStringLiteral("Keine Tabellenzeilen gefunden (zwei Spalten: Messwert in mV und Wert)."));
        return false;
    }
    QString message = table.summary();
    if (const auto& brk = table.monotonyBreak()) {
        // Named in the order of the text, where the user looks for them.
        const bool inOrder = brk->before < brk->line;
        const int first = inOrder ? brk->before : brk->line;
        const int second = inOrder ? brk->line : brk->before;
        message += QStringLiteral("\n\nAchtung: Zwischen Zeile %1 und Zeile %2 steigen oder fallen die Werte nicht "
                                  "wie im Rest der Tabelle mit dem Messwert. Meist ist das ein Tippfehler.")
                       .arg(first)
                       .arg(second);
        message += QStringLiteral("\nZeile %1: „%2“\nZeile %3: „%4“")
                       .arg(first)
                       .arg(inOrder ? brk->beforeText : brk->lineText)
                       .arg(second)
                       .arg(inOrder ? brk->lineText : brk->beforeText);
    }
    // More junk than table is more likely the wrong text copied than a table with a few notes.
    const bool doubtful = table.rows().size() < table.skippedCount();
    // Equal counts pass: 6 rows read and 6 skipped raise no doubt, 5 read and 6 skipped do.
    if (doubtful)
        message
            += QStringLiteral("\n\nEs wurden weniger Zeilen gelesen als übersprungen – ist das die richtige Tabelle?");
    // Worked out once before the question, so the check for an existing table, the write and the
    // path shown afterwards all concern the same place.
    const TableLocation where = locationOf(row->key);
    if (UserTables::origin(tablesDir(), where) == UserTables::Origin::User)
        message += QStringLiteral("\n\nDie eigene Tabelle für %1 wird ersetzt.").arg(row->label);
    message += QStringLiteral("\n\nAls eigene Tabelle für %1 speichern?").arg(row->label);
    // Either warning passes Focus::No, so that saving is not the preset answer for a table that
    // looks wrong.
    const bool save = ModalDialog::confirm(this, QStringLiteral("Tabelle für ") + row->label, message,
        QStringLiteral("Speichern"), QStringLiteral("Abbrechen"),
        table.monotonyBreak() || doubtful ? ModalDialog::Focus::No : ModalDialog::Focus::Yes);
    if (!save)
        return false;
    // Writes the text made from the parsed table, not the pasted text itself.
    const Status written = UserTables::write(tablesDir(), where, table.fileText());
    if (!written) {
        qWarning().noquote() << "Tabelle nicht geschrieben:" << written.error();
        Notice::show(this, QStringLiteral("Fehler: ") + written.error());
        return false;
    }
    Notice::show(this, QStringLiteral("Tabelle gespeichert unter:\n") + UserTables::pathOf(tablesDir(), where));
    // Brings the row's origin and range up to date and enables removing, now that an own table
    // exists.
    refresh();
    return true;
}

void CalibrationTablesSection::removeTable()
{
    const std::optional<PageRow> row = selectedRow();
    if (!row)
        return;
    const TableLocation where = locationOf(row->key);
    // Asked again although the button is enabled only for own tables: the files may have changed
    // since, and the method can be called without the button.
    if (UserTables::origin(tablesDir(), where) != UserTables::Origin::User)
        return;
    if (!ModalDialog::confirm(this, QStringLiteral("Tabelle entfernen"),
            QStringLiteral("Die eigene Tabelle für %1 entfernen?").arg(row->label), QStringLiteral("Entfernen"),
            QStringLiteral("Abbrechen")))
        return;
    const Status removed = UserTables::remove(tablesDir(), where);
    if (!removed) {
        qWarning().noquote() << "Tabelle nicht entfernt:" << removed.error();
        Notice::show(this, QStringLiteral("Fehler: ") + removed.error());
        return;
    }
    Notice::show(this, QStringLiteral("Tabelle entfernt"));
    // The row then shows what is left for the test: the example table or "fehlt".
    refresh();
}

// Creates the folder when needed, so it can be opened before any table has been saved there.
void CalibrationTablesSection::openFolder()
{
    const std::optional<PageRow> row = selectedRow();
    // Without a selected test the key "Nitrat" stands in, so that there is still a location to
    // derive a folder from.
    const QString folder = UserTables::folderOf(tablesDir(), locationOf(row ? row->key : QStringLiteral("Nitrat")));
    // mkpath() also succeeds when the folder already exists, so only a real failure ends here.
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        Notice::show(this, QStringLiteral("Fehler: Der Ordner kann nicht angelegt werden."));
        return;
    }
    if (!m_context.urlOpener.openUrl(QUrl::fromLocalFile(folder)))
        Notice::show(this, QStringLiteral("Fehler: Der Ordner konnte nicht geöffnet werden: ") + folder);
}

} // namespace qm
