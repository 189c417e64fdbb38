/*
 * Takes a dilution factor and a reading for each water test, shows the calculated result beside
 * them and saves the results for a chosen aquarium. An edit leads to recalculate(), which passes
 * the inputs of all rows to the calculator, stores changed preferences and fills m_results;
 * showResult() and saveResults() both read from there. m_listening cuts this path while the page
 * itself fills the fields. Saving is asynchronous, and m_saving refuses a second save until the
 * first has failed or its reset is complete. The table has to exist before text sizes are applied
 * and stored inputs are loaded.
 */
#include "ui/screens/measurement_page.h"

#include "core/aquarium_record.h"
#include "core/clock.h"
#include "core/decimal_text.h"
#include "core/measurement_entry.h"
#include "core/preference_keys.h"
#include "platform/alarm_player.h"
#include "platform/known_folders.h"
#include "platform/screen_awake.h"
#include "platform/url_opener.h"
#include "storage/aquarium_store.h"
#include "storage/asset_store.h"
#include "storage/measurement_log.h"
#include "storage/preference_store.h"
#include "ui/app_context.h"
#include "ui/maker_info.h"
#include "ui/open_link.h"
#include "ui/screens/entry_table_widgets.h"
#include "ui/theme.h"
#include "ui/when_finished.h"
#include "ui/widgets/accessible_value.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/choice_dialog.h"
#include "ui/widgets/custom_timer_dialog.h"
#include "ui/widgets/digit_field.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/modal_dialog.h"
#include "ui/widgets/notice.h"
#include "ui/widgets/rich_text.h"
#include "ui/widgets/scroll_column.h"
#include "ui/widgets/step_timer_dialog.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QtDebug>

#include <cmath>

