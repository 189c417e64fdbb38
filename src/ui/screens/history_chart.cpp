#include "ui/screens/history_chart.h"

#include "core/decimal_text.h"
#include "ui/theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStaticText>
#include <QToolTip>

#include <QDate>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <vector>

namespace qm {

namespace {

constexpr double kTopRoom = 12;
constexpr double kRightRoom = 28; // half a turned date label beyond the last point
constexpr double kLeftPad = 6;
constexpr double kCareHit = 4; // how far beside a care line hovering still names it
constexpr double kCrowdedCareGap = 6; // care lines closer than this on average become ticks
constexpr double kCareTick = 6; // the height of such a tick
constexpr double kMsPerDay = 86400000;

// "dd.MM.yyyy", as QDate::toString writes it, without going through its pattern: the
// description names every day of years of care.
QString careDate(const CarePlace& place)
{
    const QDate date = ChartData::dateOf(double(place.timeMs) / kMsPerDay);
    const int year = date.year();
    if (year < 1 || year > 9999)
        return date.toString(QStringLiteral("dd.MM.yyyy"));
    const auto digit = [](int n) { return char16_t(u'0' + n % 10); };
    const char16_t text[] = { digit(date.day() / 10), digit(date.day()), u'.', digit(date.month() / 10),
        digit(date.month()), u'.', digit(year / 1000), digit(year / 100), digit(year / 10), digit(year) };
    return QString(reinterpret_cast<const QChar*>(text), qsizetype(std::size(text)));
}

// A step of 1, 2, 2.5 or 5 times a power of ten that gives about `wanted` intervals.
double niceStep(double span, int wanted)
{
    if (!(span > 0) || wanted < 1)
        return 1;
    const double raw = span / wanted;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : { 1.0, 2.0, 2.5, 5.0, 10.0 }) {
        if (factor * magnitude >= raw)
            return factor * magnitude;
    }
    return 10 * magnitude;
}

// A spacing of the time axis's dates: a number of days, or of whole months (dates on the
// first of a month).
struct DateStep {
    int days = 0;
    int months = 0;
    double approxDays() const { return days > 0 ? days : months * 30.44; }
};

constexpr DateStep kDateSteps[] = { { 1, 0 }, { 2, 0 }, { 7, 0 }, { 14, 0 }, { 0, 1 }, { 0, 2 }, { 0, 3 }, { 0, 6 },
    { 0, 12 }, { 0, 24 }, { 0, 60 }, { 0, 120 }, { 0, 600 } };

// What a screen reader hears of the chart is made when it asks: years of saves and of care
// are a long text, and most openings of the chart have no one to hear it.
class ChartAccessible final : public QAccessibleWidget {
public:
    explicit ChartAccessible(HistoryChart* chart)
        : QAccessibleWidget(chart)
    { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description)
            return static_cast<const HistoryChart*>(widget())->describe();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* chartAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String(HistoryChart::staticMetaObject.className()) && object && object->isWidgetType())
        return new ChartAccessible(static_cast<HistoryChart*>(object));
    return nullptr;
}

constexpr double kLineWidth = 2;

QList<QLineF> segmentsThrough(const QList<QPointF>& vertices)
{
    QList<QLineF> segments;
    segments.reserve(std::max<qsizetype>(0, vertices.size() - 1));
    for (qsizetype i = 1; i < vertices.size(); ++i)
        segments.append(QLineF(vertices.at(i - 1), vertices.at(i)));
    return segments;
}

