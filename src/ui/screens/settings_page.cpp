/*
 * Shows the stored settings in editable controls and writes each change straight back to the
 * preference store. loadValues fills the members and fields from the store, and showMode then
 * redraws what depends on the water type: the series table, the factor K row and the tables
 * section. Typed text goes through storeField and a picked series through chooseSeries; both
 * refresh the tables section only after the write has been handed over. Export, import and reset
 * exclude one another through isBusy, while setBusy merely shows that state. After a successful
 * import, and after a reset however it ends, loadValues runs again, so the controls must exist
 * before its first call.
 */
#include "ui/screens/settings_page.h"

#include "core/preference_keys.h"
#include "storage/aquarium_store.h"
#include "storage/backup_export.h"
#include "storage/data_reset.h"
#include "storage/preference_store.h"
#include "ui/app_context.h"
#include "ui/auto_backup_job.h"
#include "ui/backup_job.h"
#include "ui/screens/calibration_tables_section.h"
#include "ui/theme.h"
#include "ui/when_finished.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/modal_dialog.h"
#include "ui/widgets/notice.h"
#include "ui/widgets/progress_indicator.h"
#include "ui/widgets/scroll_column.h"
#include "ui/widgets/toggle_switch.h"

#include "core/clock.h"
#include "platform/file_dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm {

namespace {

// Changes a copy of the widget's own font, so family and the other attributes stay. Without `bold`
// the weight is kept too, which lets applyTextSize resize the bold header cells without knowing
// about them. The size is rounded and held at 1 or more, because QFont refuses a pixel size of
// zero or less: 14 * 0.9 = 12.6 becomes 13.
void setPixelSize(QWidget* widget, double size, std::optional<bool> bold = std::nullopt)
{
    QFont font = widget->font();
    font.setPixelSize(std::max(1, qRound(size)));
    if (bold)
        font.setBold(*bold);
    widget->setFont(font);
}

// An empty icon name gives a button without an icon, as the reset button uses it. The disabled
// colour has to be in the style sheet, since the fixed background would otherwise hide that
// setBusy has locked the button.
QPushButton* colouredButton(const QString& text, const QString& icon, const QColor& colour, QWidget* parent)
{
    QPushButton* button = makeElevatedButton(text, parent);
    if (!icon.isEmpty()) {
        button->setIcon(tintedIcon(icon, Qt::white));
        button->setIconSize(QSize(22, 22));
    }
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; padding: 10px; }"
                       "QPushButton:disabled { background: %2; }"
                       "QPushButton:focus { border: 2px solid black; }")
            .arg(cssColor(colour), cssColor(quellmolchTheme.indicatorInactive)));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

// m_series is keyed by the catalogue's row key, the store by the key made here. The two must not
// be mixed up when a series is read or written.
QString seriesLabelKey(const QString& key)
{
    return prefkeys::seriesKey(key);
}

} // namespace

