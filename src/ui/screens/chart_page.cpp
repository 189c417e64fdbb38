/*
 * Shows one test of one aquarium's history as a line chart, saves that chart as a PNG, and passes
 * its trend to the dosing calculator. The constructor builds a stack of spinner, empty text and
 * chart, then calls loadHistory, which fills the members and hands over to showLoaded. From then
 * on selectTest does the drawing: the test selector, the span and the time axis switch all end in
 * it. It also leaves m_trend and m_newest behind for openDosingCalculator, so both belong to the
 * test and span drawn last.
 */
#include "ui/screens/chart_page.h"

#include "core/aquarium_record.h"
#include "core/chart_data.h"
#include "core/dosing.h"
#include "core/measurement_entry.h"
#include "core/measurement_report.h"
#include "core/preference_keys.h"
#include "platform/file_dialogs.h"
#include "storage/aquarium_store.h"
#include "storage/atomic_file.h"
#include "storage/preference_store.h"
#include "storage/target_range_book.h"
#include "ui/app_context.h"
#include "ui/screens/dosing_dialog.h"
#include "ui/screens/history_chart.h"
#include "ui/theme.h"
#include "ui/when_finished.h"
#include "ui/widgets/accessible_value.h"
#include "ui/widgets/app_bar.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/notice.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/progress_indicator.h"
#include "ui/widgets/text_label.h"
#include "ui/widgets/toggle_switch.h"

#include <QBuffer>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtDebug>

#include <climits>