// The device pixels under an opaque pixel of a dot (copies of one image at these top left
// corners), a bit each.
class DotCover {
public:
    DotCover(const QImage& dot, const QList<QPoint>& corners)
    {
        // A row of a dot in one word: a wider one (beyond six device pixels a unit) covers
        // nothing here.
        if (corners.isEmpty() || dot.isNull() || dot.width() > 64)
            return;
        std::vector<quint64> opaque(size_t(dot.height()), 0);
        for (int y = 0; y < dot.height(); ++y) {
            for (int x = 0; x < dot.width(); ++x) {
                if (qAlpha(dot.pixel(x, y)) == 255)
                    opaque[size_t(y)] |= quint64(1) << x;
            }
        }
        int left = INT_MAX;
        int top = INT_MAX;
        int right = INT_MIN;
        int bottom = INT_MIN;
        for (const QPoint& corner : corners) {
            left = std::min(left, corner.x());
            top = std::min(top, corner.y());
            right = std::max(right, corner.x() + dot.width() - 1);
            bottom = std::max(bottom, corner.y() + dot.height() - 1);
        }
        m_area = QRect(QPoint(left, top), QPoint(right, bottom));
        m_words = (m_area.width() + 63) / 64;
        m_bits.assign(size_t(m_words) * size_t(m_area.height()), 0);
        for (const QPoint& corner : corners) {
            const int x = corner.x() - m_area.left();
            const int word = x / 64;
            const int shift = x % 64;
            quint64* row = &m_bits[size_t(corner.y() - m_area.top()) * size_t(m_words)];
            for (const quint64 mask : opaque) {
                row[word] |= mask << shift;
                if (shift > 0 && word + 1 < m_words)
                    row[word + 1] |= mask >> (64 - shift);
                row += m_words;
            }
        }
    }

    bool isEmpty() const { return m_bits.empty(); }

    // Whether every pixel of the rectangle is covered.
    bool covers(const QRect& pixels) const
    {
        if (isEmpty() || !m_area.contains(pixels))
            return false;
        const int left = pixels.left() - m_area.left();
        const int right = pixels.right() - m_area.left();
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            const quint64* row = &m_bits[size_t(y - m_area.top()) * size_t(m_words)];
            for (int word = left / 64; word <= right / 64; ++word) {
                const int from = std::max(left - word * 64, 0);
                const int to = std::min(right - word * 64, 63);
                const quint64 ones = to - from == 63 ? ~quint64(0) : (quint64(1) << (to - from + 1)) - 1;
                if ((row[word] & (ones << from)) != (ones << from))
                    return false;
            }
        }
        return true;
    }

private:
    QRect m_area;
    int m_words = 0;
    std::vector<quint64> m_bits;
};

} // namespace

HistoryChart::HistoryChart(QWidget* parent)
    : QWidget(parent)
{
    static const bool accessible = [] {
        QAccessible::installFactory(&chartAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAccessibleName(QStringLiteral("Diagramm"));
}

void HistoryChart::setData(const QList<ChartPoint>& points, const EntryRange& range)
{
    m_points = points;
    m_range = range;
    descriptionMayHaveChanged();
    update();
}

void HistoryChart::setTarget(const std::optional<TargetRange>& target)
{
    m_target = target && target->hasBounds() ? target : std::nullopt;
    descriptionMayHaveChanged();
    update();
}

QRectF HistoryChart::targetBand() const
{
    return targetBand(frame());
}

QRectF HistoryChart::targetBand(const Frame& f) const
{
    if (!m_target)
        return {};
    const double top = m_target->high ? position({ 0, *m_target->high, {} }, f).y() : f.plot.top();
    const double bottom = m_target->low ? position({ 0, *m_target->low, {} }, f).y() : f.plot.bottom();
    // A bound beyond the test's range reaches no further than the plot.
    const QRectF band(QPointF(f.plot.left(), std::max(top, f.plot.top())),
        QPointF(f.plot.right(), std::min(bottom, f.plot.bottom())));
    return band.height() >= 0 ? band : QRectF();
}

void HistoryChart::setCare(const QList<CarePlace>& places)
{
    m_care = places;
    descriptionMayHaveChanged();
    update();
}

void HistoryChart::setTrendLine(const QList<QPointF>& line)
{
    m_trend = line;
    update();
}

QList<double> HistoryChart::careMarkPositions() const
{
    return careMarkPositions(frame());
}

QList<double> HistoryChart::careMarkPositions(const Frame& f) const
{
    QList<double> positions;
    if (m_points.isEmpty())
        return positions;
    for (const CarePlace& place : m_care) {
        if (place.x)
            positions.append(position({ *place.x, m_range.low, {} }, f).x());
    }
    return positions;
}

QString HistoryChart::careToolTip(const CarePlace& place)
{
    const QString amount = place.event.amount.trimmed();
    return place.event.kind + (amount.isEmpty() ? QString() : QStringLiteral(": ") + amount) + QStringLiteral(" am ")
        + careDate(place);
}

QString HistoryChart::careToolTipAt(const QPointF& at) const
{
    const Frame f = frame();
    if (at.y() < f.plot.top() || at.y() > f.plot.bottom())
        return {};
    const QList<double> positions = careMarkPositions(f);
    const CarePlace* nearest = nullptr;
    double distance = kCareHit;
    qsizetype drawn = 0;
    for (const CarePlace& place : m_care) {
        if (!place.x)
            continue;
        const double d = std::abs(positions.at(drawn++) - at.x());
        if (d <= distance) {
            distance = d;
            nearest = &place;
        }
    }
    return nearest ? careToolTip(*nearest) : QString();
}

bool HistoryChart::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString text = careToolTipAt(help->pos());
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), text, this);
        }
        return true;
    }
    return QWidget::event(event);
}