// The order matters at the end: applyTextSize and loadValues dereference the labels, switches,
// rows and the tables section without checking them, so both come after the last widget is made.
SettingsPage::SettingsPage(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new ScrollColumn(QMargins(16, 16, 16, 16), this);
    layout->addWidget(scroll);
    QVBoxLayout* column = scroll->column();
    QWidget* content = scroll->content();
    // Mouse presses that the labels and gaps do not handle themselves travel up to the content
    // widget, where eventFilter sees them.
    content->installEventFilter(this);

    // Mode row.
    auto* modeRow = new QHBoxLayout;
    m_modeTitle = new QLabel(QStringLiteral("Einstellungen für:"), content);
    m_modeName = new QLabel(content);
    m_modeSwitch = new ToggleSwitch(content);
    m_modeSwitch->setAccessibleName(QStringLiteral("Einstellungen für:"));
    m_modeSwitch->setFocusPolicy(Qt::StrongFocus);
    // `clicked` comes from the user alone; setChecked does not emit it. showMode can therefore set
    // the switch without starting another write.
    connect(m_modeSwitch, &QAbstractButton::clicked, this, [this](bool on) { setFreshwaterMode(on); });
    modeRow->addWidget(m_modeTitle);
    modeRow->addStretch(1);
    modeRow->addWidget(m_modeName);
    modeRow->addWidget(m_modeSwitch);
    column->addLayout(modeRow);
    column->addSpacing(12);

    // This row has to stay the first one made, because checkFotometertyp reaches it as m_rows[0].
    // The pattern accepts every stage of typing, from "R" over "R5" to "R513"; whether the
    // finished type is allowed is decided on Return.
    column->addWidget(makeInputRow(QStringLiteral("Fotometer Typ:"), prefkeys::kPhotometerType,
        QStringLiteral("^R\\d{0,3}$"), QStringLiteral("Fotometer Typ"),
        QStringLiteral("Bitte gib den Typ R512 oder R513 ein. Dieser steht auf deinem Fotometer."),
        QStringLiteral("z.B. R513")));
    column->addWidget(makeInputRow(QStringLiteral("Fotometer Seriennummer:"), prefkeys::kPhotometerSerial,
        QStringLiteral("^\\d{0,4}$"), QStringLiteral("Seriennummer"),
        QStringLiteral("Gib die Seriennummer deines Fotometers ein (z.B. 3821). Diese findest du "
                       "auf der Unterseite deines Geräts."),
        {}));
    column->addWidget(makeInputRow(QStringLiteral("Fotometerkennung:"), prefkeys::kPhotometerId,
        QStringLiteral("^\\d{0,3}$"), QStringLiteral("Fotometerkennung"),
        QStringLiteral("Deine dreistellige Fotometerkennung findest du auf den Tabellen, die mit "
                       "dem Fotometer geliefert wurden."),
        {}));
    // The pattern has to let unfinished numbers through, since it is tested after each keystroke:
    // "0", "0," and "0,8" all pass, and so does an empty field. A second separator, as in "0,8,",
    // does not.
    column->addWidget(makeInputRow(QStringLiteral("Faktor F für Trübungstests:"), prefkeys::kFaktorF,
        QStringLiteral("^\\d*([.,]?\\d*)?$"), QStringLiteral("Faktor F"),
        QStringLiteral("Den Faktor F findest du auf einem Zettel, der dem Fotometer beigefügt ist. "
                       "Solltest du den Wert nicht mehr wissen, kannst du diesen bei 0.80 lassen. "
                       "Das Ergebnis ist dann aber etwas ungenauer."),
        {}));
    // Kept as a member because showMode hides the row in freshwater mode, and rebuildSeriesTable
    // starts the Tab order of the selectors at its field.
    m_factorKRow = makeInputRow(QStringLiteral("Kalibrierfaktor K (Calciumtest):"), prefkeys::kFaktorK,
        QStringLiteral("^\\d*([.,]?\\d*)?$"), QStringLiteral("Kalibrierfaktor K"),
        QStringLiteral("Trage hier den Faktor ein, den du beim ersten Kalibieren deines Calciumtests "
                       "erhalten hast."),
        {});
    column->addWidget(m_factorKRow);
    column->addSpacing(16);

    // The table has a widget of its own so that its direct children are exactly the cells.
    // applyTextSize and the focus check in rebuildSeriesTable rely on that.
    m_seriesTable = new QWidget(content);
    m_seriesGrid = new QGridLayout(m_seriesTable);
    m_seriesGrid->setContentsMargins(0, 0, 0, 0);
    m_seriesGrid->setHorizontalSpacing(0);
    m_seriesGrid->setVerticalSpacing(0);
    m_seriesGrid->setColumnStretch(0, 2);
    m_seriesGrid->setColumnStretch(1, 1);
    column->addWidget(m_seriesTable);
    column->addSpacing(24);
    m_tables = new CalibrationTablesSection(m_context, content);
    column->addWidget(m_tables);
    column->addSpacing(24);

    m_exportButton = colouredButton(
        QStringLiteral("Daten exportieren"), QStringLiteral("upload"), quellmolchTheme.exportAction, content);
    connect(m_exportButton, &QPushButton::clicked, this, &SettingsPage::exportBackup);
    column->addWidget(m_exportButton);
    column->addSpacing(8);
    m_importButton = colouredButton(
        QStringLiteral("Daten importieren"), QStringLiteral("download"), quellmolchTheme.importAction, content);
    connect(m_importButton, &QPushButton::clicked, this, &SettingsPage::importBackup);
    column->addWidget(m_importButton);
    m_busy = new ProgressIndicator(content);
    m_busy->setAccessibleName(QStringLiteral("Sicherung läuft"));
    m_busy->hide();
    column->addWidget(m_busy, 0, Qt::AlignHCenter);
    column->addSpacing(12);

    auto* autoRow = new QHBoxLayout;
    m_autoBackupLabel = new QLabel(QStringLiteral("Automatische Sicherung"), content);
    m_autoBackupSwitch = new ToggleSwitch(content);
    m_autoBackupSwitch->setAccessibleName(QStringLiteral("Automatische Sicherung"));
    m_autoBackupSwitch->setFocusPolicy(Qt::StrongFocus);
    m_autoBackupSwitch->setOnColor(quellmolchTheme.importAction);
    m_autoBackupLabel->setBuddy(m_autoBackupSwitch);
    connect(m_autoBackupSwitch, &QAbstractButton::clicked, this,
        // Not waited for, like every setting typed or switched here: memory holds it at once, and a
        // rewrite that fails is logged by the store and tried again with the next one.
        [this](bool on) { (void)m_context.prefs.writeBool(prefkeys::kAutoBackup, on); });
    autoRow->addWidget(m_autoBackupLabel);
    autoRow->addStretch(1);
    autoRow->addWidget(m_autoBackupSwitch);
    column->addLayout(autoRow);
    m_autoBackupFolder = new QLabel(content);
    m_autoBackupFolder->setWordWrap(true);
    m_autoBackupFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_autoBackupFolder->setStyleSheet(QStringLiteral("color: grey;"));
    // Worked out once for the lifetime of the page; loadValues does not renew it.
    const QString folder = QDir::toNativeSeparators(AutoBackupJob::folder(m_context));
    m_autoBackupFolder->setText(QStringLiteral("Einmal am Tag beim Start, die zehn neuesten bleiben, in:\n") + folder);
    m_autoBackupFolder->setAccessibleName(QStringLiteral("Ordner der automatischen Sicherung"));
    m_autoBackupFolder->setAccessibleDescription(folder);
    column->addWidget(m_autoBackupFolder);
    column->addSpacing(32);

    m_resetButton = colouredButton(QStringLiteral("App zurücksetzen"), {}, quellmolchTheme.resetAction, content);
    connect(m_resetButton, &QPushButton::clicked, this, &SettingsPage::resetAll);
    column->addWidget(m_resetButton);
    m_resetWarning
        = new QLabel(QStringLiteral("Achtung! Diese Aktion setzt alle gespeicherten Daten zurück."), content);
    m_resetWarning->setWordWrap(true);
    m_resetWarning->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(quellmolchTheme.resetAction)));
    column->addSpacing(6);
    column->addWidget(m_resetWarning);
    column->addSpacing(24);

    m_versionLine = new QLabel(QStringLiteral("Appversion: "), content);
    m_versionLine->setAlignment(Qt::AlignRight);
    m_versionLine->setStyleSheet(QStringLiteral("color: grey;"));
    column->addWidget(m_versionLine);
    column->addStretch(1);

    // Equal to the initial m_textSize, so this only sets the fonts of the widgets made above. The
    // table has no cells yet; loadValues builds them at this size.
    applyTextSize(14);
    loadValues();
    // A job can have been started before this page existed. Following it locks the buttons here as
    // well and lets this page report how it ends.
    if (BackupJob* job = BackupJob::running())
        follow(job);
}