namespace qm {

namespace {

// These texts are shown and also used as keys, for the info buttons and for choosing the help
// text, so they must differ from each other.
const QString kHeaderTest = QStringLiteral("Wassertest");
const QString kHeaderFactor = QStringLiteral("Verdün-\nnungs F.");
const QString kHeaderReading = QStringLiteral("Messwert");
const QString kHeaderResult = QStringLiteral("Ergebnis");
const QString kManganA = QStringLiteral("Mangan_A");
const QString kManganB = QStringLiteral("Mangan_B");

// Column widths of the table relative to each other.
constexpr double kColumnRatio[4] = { 1.1, 0.6, 0.75, 0.85 };
// 3.3 with the ratios above. A column's share of the table is its ratio divided by this sum.
constexpr double kRatioSum = kColumnRatio[0] + kColumnRatio[1] + kColumnRatio[2] + kColumnRatio[3];

// Rounds to whole pixels, as QFont requires, and never goes below 1: a base size of 12 at 0.8 is
// 9.6 and becomes 10. Leaving out the last argument switches bold off.
void setPixelSize(QWidget* widget, double size, bool bold = false)
{
    QFont font = widget->font();
    font.setPixelSize(qMax(1, qRound(size)));
    font.setBold(bold);
    widget->setFont(font);
}

} // namespace

// The order is the column order. The column ratios, the header labels and the needed widths are
// indexed by the same position.
const QStringList& MeasurementPage::headers()
{
    static const QStringList all { kHeaderTest, kHeaderFactor, kHeaderReading, kHeaderResult };
    return all;
}

MeasurementPage::MeasurementPage(AppContext& context, WaterType water, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_prefs(context.prefs)
    , m_water(water)
    , m_tests(WaterTestCatalogue::entryTests(water))
    , m_calculator(std::make_unique<ResultCalculator>(water, context.prefs, context.assets()))
{
    // The user reads the photometer with wet hands: the screen must not go dark meanwhile.
    m_context.screenAwake.acquire();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new ScrollColumn(QMargins(12, 12, 12, 16), this, 900);
    m_scroll = scroll;
    layout->addWidget(scroll);
    QVBoxLayout* column = scroll->column();
    QWidget* content = scroll->content();
    // Clicks on the empty parts of the page reach eventFilter() through this widget.
    scroll->widget()->installEventFilter(this);

    // Also fills the maps of fields, units and result cells, on which the connections, sizes and
    // loading further down depend.
    m_table = buildTable();
    auto* sideways = new SidewaysScroll(m_table, content);
    column->addWidget(sideways);
    column->addSpacing(16);

    auto* commentLabel = new QLabel(QStringLiteral("Kommentar"), content);
    commentLabel->setProperty("variant", QStringLiteral("fieldLabel"));
    m_comment = new QLineEdit(content);
    m_comment->setAccessibleName(QStringLiteral("Kommentar"));
    m_comment->setPlaceholderText(QStringLiteral("z.B. nach WW"));
    m_comment->setMinimumHeight(44);
    m_comment->setStyleSheet(QStringLiteral("QLineEdit { border-radius: 8px; background-color: %1; }")
                                 .arg(cssColor(quellmolchTheme.background)));
    commentLabel->setBuddy(m_comment);
    // Only what the user typed is kept: the start text from the store is no draft of theirs.
    connect(m_comment, &QLineEdit::textEdited, this, [this](const QString& text) { commentDraft() = text; });
    column->addWidget(commentLabel);
    column->addSpacing(4);
    column->addWidget(m_comment);
    column->addSpacing(16);

    auto wideButton = [content](const QString& text) {
        QPushButton* button = makeElevatedButton(text, content);
        button->setMinimumHeight(44);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return button;
    };
    m_timerButton = wideButton(QStringLiteral("Mess-Timer starten"));
    m_saveButton = wideButton(QStringLiteral("Daten speichern"));
    connect(m_timerButton, &QPushButton::clicked, this, &MeasurementPage::showTimerChoice);
    connect(m_saveButton, &QPushButton::clicked, this, &MeasurementPage::chooseAquariumAndSave);
    column->addWidget(m_timerButton);
    column->addSpacing(12);
    column->addWidget(m_saveButton);
    column->addStretch(1);

    // Only a shutdown clears the readings; switching pages keeps them.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &MeasurementPage::clearReadings);

    // Enter finishes a reading and goes on to the next row's reading, as the help says; the factor
    // fields in between are reached by Tab.
    for (qsizetype i = 0; i < m_tests.size(); ++i) {
        // After the last test the comment field is next. The target is fixed here because the rows
        // do not change after this.
        QWidget* next = i + 1 < m_tests.size() ? static_cast<QWidget*>(m_readingFields.value(m_tests.at(i + 1).key))
                                               : static_cast<QWidget*>(m_comment);
        connect(m_readingFields.value(m_tests.at(i).key), &QLineEdit::returnPressed, this, [this, next] {
            // A line edit selects its text when it gains the focus for this reason, so typing
            // replaces an old value at once.
            next->setFocus(Qt::TabFocusReason);
            // Keeps a margin of 40 pixels above and below the field while scrolling.
            m_scroll->ensureWidgetVisible(next, 0, 40);
        });
    }

    // 10 is the lower bound in resizeEvent(). The fonts and the table's minimum width are thus set
    // before the first resize arrives.
    applyBaseTextSize(10);
    // Comes last, as it writes into the fields and result cells built above.
    loadSavedInputs();
}

MeasurementPage::~MeasurementPage()
{
    // The fields can still be read here: child widgets are deleted later, by the base class
    // destructor.
    saveCurrentInputs();
    // Balances the acquire() in the constructor, so the request lasts as long as the page.
    m_context.screenAwake.release();
}

// Builds one header row and one row per test, and records the widgets by test key so that the
// other methods find them without searching the grid. The object names select the rules of the
// style sheet below.
QWidget* MeasurementPage::buildTable()
{
    // Has no parent yet; the caller places it in the page.
    auto* table = new QWidget;
    table->setObjectName(QStringLiteral("entryTable"));
    table->setAttribute(Qt::WA_StyledBackground);
    // The grid lines are the table's background showing between the cells.
    table->setStyleSheet(QStringLiteral(
        "#entryTable { background-color: %1; }"
        "#headerCell { background-color: %2; }"
        "#labelCell, #factorCell { background-color: %6; }"
        "#readingCell { background-color: %3; }"
        "#resultCell { background-color: %4; }"
        "QLineEdit#factorField, QLineEdit#readingField { color: %7; border: none; border-radius: 0px;"
        " padding: 0px 2px; background-color: transparent; }"
        "QLineEdit#factorField:focus, QLineEdit#readingField:focus { border: 2px solid %5; padding: 0px; }")
                             .arg(cssColor(quellmolchTheme.tableGrid), cssColor(quellmolchTheme.tableHeader),
                                 cssColor(quellmolchTheme.readingCell), cssColor(quellmolchTheme.resultCell),
                                 cssColor(quellmolchTheme.primary), cssColor(quellmolchTheme.background),
                                 cssColor(quellmolchTheme.onSurface)));
    m_grid = new QGridLayout(table);
    m_grid->setContentsMargins(1, 1, 1, 1);
    m_grid->setSpacing(1);
    for (int c = 0; c < 4; ++c) {
        // Stretch factors are whole numbers, so the ratios become 110, 60, 75 and 85.
        m_grid->setColumnStretch(c, qRound(kColumnRatio[c] * 100));
    }

    for (int c = 0; c < headers().size(); ++c) {
        m_grid->addWidget(buildHeader(headers().at(c), table), 0, c);
    }

    for (int i = 0; i < m_tests.size(); ++i) {
        const TestDescriptor& test = m_tests.at(i);
        // Grid row 0 holds the headers, so test 0 stands in row 1.
        const int row = i + 1;

        auto* label = new QLabel(test.label, table);
        label->setObjectName(QStringLiteral("labelCell"));
        label->setAttribute(Qt::WA_StyledBackground);
        label->setStyleSheet(QStringLiteral("color: %1; padding: 0px 6px;").arg(cssColor(quellmolchTheme.onSurface)));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Ignored lets the column set the width, not the text. applyBaseTextSize() works out the
        // minimum the columns need.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_rowLabels.append(label);
        m_grid->addWidget(label, row, 0);

        auto* factorCell = new QWidget(table);
        factorCell->setObjectName(QStringLiteral("factorCell"));
        factorCell->setAttribute(Qt::WA_StyledBackground);
        // 35 high, or as high as a result of two lines makes the row.
        factorCell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        factorCell->setMinimumHeight(kCellHeight);
        auto* factorLayout = new QHBoxLayout(factorCell);
        factorLayout->setContentsMargins(0, 0, 0, 0);
        auto* factor = new DigitField(kMaxDigits, factorCell);
        factor->setObjectName(QStringLiteral("factorField"));
        factor->setAccessibleName(test.label + QStringLiteral(" Faktor"));
        factor->setAlignment(Qt::AlignCenter);
        // Together with the ignored width this lets the field follow its column, however narrow
        // that is.
        factor->setMinimumWidth(0);
        factor->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
        factorLayout->addWidget(factor);
        m_factorFields.insert(test.key, factor);
        m_grid->addWidget(factorCell, row, 1);

        auto* readingCell = new QWidget(table);
        readingCell->setObjectName(QStringLiteral("readingCell"));
        readingCell->setAttribute(Qt::WA_StyledBackground);
        // 35 high, or as high as a result of two lines makes the row.
        readingCell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        readingCell->setMinimumHeight(kCellHeight);
        auto* readingLayout = new QHBoxLayout(readingCell);
        readingLayout->setContentsMargins(0, 0, 4, 0);
        readingLayout->setSpacing(2);
        auto* reading = new DigitField(kMaxDigits, readingCell);
        reading->setObjectName(QStringLiteral("readingField"));
        reading->setAccessibleName(test.label + QStringLiteral(" Messwert"));
        reading->setAlignment(Qt::AlignCenter);
        reading->setMinimumWidth(0);
        reading->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
        auto* unit = new QLabel(test.readingUnit, readingCell);
        unit->setStyleSheet(
            QStringLiteral("color: %1; background: transparent;").arg(cssColor(quellmolchTheme.onSurface)));
        // The field takes the width that the unit beside it leaves.
        readingLayout->addWidget(reading, 1);
        readingLayout->addWidget(unit);
        m_unitLabels.append(unit);
        m_readingFields.insert(test.key, reading);
        m_grid->addWidget(readingCell, row, 2);

        auto* result = new ResultCell(table);
        result->setObjectName(QStringLiteral("resultCell"));
        result->setAttribute(Qt::WA_StyledBackground);
        result->setAccessibleName(test.label + QStringLiteral(" Ergebnis"));
        result->setAlignment(Qt::AlignCenter);
        // Wrapping lets a long result use a second line, and the row grows with it.
        result->setWordWrap(true);
        result->setMinimumHeight(kCellHeight);
        result->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_resultCells.insert(test.key, result);
        m_grid->addWidget(result, row, 3);
    }
    // Plain labels and widgets ignore a press, which then travels up to the table, where
    // eventFilter() sees it.
    table->installEventFilter(this);
    return table;
}

QWidget* MeasurementPage::buildHeader(const QString& header, QWidget* parent)
{
    auto* cell = new QWidget(parent);
    cell->setObjectName(QStringLiteral("headerCell"));
    cell->setAttribute(Qt::WA_StyledBackground);
    cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(2, 4, 2, 4);
    layout->setSpacing(2);
    auto* text = new QLabel(header, cell);
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(quellmolchTheme.onSurface)));
    // Appended in the order of headers(), because applyBaseTextSize() uses one index for both
    // lists.
    m_headerLabels.append(text);
    auto* info = new QToolButton(cell);
    info->setProperty("variant", QStringLiteral("icon"));
    info->setStyleSheet(QStringLiteral("QToolButton { padding: 1px; border-radius: 4px; }"));
    info->setCursor(Qt::PointingHandCursor);
    // The line break serves the narrow cell; the button's name is in one line.
    const QString shownHeader = QString(header).remove(QLatin1Char('\n'));
    nameByToolTip(info, QStringLiteral("Info: ") + shownHeader);
    // Captures the header by value, since the parameter is a reference that does not last until
    // the click.
    connect(info, &QToolButton::clicked, this, [this, header] { showInfoDialog(header); });
    // The key is the header with its line break, in the form in which headers() returns it.
    m_infoButtons.insert(header, info);
    // The stretch here and the one after the button centre text and icon as a pair.
    layout->addStretch(1);
    layout->addWidget(text);
    layout->addWidget(info, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    return cell;
}

void MeasurementPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // One thirtieth of the width, held between 10 and 16: 360 gives 12, 240 would give 8 and
    // becomes 10, 900 would give 30 and becomes 16.
    applyBaseTextSize(qBound(10, event->size().width() / 30, 16));
}