void HistoryChart::setTimeAxis(bool on)
{
    m_timeAxis = on;
    update();
}

void HistoryChart::setEmptyText(const QString& text)
{
    m_emptyText = text;
    descriptionMayHaveChanged();
    update();
}

QList<HistoryChart::AxisLabel> HistoryChart::dateLabels() const
{
    return dateLabels(frame());
}

QList<HistoryChart::AxisLabel> HistoryChart::dateLabels(const Frame& f) const
{
    QList<AxisLabel> labels;
    if (!m_timeAxis) {
        const qsizetype n = m_points.size();
        // The saves stand equally far apart; every `stride`-th keeps its date.
        const double pxPerSave = n > 1 ? f.plot.width() / double(n - 1) : kMinLabelGap;
        const qsizetype stride = std::max<qsizetype>(1, qsizetype(std::ceil((kMinLabelGap - 0.5) / pxPerSave)));
        for (qsizetype i = 0; i < n; i += stride)
            labels.append({ m_points.at(i).x, m_points.at(i).label() });
        if (n > 1 && (n - 1) % stride != 0) {
            // The last date takes the place of the one before it when that stands too close.
            if (labels.size() > 1 && double((n - 1) % stride) * pxPerSave < kMinLabelGap - 0.5)
                labels.removeLast();
            labels.append({ m_points.last().x, m_points.last().label() });
        }
        return labels;
    }
    if (m_points.isEmpty())
        return labels;
    const double pxPerDay = f.plot.width() / std::max(1e-9, f.xLast - f.xFirst);
    DateStep step = kDateSteps[std::size(kDateSteps) - 1];
    for (const DateStep& candidate : kDateSteps) {
        if (candidate.approxDays() * pxPerDay >= kMinLabelGap) {
            step = candidate;
            break;
        }
    }
    const QDate first = ChartData::dateOf(f.xFirst);
    const QDate last = ChartData::dateOf(f.xLast);
    QDate date = first;
    if (step.months > 0) {
        // The first of a month, on months that are a multiple of the step (years: January).
        date = QDate(first.year(), first.month(), 1);
        if (date < first)
            date = date.addMonths(1);
        const int monthIndex = date.year() * 12 + date.month() - 1;
        const int rest = monthIndex % step.months;
        if (rest != 0)
            date = date.addMonths(step.months - rest);
    }
    double lastPx = -1e9;
    while (date.isValid() && date <= last) {
        const double x = double(date.toJulianDay());
        const double px = position({ x, m_range.low, {} }, f).x();
        // Months differ in length; never let two dates come closer than the gap.
        if (px - lastPx >= kMinLabelGap - 0.5) {
            labels.append({ x, date.toString(QStringLiteral("dd.MM.yyyy")) });
            lastPx = px;
        }
        date = step.months > 0 ? date.addMonths(step.months) : date.addDays(step.days);
    }
    return labels;
}