namespace qm {

namespace {

constexpr int kMargin = 80;
// In pixels and not points, so that the heading's size in the picture does not follow the screen's
// resolution.
constexpr int kTitlePx = 72;

} // namespace

// The id is what the history, targets, care log and volume are looked up by; the shown name only
// goes into titles, the heading and the file name.
ChartPage::ChartPage(AppContext& context, QString aquariumId, QString shownName, bool freshwater, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_aquariumId(std::move(aquariumId))
    , m_name(std::move(shownName))
    , m_freshwater(freshwater)
{
    setAccessibleName(QStringLiteral("Diagramm"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new AppBar(this);
    m_bar->addBackButton();
    connect(m_bar, &AppBar::backRequested, this, [this] { PageStack::close(this); });
    layout->addWidget(m_bar);

    m_body = new QStackedWidget(this);
    layout->addWidget(m_body, 1);

    // The order of the addWidget calls matters: the spinner becomes page 0 and the chart page 2,
    // and both are later chosen by number, here and in showLoaded.
    auto* loading = new QWidget;
    auto* loadingLayout = new QVBoxLayout(loading);
    auto* spinner = new ProgressIndicator(loading);
    spinner->setAccessibleName(QStringLiteral("Wird geladen"));
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    m_body->addWidget(loading);

    m_empty = makeTextLabel(QStringLiteral("Keine Messdaten vorhanden."), quellmolchTheme.bodyLargePx);
    m_empty->setAlignment(Qt::AlignCenter);
    m_body->addWidget(m_empty);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(makeTextLabel(QStringLiteral("Messwert:"), quellmolchTheme.bodyLargePx, QFont::Bold));
    m_selector = new QComboBox(content);
    m_selector->setAccessibleName(QStringLiteral("Messwert"));
    m_selector->setMinimumHeight(40);
    row->addWidget(m_selector, 1);
    auto* spanLabel = makeTextLabel(QStringLiteral("Zeitraum"), quellmolchTheme.bodyLargePx);
    row->addWidget(spanLabel);
    m_span = new QComboBox(content);
    m_span->setAccessibleName(QStringLiteral("Zeitraum"));
    m_span->setMinimumHeight(40);
    // The item data is the span in days, read back by selectTest, with 0 for no limit. Adding the
    // first item already makes it current; this draws nothing, because the signal is connected
    // further down.
    m_span->addItem(QStringLiteral("Alles"), 0);
    m_span->addItem(QStringLiteral("1 Jahr"), 365);
    m_span->addItem(QStringLiteral("3 Monate"), 91);
    m_span->addItem(QStringLiteral("4 Wochen"), 28);
    spanLabel->setBuddy(m_span);
    row->addWidget(m_span);
    auto* timeLabel = makeTextLabel(QStringLiteral("Zeitachse"), quellmolchTheme.bodyLargePx);
    row->addWidget(timeLabel);
    m_timeAxis = new ToggleSwitch(content);
    m_timeAxis->setAccessibleName(QStringLiteral("Zeitachse"));
    m_timeAxis->setFocusPolicy(Qt::StrongFocus);
    m_timeAxis->setOnColor(quellmolchTheme.primary);
    timeLabel->setBuddy(m_timeAxis);
    row->addWidget(m_timeAxis);
    m_export = makeIconButton(QStringLiteral("share"), QStringLiteral("Diagramm exportieren"), content);
    row->addWidget(m_export);
    column->addLayout(row);
    m_chart = new HistoryChart(content);
    column->addWidget(m_chart, 1);
    auto* below = new QHBoxLayout;
    below->setSpacing(12);
    m_trendLabel = makeTextLabel(QString(), quellmolchTheme.bodyLargePx, QFont::Normal, QColor(), content);
    m_trendLabel->setAccessibleName(QStringLiteral("Trend"));
    below->addWidget(m_trendLabel, 1);
    m_dosing = makeElevatedButton(QStringLiteral("Dosierung berechnen"), content);
    // Hidden until selectTest finds a test that can be dosed.
    m_dosing->hide();
    below->addWidget(m_dosing);
    column->addLayout(below);
    m_body->addWidget(content);

    // activated comes only from a choice by the user, so filling the selector or setting its index
    // in selectTest does not lead back here. The span uses currentIndexChanged instead, so that a
    // change made by code redraws too.
    connect(m_selector, &QComboBox::activated, this,
        [this](int index) { selectTest(m_selector->itemData(index).toString()); });
    connect(m_span, &QComboBox::currentIndexChanged, this, [this] { selectTest(m_selected); });
    connect(m_export, &QToolButton::clicked, this, &ChartPage::exportChartPicture);
    connect(m_timeAxis, &QAbstractButton::toggled, this, &ChartPage::setTimeAxis);
    connect(m_dosing, &QPushButton::clicked, this, &ChartPage::openDosingCalculator);

    m_body->setCurrentIndex(0);
    // Comes last: with the preferences already loaded it runs straight through to selectTest,
    // which uses the bar, the selectors, the chart and the labels.
    loadHistory();
}

void ChartPage::loadHistory()
{
    // The care log is read from the preferences, so nothing is read before they are there. Until
    // then the spinner stays up and m_loading stays true; the finished load calls this method
    // again from the top.
    if (!m_context.prefs.isLoaded()) {
        whenFinished(m_context.prefs.load(), this, [this](const Status&) { loadHistory(); });
        return;
    }
    m_history = m_context.historyOf(m_aquariumId);
    m_targets = m_context.targetRanges().rangesOf(m_aquariumId);
    m_care = CareLog::decodeList(prefkeys::careLogList(m_context.prefs, m_aquariumId));
    // One pass gives both the keys for the selector and whether there is any value at all, which
    // decides about the dump below.
    const ChartData::Available available = ChartData::testsWithValues(m_history, water());
    m_available = available.keys;
    m_selected = ChartData::initialTest(m_history, water(), m_available);
    m_loading = false;
    showLoaded();
    if (available.anyValue) {
        // Years of saves make the dump a megabyte of text: it is built and written beside the UI
        // thread, from a copy of the history (shared, and read only by everyone who holds it),
        // so that closing the page takes nothing from under it. It starts once the points are
        // made: making them counts references to the history's texts, which would contend with
        // reading the same texts at the same time.
        QThreadPool::globalInstance()->start(
            [history = m_history] { qDebug().noquote() << ChartData::historyDump(history); });
    }
}

QList<PageRow> ChartPage::chartLabels() const
{
    return ChartData::chartLabels(water());
}

QString ChartPage::resolveTestKey(const QString& key) const
{
    return ChartData::resolveTestKey(m_history, water(), key);
}

QString ChartPage::pictureTitle() const
{
    return m_selected.isEmpty() ? QString() : ChartData::labelOf(m_selected, water());
}

QString ChartPage::pictureHeading() const
{
    if (m_selected.isEmpty())
        return {};
    const QString unit = WaterTestCatalogue::unitOf(m_selected, UnitKind::Result);
    // With the label "Nitrat", the name "Riff" and the unit "mg/l" this gives "Nitrat – Riff
    // (mg/l)"; a test without a unit gets no brackets.
    return pictureTitle() + QStringLiteral(" – ") + m_name
        + (unit.isEmpty() ? QString() : QStringLiteral(" (") + unit + u')');
}

void ChartPage::showLoaded()
{
    // Decided by the history itself and not by m_available: a history that is not empty but has no
    // test with values still gets the chart page.
    if (m_history.isEmpty()) {
        m_title = QStringLiteral("Diagramm – ") + m_name;
        m_bar->setTitle(m_title);
        m_body->setCurrentWidget(m_empty);
        return;
    }
    m_title = m_name;
    m_bar->setTitle(m_title);
    // Cleared first, so that loading again does not list the tests twice. Filling makes the first
    // item current; selectTest below then moves the selector to m_selected.
    m_selector->clear();
    for (const QString& key : std::as_const(m_available))
        m_selector->addItem(ChartData::labelOf(key, water()), key);
    m_body->setCurrentIndex(2);
    selectTest(m_selected);
}

// Redraws everything that depends on the test, the span or the axis. It is also called with the
// unchanged m_selected when only the span or the axis changed. An empty key means no test: the
// heading, the trend and the empty text are then blank.
void ChartPage::selectTest(const QString& key)
{
    // Set before anything else, because pictureTitle, used for the empty text below, reads
    // m_selected. Some callers pass m_selected itself, which makes this a self-assignment; QString
    // allows that.
    m_selected = key;
    const int index = m_selector->findData(key);
    // A key that the selector does not list gives -1 here and is drawn all the same; the selector
    // then stays where it is.
    if (index >= 0 && m_selector->currentIndex() != index)
        m_selector->setCurrentIndex(index);
    const bool timeAxis = m_timeAxis->isChecked();
    m_chart->setTimeAxis(timeAxis);
    m_chart->setEmptyText(key.isEmpty() ? QString() : QStringLiteral("Keine Werte für ") + pictureTitle());
    // find gives null for a test without a target range. nullopt is then passed on, so that the
    // range of the test shown before does not stay in the chart.
    const TargetRange* target = m_targets.find(key);
    m_chart->setTarget(target ? std::optional<TargetRange>(*target) : std::nullopt);
    const ChartAxis axis = timeAxis ? ChartAxis::Time : ChartAxis::Saves;
    const int days = m_span->currentData().toInt();
    // "4 Wochen" carries 28 and asks spanStart for the first day; "Alles" carries 0 and leaves the
    // date null, which takes in all saves.
    const QDate from = days > 0 ? ChartData::spanStart(m_history, days) : QDate();
    const QList<ChartPoint> points = ChartData::points(m_history, water(), key, axis, from);
    // The care events are placed against the points just made, so both must use the same axis and
    // span.
    m_chart->setCare(ChartData::carePlaces(m_care, points, axis));
    // Through the fitted line's value at each of its saves' places: on the axis of saves, whose
    // steps are not days, that is a bent line.
    m_trend = Trend::fit(points);
    // Taken from the same points as the trend, so the calculator works with what the chart shows.
    m_newest = Trend::newestMeasured(points);
    m_dosing->setVisible(Dosing::isDosed(key));
    QList<QPointF> trendLine;
    // The numbers in used are positions in this very list of points, so the list must be the one
    // that was fitted. timeMs is read without a check, which relies on the fit using only points
    // that have a time.
    if (m_trend) {
        for (qsizetype i : std::as_const(m_trend->used))
            trendLine.append({ points.at(i).x, m_trend->valueAt(*points.at(i).timeMs) });
    }
    // Also set when there is no trend: the empty list replaces the line of the test shown before.
    m_chart->setTrendLine(trendLine);
    showValue(m_trendLabel,
        key.isEmpty() ? QString() : Trend::text(m_trend, WaterTestCatalogue::unitOf(key, UnitKind::Result)));
    // Without a test there is no catalogue range to ask for, so the axis runs from 0 to 100.
    m_chart->setData(points, key.isEmpty() ? EntryRange { 0, 100 } : WaterTestCatalogue::chartRange(key));
}

// Serves both the switch and callers in code. setTimeAxis(true) with the switch off only checks
// it; toggled then calls this method again, now with equal states, and that second call draws. So
// the chart is drawn once and the switch never disagrees with it.
void ChartPage::setTimeAxis(bool on)
{
    if (m_timeAxis->isChecked() != on) {
        m_timeAxis->setChecked(on); // comes back through toggled
        return;
    }
    selectTest(m_selected);
}

// Gives nullopt when the store is not open, when the aquarium is not among its records, or when
// its record yields no net volume. It is read afresh for each opening of the calculator and not
// kept in a member.
std::optional<double> ChartPage::netVolume()
{
    const Result<std::shared_ptr<AquariumStore>> store = m_context.aquariumStore();
    if (!store) {
        // The calculator still works with a typed volume.
        qWarning().noquote() << "Diagramm: kein Beckenvolumen, der Speicher ist nicht offen:" << store.error();
        return std::nullopt;
    }
    const QList<Value> records = (*store)->summaries();
    const std::optional<qsizetype> at = MeasurementReport::recordPosition(records, m_aquariumId);
    return at ? AquariumRecord::netVolumeOf(records.at(*at)) : std::nullopt;
}

void ChartPage::openDosingCalculator()
{
    // A copy, because exec below runs its own event loop and m_selected could change meanwhile;
    // the strength must be kept for the test the dialog was opened with.
    const QString key = m_selected;
    // The button is hidden for such tests, but the method is public and can be called without it.
    if (!Dosing::isDosed(key))
        return;
    const QString stored = prefkeys::dosing(m_context.prefs, key);
    DosingDialog::Facts facts;
    facts.testLabel = pictureTitle();
    facts.unit = WaterTestCatalogue::unitOf(key, UnitKind::Result);
    facts.volume = netVolume();
    facts.strength = Dosing::decode(stored);
    facts.target = Dosing::targetValue(m_targets.find(key));
    // Without a fitted trend the slope is missing, not zero: a zero would claim a steady value.
    facts.slopePerDay = m_trend ? std::optional(m_trend->slopePerDay) : std::nullopt;
    facts.newest = m_newest;
    DosingDialog dialog(this, facts);
    dialog.exec();
    // The result of exec is not looked at, so the strength counts however the dialog was closed.
    // The dialog lives on the stack, so its fields can still be read here.
    const std::optional<Dosing::Strength> typed = dialog.typedStrength();
    // The encoded texts are compared, so closing with an unchanged strength writes nothing. An
    // incomplete strength gives nullopt and leaves the stored one as it was.
    if (!typed || Dosing::encode(*typed) == stored)
        return;
    whenFinished(m_context.prefs.writeString(prefkeys::dosingKey(key), Dosing::encode(*typed)), this,
        [this](const Status& written) {
            if (!written)
                Notice::show(this, QStringLiteral("Fehler: ") + written.error());
        });
}

// Works from its arguments alone. For a chart of 800 x 400 and a heading measured as 300 x 90, the
// image is 960 x 650, the heading box starts at (330, 80) and the chart at (80, 170).
ChartPage::Picture ChartPage::composePicture(const QImage& chartArea, const QString& heading)
{
    const int w = chartArea.width();
    const int h = chartArea.height();
    QFont font;
    font.setPixelSize(kTitlePx);
    font.setBold(true);
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    // Measured with the chart's width and practically endless height, so a long heading wraps into
    // more lines and the band grows with it. An empty heading gives a box of 0 x 0: no band, and
    // the chart starts at (80, 80).
    const QRect box = heading.isEmpty()
        ? QRect()
        : QFontMetrics(font).boundingRect(QRect(0, 0, std::max(1, w), INT_MAX / 2), flags, heading);

    Picture picture;
    picture.headingBox = QRect(kMargin + (w - box.width()) / 2, kMargin, box.width(), box.height());
    picture.chartAt = QPoint(kMargin, kMargin + box.height());
    picture.image = QImage(w + 2 * kMargin, h + 2 * kMargin + box.height(), QImage::Format_ARGB32_Premultiplied);
    picture.image.setDevicePixelRatio(1);
    picture.image.fill(Qt::white);
    QPainter painter(&picture.image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.drawImage(picture.chartAt, chartArea);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The same font and flags as in the measuring, so that the text wraps alike and keeps to the
    // band above the chart.
    painter.drawText(picture.headingBox, flags, heading);
    // Ended by hand, because the painter would otherwise still be active on the image while the
    // picture is returned.
    painter.end();
    return picture;
}

// Renders the chart, adds the heading, encodes the PNG in memory and only then asks for a path. So
// an encoding error is told before the user picks a file, and the picture shows the chart as it
// was at the click.
void ChartPage::exportChartPicture()
{
    const auto fail = [this](const QString& reason) { Notice::show(this, QStringLiteral("Fehler: ") + reason); };
    // isVisible is also false while the stack shows the spinner or the empty text, so there is
    // nothing to render then.
    if (!m_chart || !m_chart->isVisible() || m_chart->width() <= 0 || m_chart->height() <= 0) {
        fail(QStringLiteral("Kein Diagramm zum Exportieren vorhanden."));
        return;
    }
    // One pixel per logical unit, whatever the screen's scale.
    QImage area(m_chart->size(), QImage::Format_ARGB32_Premultiplied);
    area.setDevicePixelRatio(1);
    area.fill(Qt::white);
    m_chart->render(&area);
    const QString title = pictureTitle();
    const QImage picture = composePicture(area, pictureHeading()).image;
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) {
        fail(QStringLiteral("Das Bild konnte nicht als PNG kodiert werden."));
        return;
    }
    const std::optional<QString> path = m_context.fileDialogs.saveFile(this, QStringLiteral("Diagramm speichern"),
        ChartData::pictureFileName(title, m_name), { QStringLiteral("PNG (*.png)") });
    // No path chosen ends the export without a message.
    if (!path)
        return;
    // A failed write never leaves a cut-off picture.
    if (const Status written = writeFileAtomically(*path, png); !written) {
        fail(written.error());
        return;
    }
    Notice::show(this, QStringLiteral("Bild gespeichert unter:\n") + *path);
}

} // namespace qm