// Sets the fonts of the whole table for one base size, then derives from the new text widths how
// narrow the table may become.
void MeasurementPage::applyBaseTextSize(int size)
{
    // A resize often leaves the size as it is; widths from 360 to 389 all give 12. The measuring
    // below is skipped then.
    if (size == m_baseTextSize) {
        return;
    }
    m_baseTextSize = size;
    for (int c = 0; c < m_headerLabels.size(); ++c) {
        // The factor header stands above the narrowest column and is set smaller than the others.
        const double factor = headers().at(c) == kHeaderFactor ? 0.8 : 0.9;
        setPixelSize(m_headerLabels.at(c), size * factor, true);
        const int iconSize = qRound(size * factor);
        QToolButton* info = m_infoButtons.value(headers().at(c));
        // The icon is made anew for the size, so that it matches the height of the text beside it.
        info->setIcon(tintedIcon(QStringLiteral("info"), quellmolchTheme.primary, iconSize));
        info->setIconSize(QSize(iconSize, iconSize));
    }
    int labelWidth = 0;
    for (QLabel* label : std::as_const(m_rowLabels)) {
        setPixelSize(label, size);
        // The widest label is gathered with the font just set; measured before that, it would
        // belong to the old size.
        labelWidth = qMax(labelWidth, label->fontMetrics().horizontalAdvance(label->text()));
    }
    for (QWidget* unit : std::as_const(m_unitLabels)) {
        setPixelSize(unit, size);
        // Every unit takes the room of the longest, so that the readings stand in one line.
        unit->setFixedWidth(unit->fontMetrics().horizontalAdvance(QStringLiteral("Tropfen")) + 2);
    }
    for (DigitField* field : std::as_const(m_factorFields)) {
        setPixelSize(field, size);
    }
    for (DigitField* field : std::as_const(m_readingFields)) {
        setPixelSize(field, size);
    }
    for (QLabel* cell : std::as_const(m_resultCells)) {
        // The cast holds because buildTable() puts nothing but ResultCell objects into this map.
        static_cast<ResultCell*>(cell)->setBasePixelSize(size);
    }

    // The narrowest table in the column ratio in which no cell is cut: each column needs room
    // for its widest content, and the ratio then fixes the others.
    QFont cellFont = font();
    cellFont.setPixelSize(size);
    const QFontMetrics cell(cellFont);
    QFont headerFont = cellFont;
    headerFont.setBold(true);
    const int fourDigits = cell.horizontalAdvance(QStringLiteral("0000")) + 12;
    const int widestUnit = cell.horizontalAdvance(QStringLiteral("Tropfen"));
    // The widest usual result; a longer word is drawn smaller by its cell.
    const int widestResult = cell.horizontalAdvance(QStringLiteral("2000.00 mg/l"));
    int headerNeed[4] = { 0, 0, 0, 0 };
    for (int c = 0; c < 4; ++c) {
        QFont f = headerFont;
        // The same factors as for the visible header labels above; the two places must agree, or
        // the measured width would not fit the drawn text.
        f.setPixelSize(qRound(size * (headers().at(c) == kHeaderFactor ? 0.8 : 0.9)));
        const QFontMetrics hm(f);
        int widest = 0;
        // A header with a line break needs the width of its longest line, not of the whole text.
        for (const QString& line : headers().at(c).split(QLatin1Char('\n'))) {
            widest = qMax(widest, hm.horizontalAdvance(line));
        }
        // The info icon is as wide as the font is high in pixels, so the pixel size stands for its
        // width here.
        headerNeed[c] = widest + f.pixelSize() + 12;
    }
    const int need[4] = {
        qMax(labelWidth + 14, headerNeed[0]),
        qMax(fourDigits, headerNeed[1]),
        qMax(fourDigits + widestUnit + 8, headerNeed[2]),
        qMax(widestResult + 12, headerNeed[3]),
    };
    double tableWidth = 0;
    for (int c = 0; c < 4; ++c) {
        // Turns a column's need into the table width at which its share is just enough. A factor
        // column that needs 66 asks for 66 / 0.6 * 3.3 = 363, a first column that needs 110 asks
        // for 110 / 1.1 * 3.3 = 330. The larger one, 363, decides.
        tableWidth = qMax(tableWidth, need[c] / kColumnRatio[c] * kRatioSum);
    }
    // The 5 matches the grid lines of one pixel: three gaps between four columns and two outer
    // margins.
    const int minimum = int(std::ceil(tableWidth)) + 5;
    for (int c = 0; c < 4; ++c) {
        // At a table width of 363 the first column gets 363 * 1.1 / 3.3 = 121, more than the 110
        // it needed, so the ratio is kept. Rounding up avoids losing a pixel.
        m_grid->setColumnMinimumWidth(c, int(std::ceil(tableWidth * kColumnRatio[c] / kRatioSum)));
    }
    m_table->setMinimumWidth(minimum);
}