// Builds one labelled field and registers it in m_rows, where loadValues, storeField and
// applyTextSize find it. The row starts without a parent and gets one when the caller adds it to
// the column, so the caller must do that. `hint` is only the placeholder and is never stored.
QWidget* SettingsPage::makeInputRow(const QString& label, const QString& key, const QString& pattern,
    const QString& infoTitle, const QString& infoText, const QString& hint)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    InputRow input;
    input.key = key;
    input.row = row;
    input.pattern = QRegularExpression(pattern);
    input.label = new QLabel(label, row);
    input.info = makeIconButton(QStringLiteral("info"), QStringLiteral("Info"), row);
    input.info->setIcon(tintedIcon(QStringLiteral("info"), quellmolchTheme.icon));
    input.info->setAccessibleName(QStringLiteral("Info ") + infoTitle);
    connect(input.info, &QToolButton::clicked, this,
        [this, infoTitle, infoText] { ModalDialog::showInfo(this, infoTitle, infoText); });
    input.field = new QLineEdit(row);
    input.field->setFixedWidth(80);
    input.field->setAlignment(Qt::AlignCenter);
    input.field->setPlaceholderText(hint);
    input.field->setAccessibleName(label);
    layout->addWidget(input.label);
    layout->addWidget(input.info);
    layout->addStretch(1);
    layout->addWidget(input.field);

    // Stored from the user's edits and from reloads, never from the first load; a change made
    // inside an edit signal does not reliably signal again, so each path stores itself.
    const int index = int(m_rows.size());
    // The lambda holds the index and not a reference, because appending later rows can move the
    // list's elements. The index is right because this row is appended at the end of this same
    // call. `textEdited` reports typing but not setText or clear, so neither loadValues nor the
    // clearing below comes back in here.
    connect(input.field, &QLineEdit::textEdited, this, [this, index](const QString& text) {
        const InputRow& edited = m_rows[index];
        if (edited.pattern.match(text).hasMatch()) {
            storeField(edited, text);
            return;
        }
        // Text that does not match empties the whole field, not just the last character: a fourth
        // digit after "R513" leaves nothing. clear() sends no textEdited, so the empty value has
        // to be stored by hand.
        edited.field->clear();
        storeField(edited, QString());
    });
    if (key == prefkeys::kPhotometerType)
        connect(input.field, &QLineEdit::returnPressed, this, &SettingsPage::checkFotometertyp);
    m_rows.append(input);
    return row;
}