void HistoryChart::descriptionMayHaveChanged()
{
    // Assistive technology is told of a new text, as a label's is (Qt does not announce a
    // changed description by itself); without any listening, nothing is built.
    if (!QAccessible::isActive()) {
        m_announced.reset();
        return;
    }
    QString text = describe();
    if (m_announced == text)
        return;
    m_announced = std::move(text);
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

QString HistoryChart::describe() const
{
    if (m_points.isEmpty()) {
        return m_emptyText.isEmpty() ? QStringLiteral("Keine Messwerte") : m_emptyText;
    }
    QString text;
    if (m_points.size() > kDescribedPoints) {
        // Years of saves read one by one are no longer something one can listen to.
        const auto [lowest, highest] = std::minmax_element(
            m_points.cbegin(), m_points.cend(), [](const ChartPoint& a, const ChartPoint& b) { return a.y < b.y; });
        text = QStringLiteral("%1 Werte vom %2 bis %3; niedrigster %4, höchster %5, neuester %6.")
                   .arg(QString::number(m_points.size()), m_points.first().label(), m_points.last().label(),
                       formatDecimalComma(lowest->y, 2), formatDecimalComma(highest->y, 2),
                       formatDecimalComma(m_points.last().y, 2));
        if (m_target)
            text += u' ' + TargetRanges::rangeText(*m_target) + u'.';
        if (!m_care.isEmpty())
            text += QStringLiteral(" Pflege: ") + careList();
        return text;
    }
    QStringList parts;
    for (const ChartPoint& p : m_points) {
        QString part = p.label() + QStringLiteral(": ") + QString::number(p.y, 'f', 2);
        if (p.y < m_range.low) {
            part += QStringLiteral(" (unter dem Bereich)");
        } else if (p.y > m_range.high) {
            part += QStringLiteral(" (über dem Bereich)");
        } else if (p.y == m_range.low || p.y == m_range.high) {
            part += QStringLiteral(" (an der Bereichsgrenze)");
        }
        parts << part;
    }
    text = QStringLiteral("Bereich %1 bis %2. ").arg(QString::number(m_range.low), QString::number(m_range.high));
    if (m_target)
        text += TargetRanges::rangeText(*m_target) + QStringLiteral(". ");
    text += parts.join(QStringLiteral("; "));
    if (!m_care.isEmpty())
        text += QStringLiteral(". Pflege: ") + careList();
    return text;
}

QString HistoryChart::careList() const
{
    QString care;
    care.reserve(m_care.size() * 32);
    for (const CarePlace& place : m_care) {
        if (&place != &m_care.first())
            care += QStringLiteral("; ");
        care += careDate(place);
        care += u' ';
        care += place.event.kind;
        const QStringView amount = QStringView(place.event.amount).trimmed();
        if (!amount.isEmpty()) {
            care += u' ';
            care += amount;
        }
    }
    return care;
}

HistoryChart::Frame HistoryChart::frame() const
{
    Frame f;
    const double left = kLeftPad + kLabelRoom;
    const double right = std::max(left + 1, width() - kRightRoom);
    const double top = kTopRoom;
    const double bottom = std::max(top + 1, height() - double(kLabelRoom) - kDotRadius);

    double low = m_range.low;
    double high = m_range.high;
    for (const ChartPoint& p : m_points) {
        low = std::min(low, p.y);
        high = std::max(high, p.y);
    }
    const double span = m_range.high - m_range.low;
    if (!(span > 0) || !std::isfinite(high - low)) {
        f.plot = QRectF(QPointF(left, top), QPointF(right, bottom));
    } else {
        const double scale = (bottom - top) / (high - low);
        const double plotTop = top + (high - m_range.high) * scale;
        f.plot = QRectF(left, plotTop, right - left, span * scale);
    }
    if (!m_points.isEmpty()) {
        f.xFirst = m_points.first().x;
        f.xLast = m_points.last().x;
        if (m_timeAxis) {
            // Whole days, so that the dates under the plot stand where their day begins.
            f.xFirst = std::floor(f.xFirst);
            f.xLast = std::max(f.xFirst + 1, std::ceil(f.xLast));
        }
    }
    return f;
}

QRectF HistoryChart::plotArea() const
{
    return frame().plot;
}

QPointF HistoryChart::position(const ChartPoint& point) const
{
    return position(point, frame());
}

QPointF HistoryChart::position(const ChartPoint& point, const Frame& f) const
{
    const double xSpan = f.xLast - f.xFirst;
    const double x = xSpan > 0 ? f.plot.left() + (point.x - f.xFirst) / xSpan * f.plot.width() : f.plot.center().x();
    const double ySpan = m_range.high - m_range.low;
    const double y = ySpan > 0 ? f.plot.bottom() - (point.y - m_range.low) / ySpan * f.plot.height() : f.plot.bottom();
    return { x, y };
}

QColor HistoryChart::dotFill(const ChartPoint& point) const
{
    return point.y <= m_range.low || point.y >= m_range.high ? quellmolchTheme.chartOutside : quellmolchTheme.chartLine;
}

QList<double> HistoryChart::valueTicks() const
{
    const double span = m_range.high - m_range.low;
    if (!(span > 0))
        return { m_range.low };
    const int wanted = std::clamp(int(plotArea().height() / 50), 2, 10);
    const double step = niceStep(span, wanted);
    QList<double> ticks { m_range.low };
    for (double v = std::ceil(m_range.low / step) * step; v < m_range.high - step / 4; v += step) {
        if (v > m_range.low + step / 4)
            ticks.append(v);
    }
    ticks.append(m_range.high);
    return ticks;
}

void HistoryChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Frame f = frame();
    const QRectF plot = f.plot;
    QFont labelFont = font();
    labelFont.setPixelSize(kLabelPx);
    painter.setFont(labelFont);
    const QColor& grid = quellmolchTheme.chartGrid;
    const QColor& border = quellmolchTheme.chartBorder;
    const QColor& text = quellmolchTheme.chartText;

    // The target beneath everything that shows values.
    const QRectF band = targetBand(f);
    if (!band.isNull())
        painter.fillRect(band, quellmolchTheme.chartTargetBand);

    // Grid and value labels.
    for (double value : valueTicks()) {
        const double y = position({ 0, value, {} }, f).y();
        painter.setPen(QPen(grid, 1));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(text);
        const QRectF box(kLeftPad - 4, y - 8, kLabelRoom - 2, 16);
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, QString::number(value, 'f', 2));
    }
    const QList<AxisLabel> dates = dateLabels(f);
    QList<QLineF> gridLines;
    gridLines.reserve(dates.size());
    for (const AxisLabel& label : dates) {
        const double x = position({ label.x, m_range.low, {} }, f).x();
        gridLines.append(QLineF(QPointF(x, plot.top()), QPointF(x, plot.bottom())));
    }
    painter.setPen(QPen(grid, 1));
    painter.drawLines(gridLines);
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);
    if (m_target) {
        painter.setPen(QPen(quellmolchTheme.chartTargetLine, 1));
        for (const std::optional<double>& bound : { m_target->low, m_target->high }) {
            const double y = bound ? position({ 0, *bound, {} }, f).y() : 0;
            if (bound && y >= plot.top() && y <= plot.bottom())
                painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        }
    }

    // Dates under the plot, turned a quarter of a half turn about their centre.
    painter.setPen(text);
    const QFontMetricsF metrics(labelFont);
    // One turn for all of them: each label's centre is turned back into the turned coordinates.
    painter.save();
    painter.rotate(-45);
    const QTransform back = QTransform().rotate(45);
    for (const AxisLabel& label : dates) {
        const QPointF centre
            = back.map(QPointF(position({ label.x, m_range.low, {} }, f).x(), plot.bottom() + kLabelRoom / 2.0));
        const double w = metrics.horizontalAdvance(label.text) + 2;
        painter.drawText(
            QRectF(centre.x() - w / 2, centre.y() - kLabelPx, w, 2 * kLabelPx), Qt::AlignCenter, label.text);
    }
    painter.restore();

    if (m_points.isEmpty() && !m_emptyText.isEmpty()) {
        QFont emptyFont = font();
        emptyFont.setPixelSize(16);
        painter.setFont(emptyFont);
        painter.setPen(text);
        painter.drawText(plot, Qt::AlignCenter | Qt::TextWordWrap, m_emptyText);
        return;
    }

    // The care beneath the values, over the band.
    paintCare(painter, f);

    // The line, then the dots over it. Years of saves crowd their dots so that they hide much
    // of the line: what of it they hide is not drawn.
    QList<QPointF> at;
    at.reserve(m_points.size());
    for (const ChartPoint& p : std::as_const(m_points))
        at.append(position(p, f));
    const double ratio = painter.device()->devicePixelRatioF();
    const double columns = std::floor(plot.width() * ratio);
    const QList<QPointF> vertices = lineVertices(at, columns, ratio);
    const QTransform toDevice = painter.deviceTransform();
    const PlacedDots dots = placeDots(at, toDevice);
    if (dots.copied && double(at.size()) > columns)
        paintSegments(painter, visibleSegments(vertices, dots.sprites[0].image, dots.corners, toDevice));
    else
        paintLine(painter, vertices);
    if (m_trend.size() > 1) {
        QPolygonF trend;
        trend.reserve(m_trend.size());
        for (const QPointF& p : std::as_const(m_trend))
            trend << position({ p.x(), p.y(), {} }, f);
        painter.setPen(QPen(quellmolchTheme.chartTrend, 2, Qt::DashLine, Qt::FlatCap, Qt::RoundJoin));
        painter.drawPolyline(trend);
    }
    paintDots(painter, at, dots);
}