bool MeasurementPage::eventFilter(QObject* watched, QEvent* event)
{
    // A click beside the fields ends the typing, as tapping outside a field does on a phone.
    if (event->type() == QEvent::MouseButtonPress) {
        QWidget* focused = QApplication::focusWidget();
        // With no focus widget the cast gives null and the second test is not reached. The
        // ancestor test leaves fields outside this page alone.
        if (qobject_cast<QLineEdit*>(focused) && isAncestorOf(focused)) {
            focused->clearFocus();
        }
    }
    // The filter only watches: the press still reaches its target.
    return QWidget::eventFilter(watched, event);
}

QString MeasurementPage::infoText(const QString& header) const
{
    if (header == kHeaderTest) {
        return QStringLiteral("Anleitungen zu den Wassertests gibt es unter ") + maker::kWebsite;
    }
    if (header == kHeaderFactor) {
        return QStringLiteral("**1:5-Verdünnung (Faktor = 5):**\n\n4 Teile destilliertes Wasser 1 + Teil "
                              "Aquariumwasser\n\nZum Beispiel: 80g destilliertes Wasser + 20g Aquariumwasser\n\n\n\n"
                              "**1:10-Verdünnung (Faktor = 10):**\n\n9 Teile destilliertes Wasser + 1 Teil "
                              "Aquariumwasser\n\nZum Beispiel: 90g destilliertes Wasser + 10g Aquariumwasser");
    }
    if (header == kHeaderReading) {
        return QStringLiteral("Der Messwert wird in mV angegeben. Das heißt, ohne Punkt oder Komma, nur die Zahlen "
                              "auf dem Fotometer.");
    }
    if (header == kHeaderResult) {
        // The result column is explained differently for seawater, where the factors come from the
        // settings.
        if (m_water == WaterType::Seawater) {
            return QStringLiteral("Das Ergebnis wird automatisch unter Einbezug des Faktors bestimmt. Faktor F und "
                                  "Faktor K werden automatisch aus den Einstellungen übernommen.");
        }
        return QStringLiteral("Bei Ergebnissen über 20mg/l sollten folgende Tests mit Verdünnung durchgeführt "
                              "werden:\nNitrat, Kalium, Magnesium\n\nCalcium sollte immer mit 1:10-Verdünnung "
                              "durchgeführt werden.");
    }
    return {};
}