// Brings the identifier and the two factors into their stored form; type and serial number are
// stored as given. The field itself is not rewritten, so the user's cursor and half-typed text are
// left alone.
void SettingsPage::storeField(const InputRow& row, const QString& text)
{
    QString stored = text;
    if (row.key == prefkeys::kPhotometerId)
        stored = prefkeys::normalizedPhotometerId(text);
    else if (row.key == prefkeys::kFaktorF || row.key == prefkeys::kFaktorK)
        stored = prefkeys::normalizedFactor(text);
    (void)m_context.prefs.writeString(row.key, stored); // not waited for: see the switch above
    // The identifier names the tables in force; memory holds the new value already.
    if (row.key == prefkeys::kPhotometerId && m_tables)
        m_tables->refresh();
}

// Runs on Return in the type field. Spaces around the text are ignored, but case counts: "r513" is
// refused. A refused type is removed from the field and from the store, and the field gives up the
// focus in either case.
void SettingsPage::checkFotometertyp()
{
    QLineEdit* field = m_rows[0].field;
    const QString type = field->text().trimmed();
    if (type != QLatin1String("R512") && type != QLatin1String("R513")) {
        Notice::show(this, QStringLiteral("Nur R512 oder R513 sind erlaubt"));
        field->clear();
        storeField(m_rows[0], QString());
    }
    field->clearFocus();
}