// Years of saves are thousands of dots: each is a copy of one dot drawn once per fill, its
// centre on the device pixel corner nearest to the point's place, instead of an ellipse
// rasterized anew. A dot on the device pixel of the dot just drawn, in its colour, would paint
// the same pixels again.
HistoryChart::PlacedDots HistoryChart::placeDots(const QList<QPointF>& at, const QTransform& toDevice) const
{
    PlacedDots dots;
    const double ratio = toDevice.m11();
    dots.copied = toDevice.type() <= QTransform::TxScale && ratio > 0 && toDevice.m22() == ratio;
    if (dots.copied) {
        dots.sprites[0] = dotSprite(quellmolchTheme.chartLine, ratio);
        dots.sprites[1] = dotSprite(quellmolchTheme.chartOutside, ratio);
    }
    dots.points.reserve(m_points.size());
    dots.corners.reserve(m_points.size());
    dots.fills.reserve(m_points.size());
    QPoint lastPixel(INT_MIN, INT_MIN);
    QRgb lastFill = 0;
    for (qsizetype i = 0; i < m_points.size(); ++i) {
        const QColor fill = dotFill(m_points.at(i));
        const QPoint pixel = toDevice.map(at.at(i)).toPoint();
        if (i > 0 && pixel == lastPixel && fill.rgba() == lastFill)
            continue;
        lastPixel = pixel;
        lastFill = fill.rgba();
        const quint8 sprite = fill == quellmolchTheme.chartLine ? 0 : 1;
        dots.points.append(i);
        dots.corners.append(pixel - dots.sprites[sprite].centre);
        dots.fills.append(sprite);
    }
    return dots;
}