QString MeasurementPage::cellText(const QString& result, const QString& unit)
{
    if (result.isEmpty()) {
        return {};
    }
    if (parseDecimalInput(result)) {
        return result + QLatin1Char(' ') + unit;
    }
    return result;
}

// Finds warnings by their wording, in any letter case, so a changed message text changes the
// colour as well. Freshwater matches a bare "zu" anywhere in the result, seawater only the two
// full phrases.
bool MeasurementPage::isWarning(const QString& result) const
{
    const QString lower = result.toLower();
    if (m_water == WaterType::Seawater) {
        return lower.contains(QLatin1String("zu hoch")) || lower.contains(QLatin1String("zu niedrig"));
    }
    return lower.contains(QLatin1String("zu")) || lower.contains(QLatin1String("falsch"));
}

// Fills the page from the store in a fixed order: aquariums, then the fields of all rows, then the
// comment, and the results last.
void MeasurementPage::loadSavedInputs()
{
    m_prefs.ensureLoaded();

    // Emptied first, so that loading again does not list an aquarium twice.
    m_aquariums.clear();
    // Without opened aquariums the list stays empty, and a save ends with the notice that none was
    // found.
    if (m_context.openedAquariums) {
        const QList<Value> values = m_context.openedAquariums->summaries();
        for (const Value& value : values) {
            if (AquariumRecord::isRecord(value)) {
                m_aquariums.append(value);
            }
        }
    }

    // Filling a field signals a change. With listeners already attached, a row would be calculated
    // while others still held old values, and the outcome could be stored.
    m_listening = false;
    for (const TestDescriptor& test : std::as_const(m_tests)) {
        m_factorFields.value(test.key)->setFilteredText(prefkeys::faktor(m_prefs, test.key));
        m_readingFields.value(test.key)->setFilteredText(prefkeys::messwert(m_prefs, test.key));
        attachRowListeners(test.key);
    }
    m_listening = true;
    // A comment typed earlier in this run outlives the page, which switching tabs discards.
    const QString& draft = commentDraft();
    // An emptied comment counts as no draft, so the stored one appears again. setText() does not
    // emit textEdited, so this start text does not become a draft.
    m_comment->setText(draft.isEmpty() ? prefkeys::lastComment(m_prefs) : draft);

    for (const TestDescriptor& test : std::as_const(m_tests)) {
        // Waits until the rows above are filled, as a calculation receives the inputs of the whole
        // page.
        recalculate(test.key);
    }
}

// Returns a reference into the shared context, so assigning to it or clearing it changes what the
// next page will find. Freshwater and seawater keep separate drafts.
QString& MeasurementPage::commentDraft()
{
    EntryDrafts& drafts = m_context.drafts;
    return m_water == WaterType::Freshwater ? drafts.freshwaterComment : drafts.seawaterComment;
}

// Connects both fields of a row once. The mark on the field itself makes a repeated call harmless;
// a second connection would calculate twice for each edit.
void MeasurementPage::attachRowListeners(const QString& key)
{
    if (m_factorFields.value(key)->property("qm_listening").toBool()) {
        return;
    }
    const auto onEdited = [this, key] {
        // textChanged also fires for changes made by code, hence this switch.
        if (!m_listening) {
            return;
        }
        recalculate(key);
        // The manganese results come from both readings together.
        if (key == kManganB) {
            // Editing B runs B's own calculation and then A's, which sees the new text of B
            // through currentInputs().
            recalculate(kManganA);
        }
    };
    for (DigitField* field : { m_factorFields.value(key), m_readingFields.value(key) }) {
        connect(field, &QLineEdit::textChanged, this, onEdited);
        field->setProperty("qm_listening", true);
    }
}

// A snapshot of the texts as they stand in the fields, not parsed, keyed by test.
PageInputs MeasurementPage::currentInputs() const
{
    PageInputs inputs;
    inputs.reserve(m_tests.size());
    for (const TestDescriptor& test : m_tests) {
        inputs.insert(
            test.key, RowInput { m_factorFields.value(test.key)->text(), m_readingFields.value(test.key)->text() });
    }
    return inputs;
}