// Can be called again at any time. The first call only shows what is stored; later calls also
// write back each field whose text they changed, which m_loaded tells apart. The series of both
// water types are read together, so a change of mode needs no further reading.
void SettingsPage::loadValues()
{
    const PreferenceStore& prefs = m_context.prefs;
    m_freshwater = prefkeys::freshwaterMode(prefs);
    for (WaterType water : { WaterType::Freshwater, WaterType::Seawater }) {
        for (const PageRow& row : WaterTestCatalogue::pageRows(CataloguePage::Settings, water))
            m_series[row.key] = prefkeys::series(prefs, row.key);
    }
    const QHash<QString, QString> texts {
        { prefkeys::kPhotometerSerial, prefkeys::photometerSerial(prefs) },
        { prefkeys::kPhotometerId, prefkeys::photometerId(prefs) },
        { prefkeys::kPhotometerType, prefkeys::photometerType(prefs) },
        { prefkeys::kFaktorF, prefkeys::shownFactor(prefs, prefkeys::kFaktorF) },
        { prefkeys::kFaktorK, prefkeys::shownFactor(prefs, prefkeys::kFaktorK) },
    };
    // A field that already shows the right text is skipped, which keeps its cursor and saves a
    // write. For the others, setText does not trigger the textEdited handler, hence the direct
    // call of storeField.
    for (const InputRow& row : std::as_const(m_rows)) {
        const QString text = texts.value(row.key);
        if (row.field->text() == text)
            continue;
        row.field->setText(text);
        if (m_loaded)
            storeField(row, text);
    }
    m_autoBackupSwitch->setChecked(prefkeys::autoBackup(prefs));
    // If the store holds no version, the last one read stays on show instead of going blank.
    if (const std::optional<QString> version = prefkeys::version(prefs))
        m_version = *version;
    m_versionLine->setText(QStringLiteral("Appversion: ") + m_version);
    // Must come after the loop over the fields, or the first load would write values back.
    m_loaded = true;
    showMode();
}

// m_freshwater follows the store and changes only when the write has succeeded. The click has
// already flipped the switch, so it is turned back at once. A second click before the write lands
// therefore asks for the same mode again, not for the old one: from freshwater, both clicks ask
// for seawater.
void SettingsPage::setFreshwaterMode(bool freshwater)
{
    // The switch shows the stored mode; it moves when the write has landed.
    m_modeSwitch->setChecked(m_freshwater);
    whenFinished(m_context.prefs.writeBool(prefkeys::kFreshwaterKey, freshwater), this,
        [this, freshwater](const Status& status) {
            // The old value is written back only while memory still holds the mode that failed; if
            // it holds the other one, there is nothing to take back.
            if (!status) {
                // The store would write the value later; the user was told it did not change.
                if (prefkeys::freshwaterMode(m_context.prefs) == freshwater)
                    (void)m_context.prefs.writeBool(prefkeys::kFreshwaterKey, m_freshwater); // memory is what counts
                Notice::show(this, QStringLiteral("Fehler: ") + status.error());
                showMode();
                return;
            }
            m_freshwater = freshwater;
            showMode();
        });
}

// Brings everything that depends on the mode in line with m_freshwater, and is also used to
// restore the display after a failed change. It deletes and remakes the series selectors, so it
// must not be called directly from a signal of one of them.
void SettingsPage::showMode()
{
    m_modeSwitch->setChecked(m_freshwater);
    m_modeName->setText(m_freshwater ? QStringLiteral("Süßwasser") : QStringLiteral("Meerwasser"));
    m_modeName->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;")
                                  .arg(cssColor(m_freshwater ? quellmolchTheme.freshwater : quellmolchTheme.seawater)));
    m_modeSwitch->setOnColor(quellmolchTheme.freshwater);
    m_modeSwitch->setAccessibleDescription(m_modeName->text());
    m_factorKRow->setVisible(!m_freshwater);
    rebuildSeriesTable();
    m_tables->showTests(m_freshwater ? WaterType::Freshwater : WaterType::Seawater);
}