void HistoryChart::paintDots(QPainter& painter, const QList<QPointF>& at, const PlacedDots& dots) const
{
    painter.save();
    if (dots.copied) {
        // In device pixels, so that a dot is copied pixel for pixel, not resampled.
        painter.setWorldTransform(painter.deviceTransform().inverted() * painter.worldTransform());
        for (qsizetype i = 0; i < dots.corners.size(); ++i)
            painter.drawImage(dots.corners.at(i), dots.sprites[dots.fills.at(i)].image);
    } else {
        painter.setPen(QPen(quellmolchTheme.chartRing, 1));
        for (const qsizetype i : dots.points) {
            painter.setBrush(dotFill(m_points.at(i)));
            painter.drawEllipse(at.at(i), kDotRadius, kDotRadius);
        }
    }
    painter.restore();
}

HistoryChart::DotSprite HistoryChart::dotSprite(const QColor& fill, double ratio)
{
    // The ring's outer half and a pixel of edge beyond the radius.
    const int half = int(std::ceil((kDotRadius + 0.5) * ratio)) + 1;
    DotSprite dot { QImage(2 * half, 2 * half, QImage::Format_ARGB32_Premultiplied), QPoint(half, half) };
    dot.image.fill(Qt::transparent);
    QPainter painter(&dot.image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(ratio, ratio);
    painter.setPen(QPen(quellmolchTheme.chartRing, 1));
    painter.setBrush(fill);
    painter.drawEllipse(QPointF(half / ratio, half / ratio), kDotRadius, kDotRadius);
    return dot;
}

// Within one pixel column the line between its first and last point covers no more than what
// lies between the column's lowest and highest point, and the segments into the neighbouring
// columns start at its first and end at its last: those four points draw what all of them draw.
QList<QPointF> HistoryChart::lineVertices(const QList<QPointF>& at, double columns, double ratio)
{
    if (double(at.size()) <= columns)
        return at;
    QList<QPointF> vertices;
    vertices.reserve(qsizetype(4 * columns) + 8);
    qsizetype begin = 0;
    while (begin < at.size()) {
        const double column = std::floor(at.at(begin).x() * ratio);
        qsizetype end = begin + 1;
        qsizetype lowest = begin;
        qsizetype highest = begin;
        while (end < at.size() && std::floor(at.at(end).x() * ratio) == column) {
            if (at.at(end).y() < at.at(lowest).y())
                lowest = end;
            if (at.at(end).y() > at.at(highest).y())
                highest = end;
            ++end;
        }
        qsizetype kept[] = { begin, lowest, highest, end - 1 };
        std::sort(std::begin(kept), std::end(kept));
        for (qsizetype k = 0; k < 4; ++k) {
            if (k == 0 || kept[k] != kept[k - 1])
                vertices.append(at.at(kept[k]));
        }
        begin = end;
    }
    return vertices;
}

// Segment by segment: in an opaque colour that looks exactly like one path with round joins, but
// years of saves squeezed into a few hundred pixels make one path a self-overlapping outline that
// takes seconds to fill. Flat ends, as every end lies under a dot far wider than the line; round
// ones would send each segment through the painter's slow general outline instead of its line
// rasterizer.
void HistoryChart::paintLine(QPainter& painter, const QList<QPointF>& vertices)
{
    paintSegments(painter, segmentsThrough(vertices));
}

void HistoryChart::paintSegments(QPainter& painter, const QList<QLineF>& segments)
{
    if (segments.isEmpty())
        return;
    painter.setPen(QPen(quellmolchTheme.chartLine, kLineWidth, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawLines(segments);
}

// An opaque pixel of a dot shows the dot whatever was painted there before, and the dots come
// last: a segment that lies under such pixels alone would be drawn for nothing.
QList<QLineF> HistoryChart::visibleSegments(
    const QList<QPointF>& vertices, const QImage& dot, const QList<QPoint>& corners, const QTransform& toDevice)
{
    QList<QLineF> segments = segmentsThrough(vertices);
    const DotCover cover(dot, corners);
    if (cover.isEmpty())
        return segments;
    // The pen's half and a pixel: all that the rasterizer touches of a segment with flat ends,
    // with half a pixel to spare.
    const double reach = kLineWidth * toDevice.m11() / 2 + 0.5;
    segments.removeIf([&](const QLineF& segment) {
        const QLineF device = toDevice.map(segment);
        return cover.covers(QRect(QPoint(int(std::floor(std::min(device.x1(), device.x2()) - reach)),
                                      int(std::floor(std::min(device.y1(), device.y2()) - reach))),
            QPoint(int(std::floor(std::max(device.x1(), device.x2()) + reach)),
                int(std::floor(std::max(device.y1(), device.y2()) + reach)))));
    });
    return segments;
}

void HistoryChart::paintCare(QPainter& painter, const Frame& f) const
{
    const QList<double> positions = careMarkPositions(f);
    if (positions.isEmpty())
        return;
    painter.save();
    QFont letterFont = font();
    letterFont.setPixelSize(kLabelPx);
    letterFont.setBold(true);
    painter.setFont(letterFont);
    const double letterHeight = QFontMetricsF(letterFont).height();
    // Years of care crowd several events onto one pixel column: one on the column of the one
    // before it, with its letter, would paint the same pixels again. The lines stand below the
    // letters, so that they can go first, in one call.
    const double ratio = painter.device()->devicePixelRatioF();
    QList<QLineF> lines;
    struct Letter {
        double x;
        QString text;
    };
    QList<Letter> letters;
    int lastColumn = INT_MIN;
    QStringView lastLetter;
    qsizetype drawn = 0;
    // Years of care (a water change a week, fertiliser every other day) would cover the whole
    // plot in lines: then each event is a short tick at the plot's top edge, leaving the values
    // readable; "Zeitraum" shows fewer of them as lines again, and the description lists them.
    const bool crowded = double(positions.size()) * kCrowdedCareGap > f.plot.width();
    for (const CarePlace& place : m_care) {
        if (!place.x)
            continue;
        const double x = positions.at(drawn++);
        // The letter stays inside the plot, at its top edge: above it lie the dots of values
        // beyond the range.
        const QStringView letter = QStringView(place.event.kind).trimmed().left(1);
        const int column = qRound(x * ratio);
        if (column == lastColumn && letter == lastLetter)
            continue;
        lastColumn = column;
        lastLetter = letter;
        if (crowded) {
            lines.append(QLineF(QPointF(x, f.plot.top()), QPointF(x, f.plot.top() + kCareTick)));
            continue;
        }
        const double lineTop = letter.isEmpty() ? f.plot.top() : f.plot.top() + letterHeight;
        lines.append(QLineF(QPointF(x, lineTop), QPointF(x, f.plot.bottom())));
        if (!letter.isEmpty())
            letters.append({ x, letter.toString() });
    }
    // One sharp pixel wide, so that a thin line stays thin.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(quellmolchTheme.chartCareMark, 1));
    painter.drawLines(lines);
    // Laid out once for each letter: laying out each text anew costs more than drawing it.
    painter.setPen(quellmolchTheme.chartCareLetter);
    QHash<QString, QStaticText> laidOut;
    for (const Letter& letter : std::as_const(letters)) {
        QStaticText& text = laidOut[letter.text];
        if (text.text().isEmpty()) {
            text.setTextFormat(Qt::PlainText);
            text.setText(letter.text);
            text.prepare(QTransform(), letterFont);
        }
        painter.drawStaticText(QPointF(letter.x - text.size().width() / 2, f.plot.top()), text);
    }
    painter.restore();
}

} // namespace qm