// One calculation can return results for several rows and several preferences to store, so both
// are handled as lists.
void MeasurementPage::recalculate(const QString& key)
{
    const CalculationOutcome outcome = m_calculator->calculate(key, currentInputs());
    for (const auto& [preference, text] : outcome.inputsToStore) {
        storeIfChanged(preference, text);
    }
    for (const auto& [row, text] : outcome.results) {
        // Stored before the cell is drawn, because showResult() takes its text from m_results.
        m_results.insert(row, text);
        showResult(row);
    }
}

void MeasurementPage::storeIfChanged(const QString& key, const QString& text)
{
    // Unchanged values are not written again: each write schedules a rewrite of the whole file.
    if (m_prefs.readString(key) != text) {
        // Kept so that resetAfterSave() can wait for the latest write before it reports success.
        m_lastWrite = m_prefs.writeString(key, text);
    }
}

void MeasurementPage::showResult(const QString& key)
{
    QLabel* cell = m_resultCells.value(key);
    // A result for a test that has no row on this page is not drawn.
    if (!cell) {
        return;
    }
    const QString result = m_results.value(key);
    const TestDescriptor* test = WaterTestCatalogue::entryRow(key, m_water);
    // A test that is not found in the catalogue is shown without a unit.
    static_cast<ResultCell*>(cell)->setResultText(cellText(result, test ? test->resultUnit : QString()));
    QPalette palette = cell->palette();
    // Black is set again for ordinary results; otherwise a cell would stay in the warning colour
    // after the value was corrected.
    palette.setColor(QPalette::WindowText, isWarning(result) ? quellmolchTheme.warningText : QColor(Qt::black));
    cell->setPalette(palette);
}

// Runs when the page is destroyed. Factors are stored in any case, and readings unless a shutdown
// has cleared them.
void MeasurementPage::saveCurrentInputs()
{
    for (const TestDescriptor& test : std::as_const(m_tests)) {
        const DigitField* factor = m_factorFields.value(test.key);
        storeIfChanged(prefkeys::faktorKey(test.key), factor ? factor->text() : prefkeys::kDefaultFaktor);
        // After a shutdown cleared the readings they stay cleared.
        if (!m_detached) {
            const DigitField* reading = m_readingFields.value(test.key);
            storeIfChanged(prefkeys::readingKey(test.key), reading ? reading->text() : QString());
        }
    }
}

void MeasurementPage::clearReadings()
{
    // The fields keep their texts, and the destructor may still run after this. The flag stops
    // saveCurrentInputs() from writing those texts back over the cleared readings.
    m_detached = true;
    for (const TestDescriptor& test : std::as_const(m_tests)) {
        // Only the readings are cleared; the dilution factors are there again at the next start.
        storeIfChanged(prefkeys::readingKey(test.key), QString());
    }
}

QLabel* MeasurementPage::buildRichText(const QString& text) const
{
    return makeRichTextLabel(text, quellmolchTheme.bodyLargePx, 18);
}

void MeasurementPage::showInfoDialog(const QString& header)
{
    // The header is shortened and broken for its narrow column, so the dialog gets the word in
    // full.
    const QString title = header == kHeaderFactor ? QStringLiteral("Verdünnungs-Faktor") : header;
    auto* dialog = new ModalDialog(this, title);
    // The dialog is opened without waiting for it, so it has to delete itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The maker's address is a link; where no browser takes it the user is told so.
    QLabel* body = makeRichTextLabel(infoText(header), quellmolchTheme.bodyLargePx, 18, nullptr,
        header == kHeaderTest ? maker::kWebsite : QString());
    connect(body, &QLabel::linkActivated, dialog,
        [this, dialog](const QString& link) { openLink(m_context.urlOpener, QUrl(link), dialog, AskFirst::Yes); });
    body->setAccessibleName(title);
    scroll->setWidget(body);
    // As high as the text needs at a width of 480, plus 4, but 360 at most: a text of 200 gives
    // 204, one of 500 gives 360 and scrolls.
    scroll->setMinimumHeight(qMin(360, body->heightForWidth(480) + 4));
    dialog->setContent(scroll);
    dialog->addButton(QStringLiteral("Schließen"), QDialog::Accepted);
    dialog->open();
}

void MeasurementPage::showTimerChoice()
{
    const QStringList names = StepTimer::timerNames(m_water == WaterType::Freshwater);
    // Tells after the dialog whether the page still exists; the code below must not touch a member
    // otherwise.
    QPointer<MeasurementPage> self(this);
    const std::optional<int> chosen = ChoiceDialog::choose(this, QStringLiteral("Welchen Timer starten?"), names);
    if (self && chosen) {
        // The answer is a position in names, so that list must stay unchanged until here.
        startTestTimer(names.at(*chosen));
    }
}

void MeasurementPage::startTestTimer(const QString& name)
{
    // This entry has no steps yet; its dialog asks for them first.
    if (name == StepTimer::kCustomTimerName) {
        showCustomTimerDialog();
        return;
    }
    // A name without steps of its own runs one minute.
    const StepTimerDefinition timer = StepTimer::predefinedTimer(m_water == WaterType::Freshwater, name)
                                          .value_or(StepTimerDefinition { name, { 60 }, false });
    showCountdown(timer.name, timer.steps, 0, timer.automaticAdvance);
}

