#pragma once
// One test of one aquarium as a line chart over its saves, opened from the "Messwerte" page,
// with a button that saves the chart as a PNG picture.

#include "core/care_log.h"
#include "core/measurement_history.h"
#include "core/target_range.h"
#include "core/trend.h"
#include "core/water_test_catalogue.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace qm {

struct AppContext;
class AppBar;
class HistoryChart;
class ToggleSwitch;

class ChartPage final : public QWidget {
    Q_OBJECT
public:
    ChartPage(AppContext& context, QString aquariumId, QString shownName, bool freshwater, QWidget* parent = nullptr);

    void loadHistory();
    QStringList testsWithValues() const { return m_available; }
    QList<PageRow> chartLabels() const;
    QString resolveTestKey(const QString& key) const;
    void selectTest(const QString& key);
    void exportChartPicture();

    // The picture of a chart area: a white margin of 80 around it, and the heading large above
    // it, in a band of its own height, so that it never lies over the data.
    struct Picture {
        QImage image;
        QRect headingBox; // where the heading's text lies
        QPoint chartAt; // the chart area's top left corner
    };
    static Picture composePicture(const QImage& chartArea, const QString& heading);

    bool isLoading() const { return m_loading; }
    QString title() const { return m_title; }
    QString selectedTest() const { return m_selected; }
    // The selected test's label, or its key, or "" when none is selected (the file name's part).
    QString pictureTitle() const;
    // What the picture says above the chart: "<label> – <aquarium> (<unit>)", "" when no test
    // is selected.
    QString pictureHeading() const;
    QComboBox* testSelector() const { return m_selector; }
    // "Zeitraum": all saves, or those of the last 365, 91 or 28 days up to the newest save's
    // day (the item's data, 0 for all); the chart, its trend and the picture show only those.
    QComboBox* spanSelector() const { return m_span; }
    QToolButton* exportButton() const { return m_export; }
    // "Zeitachse": off, one step per save; on, the saves at their dates.
    ToggleSwitch* timeAxisSwitch() const { return m_timeAxis; }
    void setTimeAxis(bool on);
    HistoryChart* chart() const { return m_chart; }
    // Under the chart: "Trend (letzte 30 Tage): -2,10 mg/l pro Woche" for the selected test.
    QLabel* trendLabel() const { return m_trendLabel; }
    // "Dosierung berechnen", offered for the tests that supplements raise.
    QPushButton* dosingButton() const { return m_dosing; }
    // The calculator for the selected test; the supplement's strength is kept for the test
    // when the dialog closes with one.
    void openDosingCalculator();

private:
    void showLoaded();
    WaterType water() const { return m_freshwater ? WaterType::Freshwater : WaterType::Seawater; }
    std::optional<double> netVolume();

    AppContext& m_context;
    QString m_aquariumId;
    QString m_name;
    bool m_freshwater;
    bool m_loading = true;
    MeasurementHistory m_history;
    TargetRanges m_targets;
    QList<CareEvent> m_care;
    std::optional<Trend::Line> m_trend; // of the selected test
    std::optional<double> m_newest; // its newest measured value
    QStringList m_available;
    QString m_selected;
    QString m_title;

    AppBar* m_bar = nullptr;
    QStackedWidget* m_body = nullptr;
    QLabel* m_empty = nullptr;
    QComboBox* m_selector = nullptr;
    QComboBox* m_span = nullptr;
    QToolButton* m_export = nullptr;
    ToggleSwitch* m_timeAxis = nullptr;
    HistoryChart* m_chart = nullptr;
    QLabel* m_trendLabel = nullptr;
    QPushButton* m_dosing = nullptr;
};

} // namespace qm
