#pragma once
// The line chart of one test: a fixed vertical range, one equally spaced point per save (or the
// saves at their dates), and values beyond the range drawn outside the plot instead of being
// cut off. Painted by hand
// because a chart library hides what lies outside its plot area.

#include "core/chart_data.h"
#include "core/target_range.h"
#include "core/water_test_catalogue.h"

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <QWidget>

#include <optional>

class QPainter;

namespace qm {

class HistoryChart final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDotRadius = 4;
    static constexpr int kLabelRoom = 40; // below the plot and left of it
    static constexpr int kLabelPx = 10;

    explicit HistoryChart(QWidget* parent = nullptr);

    void setData(const QList<ChartPoint>& points, const EntryRange& range);
    // The keeper's target for the test, drawn as a tinted band beneath the line; nothing
    // without a bound.
    void setTarget(const std::optional<TargetRange>& target);
    const std::optional<TargetRange>& target() const { return m_target; }
    // Where the band lies in the widget (empty without one): across the plot, between the
    // bounds, an open bound reaching the plot's edge.
    QRectF targetBand() const;
    // The aquarium's care: each placed event as a thin line across the plot with its kind's first
    // letter at the plot's top edge, beneath the line and dots; every event, placed or not, is
    // named in the description.
    void setCare(const QList<CarePlace>& places);
    const QList<CarePlace>& care() const { return m_care; }
    // Where the placed events' lines stand in the widget, in the order of care().
    QList<double> careMarkPositions() const;
    // What hovering at `at` names: the event whose line is nearest within a few pixels, or "".
    QString careToolTipAt(const QPointF& at) const;
    // "Wasserwechsel: 30 % am 08.03.2025", "Filter gereinigt am 08.03.2025".
    static QString careToolTip(const CarePlace& place);
    // The fitted trend as a dashed line through these points (x as the points', y the line's
    // value there); nothing when empty.
    void setTrendLine(const QList<QPointF>& line);
    const QList<QPointF>& trendLine() const { return m_trend; }

    // The corners of the data line through points at these places in the widget, left to right:
    // all of them while the plot has a device pixel column for each (`columns` of them, `ratio`
    // device pixels a unit); with more, per column only the first, last, lowest and highest in
    // their order, which paints the same line from at most four points a column.
    static QList<QPointF> lineVertices(const QList<QPointF>& at, double columns, double ratio);
    // The data line through the vertices, as the chart paints it.
    static void paintLine(QPainter& painter, const QList<QPointF>& vertices);
    static void paintSegments(QPainter& painter, const QList<QLineF>& segments);

    // A dot in one fill as the chart paints it, in device pixels at the device pixel ratio, its
    // centre on the corner `centre` of the image's pixels.
    struct DotSprite {
        QImage image;
        QPoint centre;
    };
    static DotSprite dotSprite(const QColor& fill, double ratio);
    // The segments of the data line through the vertices (in the widget's units; `toDevice`
    // maps them to device pixels) that still show once dots of the shape `dot` are painted over
    // them with their top left corners at `corners`: a segment whose every pixel ends up under an
    // opaque pixel of a dot is left out, which changes no pixel of the picture.
    static QList<QLineF> visibleSegments(
        const QList<QPointF>& vertices, const QImage& dot, const QList<QPoint>& corners, const QTransform& toDevice);

    // On the time axis the points' x are days (ChartData's time axis) and the dates under the
    // plot are spaced so that they never overlap; off, each save has its date under it.
    void setTimeAxis(bool on);
    bool timeAxis() const { return m_timeAxis; }
    // Said in the middle of the plot while it has no point ("Keine Werte für Nitrat").
    void setEmptyText(const QString& text);
    QString emptyText() const { return m_emptyText; }

    struct AxisLabel {
        double x = 0; // in the points' units
        QString text;
    };
    // The dates under the plot, left to right. On the axis of saves each save's date while they
    // stand far enough apart, else those of every n-th save, the first and the last always.
    QList<AxisLabel> dateLabels() const;
    // Neighbouring dates lie at least this far apart, so that the turned labels clear each other.
    static constexpr double kMinLabelGap = 22;
    const QList<ChartPoint>& points() const { return m_points; }
    EntryRange range() const { return m_range; }

    // Where the plot lies in the widget and where a value lands; the plot shrinks just enough
    // that points beyond the range still fit into the widget.
    QRectF plotArea() const;
    QPointF position(const ChartPoint& point) const;
    // The fill of a point's dot: red at or beyond a bound of the range, blue inside it.
    QColor dotFill(const ChartPoint& point) const;
    // The values the vertical axis is labelled at.
    QList<double> valueTicks() const;
    // What a screen reader hears of the chart (the description of its accessible interface,
    // made when asked): the range and the target, then every point's date and value, marked
    // where it lies on or beyond a bound, then the care events ("Pflege: 08.03.2025
    // Wasserwechsel 30 %; …"). Beyond kDescribedPoints points a summary instead of the range and
    // the points: their number, first and last date, lowest, highest and newest value, then the
    // target and the care.
    QString describe() const;
    static constexpr qsizetype kDescribedPoints = 50;

    QSize sizeHint() const override { return { 600, 400 }; }
    QSize minimumSizeHint() const override { return { 240, 200 }; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Frame {
        QRectF plot;
        double xFirst = 0;
        double xLast = 0;
    };
    // Measured once per paint: it looks at every point.
    Frame frame() const;
    QPointF position(const ChartPoint& point, const Frame& f) const;
    QList<AxisLabel> dateLabels(const Frame& f) const;
    QRectF targetBand(const Frame& f) const;
    QList<double> careMarkPositions(const Frame& f) const;
    void paintCare(QPainter& painter, const Frame& f) const;
    // The dots of the points at these places in the widget: copies of one dot per fill in
    // device pixels, or ellipses where the painter is turned or stretched (`copied` false).
    struct PlacedDots {
        bool copied = false;
        DotSprite sprites[2]; // inside the range, at or beyond a bound
        QList<qsizetype> points; // the points that get a dot
        QList<QPoint> corners; // each dot's top left corner in device pixels
        QList<quint8> fills; // its sprite
    };
    PlacedDots placeDots(const QList<QPointF>& at, const QTransform& toDevice) const;
    void paintDots(QPainter& painter, const QList<QPointF>& at, const PlacedDots& dots) const;
    QString careList() const;
    void descriptionMayHaveChanged();

    QList<ChartPoint> m_points;
    EntryRange m_range { 0, 100 };
    std::optional<TargetRange> m_target;
    QList<CarePlace> m_care;
    QList<QPointF> m_trend;
    bool m_timeAxis = false;
    QString m_emptyText;
    std::optional<QString> m_announced; // the description assistive technology was told of
};

} // namespace qm