// Opens the countdown and returns at once. The dialog deletes itself on closing, so a caller may
// use the returned pointer only while it is open.
StepTimerDialog* MeasurementPage::showCountdown(
    const QString& name, const QList<qint64>& steps, int firstStep, bool automaticAdvance)
{
    // Every caller starts at the first step; the state machine has no other start.
    Q_ASSERT(firstStep == 0);
    Q_UNUSED(firstStep);
    auto* dialog
        = new StepTimerDialog(this, StepTimerDefinition { name, steps, automaticAdvance }, m_context.alarmPlayer);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The page is the context object, so the connection ends with it and the notice is not shown
    // on a deleted page.
    connect(dialog, &StepTimerDialog::allStepsDone, this, [this](const QString& timerName) {
        Notice::show(this, QStringLiteral("Alle Timer für ") + timerName + QStringLiteral(" beendet!"));
    });
    dialog->open();
    return dialog;
}

CustomTimerDialog* MeasurementPage::showCustomTimerDialog()
{
    auto* dialog = new CustomTimerDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // This dialog only collects the settings; the countdown is a second dialog, opened when they
    // are confirmed by this signal.
    connect(dialog, &CustomTimerDialog::timerConfigured, this, [this](const StepTimerDefinition& timer) {
        showCountdown(timer.name, timer.steps, 0, timer.automaticAdvance);
    });
    dialog->open();
    return dialog;
}

// Lists the aquariums that fit this page's water type, in the order in which they were loaded.
QList<MeasurementPage::Candidate> MeasurementPage::candidates() const
{
    const bool wanted = m_water == WaterType::Freshwater;
    QList<Candidate> list;
    for (const Value& record : m_aquariums) {
        const Value* suesswasser = record.find(AquariumRecord::kFreshwater);
        // A record that does not say its water type belongs on neither page.
        if (!suesswasser || !suesswasser->isBool() || suesswasser->toBool() != wanted) {
            continue;
        }
        const Value* name = record.find(AquariumRecord::kName);
        // A missing name, or one that is not text, still leaves the aquarium in the list, under a
        // substitute.
        const QString shown
            = name && name->isText() ? AquariumRecord::shownName(name->toText()) : QStringLiteral("Unbekannt");
        list.append({ AquariumRecord::fieldText(record.find(AquariumRecord::kId)), shown });
    }
    return list;
}

// Uses the same substitute for a record without a usable name and for an id that is not found, so
// a notice has a name to show in either case.
QString MeasurementPage::nameOfAquarium(const QString& id) const
{
    for (const Value& record : m_aquariums) {
        if (AquariumRecord::fieldText(record.find(AquariumRecord::kId)) == id) {
            const Value* name = record.find(AquariumRecord::kName);
            return name && name->isText() ? AquariumRecord::shownName(name->toText()) : QStringLiteral("Unbekannt");
        }
    }
    return QStringLiteral("Unbekannt");
}

// Asks for the aquarium, then for confirmation, and only then saves. Cancelling the choice ends
// quietly, while a refusal of the question is answered with a notice.
void MeasurementPage::chooseAquariumAndSave()
{
    if (m_saving) {
        return;
    }
    const QList<Candidate> list = candidates();
    if (list.isEmpty()) {
        Notice::show(this,
            m_water == WaterType::Freshwater ? QStringLiteral("Kein Süßwasseraquarium gefunden.")
                                             : QStringLiteral("Kein Meerwasseraquarium gefunden."));
        return;
    }
    QStringList names;
    for (const Candidate& candidate : list) {
        names.append(candidate.name);
    }
    // Two dialogs follow, and the page may be gone after either of them, so this is tested after
    // both.
    QPointer<MeasurementPage> self(this);
    const std::optional<int> chosen
        = ChoiceDialog::choose(this, QStringLiteral("Für welches Aquarium speichern?"), names);
    if (!self || !chosen) {
        return;
    }
    // Taken by position, not by name, so two aquariums with the same name stay distinct.
    const QString id = list.at(*chosen).id;
    QString name = QStringLiteral("Unbekannt");
    for (const Candidate& candidate : list) {
        if (candidate.id == id) {
            name = candidate.name;
            break;
        }
    }
    const bool confirmed = confirmSave(name);
    // Tested before the answer, because the notice for a refusal already needs the page.
    if (!self) {
        return;
    }
    if (!confirmed) {
        Notice::show(this, QStringLiteral("Speichern abgebrochen."));
        return;
    }
    saveResults(id);
}

bool MeasurementPage::confirmSave(const QString& aquariumName)
{
    // A long name takes one line at most. The question completes what the user asked for, so
    // Enter answers yes.
    const QString shown = elidedText(aquariumName, ModalDialog::bodyFont(), ModalDialog::bodyWidthOver(this));
    return ModalDialog::confirm(this, QStringLiteral("Daten Speichern"),
        QStringLiteral("Möchtest du die Messwerte für das Aquarium ") + shown + QStringLiteral(" speichern?"),
        QStringLiteral("Ja"), QStringLiteral("Nein"), ModalDialog::Focus::Yes);
}