void SettingsPage::rebuildSeriesTable()
{
    // A keyboard user who just chose a series stays on that row's new selector.
    QString focusedSelector;
    // The widget with the focus is about to be deleted, so its accessible name is remembered
    // instead of a pointer. The name is built from the row's label and comes out the same for the
    // new selector.
    if (QWidget* focused = QApplication::focusWidget(); focused && m_seriesTable->isAncestorOf(focused)) {
        focusedSelector = focused->accessibleName();
    }
    QList<QComboBox*> selectors;
    // takeAt hands over the layout item only; the widget in it still belongs to the table and has
    // to be deleted separately. Taking index 0 each time works because the remaining items move
    // up, until null ends the loop.
    while (QLayoutItem* item = m_seriesGrid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QString shade = cssColor(quellmolchTheme.divider);
    auto headerCell = [&](const QString& text, int col) {
        auto* label = new QLabel(text, m_seriesTable);
        label->setStyleSheet(QStringLiteral("background: %1; padding: 6px;").arg(shade));
        label->setAlignment(col == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        setPixelSize(label, m_textSize, true);
        m_seriesGrid->addWidget(label, 0, col);
    };
    // The headers fill grid row 0, which is why the tests start at row 1.
    headerCell(QStringLiteral("Testwert"), 0);
    headerCell(QStringLiteral("Serie"), 1);
    int r = 1;
    const WaterType water = m_freshwater ? WaterType::Freshwater : WaterType::Seawater;
    for (const PageRow& row : WaterTestCatalogue::pageRows(CataloguePage::Settings, water)) {
        auto* label = new QLabel(row.label, m_seriesTable);
        label->setAccessibleName(row.label);
        label->setContentsMargins(6, 4, 6, 4);
        setPixelSize(label, m_textSize);
        auto* selector = new QComboBox(m_seriesTable);
        selector->setAccessibleName(row.label + QStringLiteral(" Serie"));
        QStringList options = WaterTestCatalogue::seriesOptions(row.key);
        const QString current = m_series.value(row.key);
        // A series that an import brought in and that the row does not offer is shown as what
        // is in force until the user picks another.
        if (!options.contains(current))
            options.append(current);
        for (const QString& option : options)
            selector->addItem(option);
        // The current series has been added to the options if it was missing, so the index is
        // found and the box does not come up without a selection.
        selector->setCurrentIndex(int(options.indexOf(current)));
        setPixelSize(selector, m_textSize);
        const QString key = row.key;
        // `activated` is sent for the user's choice and not for setCurrentIndex, so building the
        // table stores nothing. It also comes when the same entry is picked again, which
        // chooseSeries ignores. The key is copied, as `row` ends with the loop.
        connect(selector, &QComboBox::activated, this,
            [this, key, selector](int index) { chooseSeries(key, selector->itemText(index)); });
        m_seriesGrid->addWidget(label, r, 0);
        m_seriesGrid->addWidget(selector, r, 1, Qt::AlignCenter);
        selectors << selector;
        ++r;
    }
    // New selectors join the focus chain at its end; Tab still goes from the factors through the
    // series to the buttons below them.
    QWidget* previous = m_factorKRow->findChild<QLineEdit*>();
    // Each call places `next` directly behind `previous`, so the pairs have to be linked from
    // front to back. The factor K field can serve as the start even while hidden: it keeps its
    // place in the chain and Tab passes over it.
    for (QWidget* next : selectors) {
        setTabOrder(previous, next);
        previous = next;
    }
    for (QWidget* next : { static_cast<QWidget*>(m_exportButton), static_cast<QWidget*>(m_importButton),
             static_cast<QWidget*>(m_autoBackupSwitch), static_cast<QWidget*>(m_resetButton) }) {
        if (next) {
            setTabOrder(previous, next);
            previous = next;
        }
    }
    // With no remembered name the focus was outside the table and is left where it is. After a
    // change of mode the name may not occur any more, and then no selector takes the focus.
    for (QComboBox* selector : selectors) {
        if (!focusedSelector.isEmpty() && selector->accessibleName() == focusedSelector) {
            selector->setFocus(Qt::OtherFocusReason);
        }
    }
}

// Updates m_series first, since the rebuilt table reads from there and not from the store. Picking
// the series already in force ends here, without a write or a rebuild.
void SettingsPage::chooseSeries(const QString& key, const QString& series)
{
    if (m_series.value(key) == series)
        return;
    m_series[key] = series;
    (void)m_context.prefs.writeString(seriesLabelKey(key), series); // not waited for: see the switch above
    // After the write, so that the section can already find the new series in the store's memory.
    m_tables->refresh();
    // Queued: the selector that sent this is rebuilt.
    QMetaObject::invokeMethod(this, &SettingsPage::rebuildSeriesTable, Qt::QueuedConnection);
}

// One pixel of text for each 30 pixels of width, kept between 12 and 18. A width of 300 gives 10
// and is raised to 12, 450 gives 15, and 600 gives 20 and is cut to 18. The division drops the
// remainder, so the size moves in whole steps.
void SettingsPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyTextSize(qBound(12, event->size().width() / 30, 18));
}

void SettingsPage::applyTextSize(int size)
{
    // Compared before m_textSize is overwritten. Most steps of a resize leave the size as it is,
    // and the table's cells are then not touched; new cells take m_textSize when they are made.
    const bool changed = size != m_textSize && m_seriesTable;
    m_textSize = size;
    setPixelSize(m_modeTitle, size);
    setPixelSize(m_modeName, size, true);
    for (const InputRow& row : std::as_const(m_rows)) {
        setPixelSize(row.label, size);
        setPixelSize(row.field, size);
        row.info->setIconSize(QSize(size, size));
    }
    setPixelSize(m_autoBackupLabel, size);
    setPixelSize(m_autoBackupFolder, size * 0.9);
    setPixelSize(m_resetButton, size, true);
    setPixelSize(m_resetWarning, size * 0.9);
    setPixelSize(m_versionLine, size * 0.9);
    // Direct children only: the inner widgets of a combo box are not cells and are not set one by
    // one. No weight is passed, so the header cells stay bold.
    if (changed) {
        for (QWidget* cell : m_seriesTable->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            setPixelSize(cell, size);
    }
}

// Only watches: the result of the base class is returned, so the press still goes on to its
// target. clearFocus does not send returnPressed, which is what keeps checkFotometertyp from
// running.
bool SettingsPage::eventFilter(QObject* watched, QEvent* event)
{
    // A click beside the controls ends editing without confirming (no type check).
    if (event->type() == QEvent::MouseButtonPress) {
        if (QWidget* focused = focusWidget(); focused && qobject_cast<QLineEdit*>(focused))
            focused->clearFocus();
    }
    return QWidget::eventFilter(watched, event);
}

// BackupJob::running covers the whole application, so a job that was not started from this page
// counts too. A reset is not a BackupJob and needs its own flag.
bool SettingsPage::isBusy() const
{
    return m_resetting || BackupJob::running() != nullptr;
}

// Affects the display only and does not change what isBusy answers. The export, import and reset
// methods are public and can be called without their buttons, so they ask isBusy themselves.
void SettingsPage::setBusy(bool busy)
{
    m_busy->setVisible(busy);
    m_exportButton->setEnabled(!busy);
    m_importButton->setEnabled(!busy);
    m_resetButton->setEnabled(!busy);
}

// Ties the page to a job until it ends, whether started here or found running by the constructor.
// Kind and path are copied when connecting; the number of aquariums already present is known only
// at the end and is read from the job, which must still exist while it sends `finished`.
void SettingsPage::follow(BackupJob* job)
{
    setBusy(true);
    connect(job, &BackupJob::finished, this,
        [this, job, kind = job->kind(), path = job->path()](bool ok, const QString& error) {
            setBusy(false);
            if (kind == BackupJob::Kind::Export) {
                Notice::show(this,
                    ok ? QStringLiteral("✅ Export erfolgreich: ") + path
                       : QStringLiteral("Fehler beim Export: ") + error);
            } else if (ok) {
                // An import may have replaced any of the settings, so they are read again before
                // the notice appears. A failed import leaves the page as it was.
                loadValues();
                // None present adds nothing to the notice, one uses the singular, and 3 gives "3
                // Aquarien waren schon vorhanden."
                const int present = job->aquariumsAlreadyPresent();
                QString notice = QStringLiteral("Import erfolgreich!");
                if (present == 1)
                    notice += QStringLiteral(" 1 Aquarium war schon vorhanden.");
                else if (present > 1)
                    notice += QStringLiteral(" %1 Aquarien waren schon vorhanden.").arg(present);
                Notice::show(this, notice);
            } else {
                Notice::show(this, QStringLiteral("Fehler beim Import: ") + error);
            }
            // Sent last, so a receiver finds the buttons released, the values reloaded and the
            // notice shown.
            emit backupFinished();
        });
}

// Closing the file dialog ends this without a word, whereas importBackup reports that it was
// cancelled.
void SettingsPage::exportBackup()
{
    if (isBusy())
        return;
    // The date comes from the context's clock, not from the system directly, so a substituted
    // clock also decides the file name.
    const QString suggested = BackupExport::suggestedFileName(m_context.clock.now().date());
    const std::optional<QString> path
        = m_context.fileDialogs.saveFile(this, QStringLiteral("Backup speichern unter"), suggested, {});
    if (!path)
        return;
    follow(BackupJob::startExport(m_context, *path));
}

void SettingsPage::importBackup()
{
    if (isBusy())
        return;
    const std::optional<QString> path
        = m_context.fileDialogs.openFile(this, QStringLiteral("Backup öffnen"), { QStringLiteral("XML (*.xml)") });
    if (!path) {
        Notice::show(this, QStringLiteral("Import abgebrochen."));
        return;
    }
    follow(BackupJob::startImport(m_context, *path));
}

void SettingsPage::resetAll()
{
    if (isBusy())
        return;
    auto* dialog = new ModalDialog(this, QStringLiteral("App zurücksetzen"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setText(
        QStringLiteral("Möchtest du die App wirklich zurücksetzen? Alle Einstellungen und gespeicherten Werte "
                       "gehen dabei verloren!"));
    QPushButton* cancel = dialog->addButton(QStringLiteral("Abbrechen"), QDialog::Rejected);
    QPushButton* yes = dialog->addButton(QStringLiteral("Ja, zurücksetzen"), QDialog::Accepted);
    yes->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(quellmolchTheme.resetAction)));
    // Return and the initial focus both lead to "Abbrechen", so a hasty key press does not erase
    // anything.
    cancel->setDefault(true);
    cancel->setFocus();
    // The dialog deletes itself once closed, so neither it nor its buttons may be used after this
    // line.
    if (dialog->exec() != QDialog::Accepted)
        return;
    // The outcome is told once both stores are cleared on disk; the page then shows what is left.
    setBusy(true);
    // Set before the reset is started, so that isBusy refuses an export, an import or a second
    // reset until the outcome arrives.
    m_resetting = true;
    whenFinished(
        DataReset::resetAll(m_context.prefs, m_context.openedAquariums.get(), m_context.tablesDir(), &m_context.drafts),
        this, [this](const Status& status) {
            m_resetting = false;
            setBusy(false);
            Notice::show(this,
                status ? QStringLiteral("App wurde zurückgesetzt")
                       : QStringLiteral("Fehler beim Zurücksetzen: ") + status.error());
            // Also after a failure, when part of the data may be gone. The first load is long past
            // by now, so fields that jump to another value store it again.
            loadValues();
            emit resetFinished(status.ok());
        });
}

} // namespace qm