void MeasurementPage::saveResults(const QString& aquariumId)
{
    // Tested again, because the dialogs lie between the first test and this call.
    if (m_saving) {
        return;
    }
    // Stays set through the write and the reset; finishSave() lifts it on failure, the end of
    // resetAfterSave() on success.
    m_saving = true;
    m_saveButton->setEnabled(false);

    QList<std::pair<QString, QString>> results;
    results.reserve(m_tests.size());
    for (const TestDescriptor& test : std::as_const(m_tests)) {
        // A test without a result is saved too, with an empty text, in the order of the table.
        results.append({ test.key, m_results.value(test.key) });
    }
    // What the results were calculated from, so that they can be calculated again should a
    // table turn out to have been wrong.
    SaveInputs inputs;
    inputs.photometerId = prefkeys::photometerId(m_prefs);
    inputs.faktorF = prefkeys::calculationFactor(m_prefs, prefkeys::kFaktorF);
    inputs.faktorK = prefkeys::calculationFactor(m_prefs, prefkeys::kFaktorK);
    for (const TestDescriptor& test : std::as_const(m_tests)) {
        const DigitField* reading = m_readingFields.value(test.key);
        const DigitField* dilution = m_factorFields.value(test.key);
        // The series is recorded only for tests that offer a choice of series; for others it stays
        // empty.
        inputs.rows.append({ test.key, reading ? reading->text() : QString(), dilution ? dilution->text() : QString(),
            WaterTestCatalogue::seriesOptions(test.key).isEmpty() ? QString() : prefkeys::series(m_prefs, test.key),
            m_results.value(test.key) });
    }
    // The readings the reset will clear go to disk with the entry: with years of saves each write
    // is a rewrite of many megabytes, and a second one would double the wait for the notice. The
    // page itself is reset only once the entry is on disk, so that a failed write keeps every
    // input, and the store gets the readings back with the lists.
    QList<std::pair<QString, QString>> cleared;
    for (const TestDescriptor& test : std::as_const(m_tests)) {
        const QString key = prefkeys::readingKey(test.key);
        // Readings that are already empty are left out. A null and an empty QString compare as
        // equal, so either form counts as empty.
        if (m_prefs.readString(key) != QString()) {
            cleared.append({ key, QString() });
        }
    }
    const MeasurementLog::Change saved = m_context.measurementLog().appendSave(
        aquariumId, m_context.clock.now(), results, m_comment->text(), inputs, cleared);
    // The id is captured by value, because the parameter is a reference and the answer comes after
    // this method has returned.
    whenFinished(saved.written, this, [this, aquariumId](const Status& status) { finishSave(aquariumId, status); });
}

// On failure the inputs stay as they are and the button works again, so the user can simply retry.
// On success the button stays off until the reset is through.
void MeasurementPage::finishSave(const QString& aquariumId, const Status& status)
{
    if (!status) {
        m_saving = false;
        m_saveButton->setEnabled(true);
        Notice::show(this, QStringLiteral("Fehler: ") + status.error());
        emit saveFinished(false);
        return;
    }
    resetAfterSave(aquariumId);
}

void MeasurementPage::resetAfterSave(const QString& aquariumId)
{
    // Emptying the fields one by one would otherwise run a calculation for each while other rows
    // still held readings.
    m_listening = false;
    for (const TestDescriptor& test : std::as_const(m_tests)) {
        m_readingFields.value(test.key)->setFilteredText(QString());
        // Writes only where the store still holds a reading.
        storeIfChanged(prefkeys::readingKey(test.key), QString());
    }
    // Emptied before the loop below, so that showResult() blanks the cells instead of drawing the
    // saved values again.
    m_results.clear();
    for (const TestDescriptor& test : std::as_const(m_tests)) {
        m_factorFields.value(test.key)->setFilteredText(prefkeys::kDefaultFaktor);
        showResult(test.key);
    }
    m_listening = true;
    // What the row listeners do after such a change: every row finds no reading now.
    for (const TestDescriptor& test : std::as_const(m_tests)) {
        recalculate(test.key);
    }
    m_comment->clear();
    // clear() on the field does not emit textEdited, so the draft has to be emptied as well, or
    // the saved comment would return with the next page.
    commentDraft().clear();

    const QString notice = QStringLiteral("Daten für ") + nameOfAquarium(aquariumId) + QStringLiteral(" gespeichert.");
    // The shared ending for both ways below. The name was put into the notice beforehand, so this
    // part does not look up the aquarium again.
    const auto done = [this, notice] {
        m_saving = false;
        m_saveButton->setEnabled(true);
        Notice::show(this, notice);
        emit saveFinished(true);
    };
    // With no write made by this page, or with the last one finished, there is nothing to wait
    // for.
    if (!m_lastWrite.isValid() || m_lastWrite.isFinished()) {
        done();
        return;
    }
    // The cleared readings are on disk before the page says it is done.
    auto* watcher = new QFutureWatcher<Status>(this);
    connect(watcher, &QFutureWatcher<Status>::finished, this, [watcher, done] {
        // Deleted later, not at once, because its own signal is still being delivered and the
        // result is read below.
        watcher->deleteLater();
        // A failure here is only logged and the success notice still follows: the entry itself was
        // on disk before the reset began.
        if (!watcher->result()) {
            qWarning().noquote() << "Geleerte Messwerte nicht gespeichert:" << watcher->result().error();
        }
        done();
    });
    // Set after connecting, so that a write which finishes at this moment is not missed.
    watcher->setFuture(m_lastWrite);
}

} // namespace qm
