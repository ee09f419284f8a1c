/*
 * Lays out and draws a w0 sweep as one or two stacked panels, K when the sweep has the a channel
 * and beta when it has the beta channel, sharing one w0 axis. layoutSweepPlot does all the
 * arithmetic, producing a SweepPlotLayout of pixel positions, ticks and points that paint() only
 * strokes. The window keeps a copy of the last sweep and recomputes the layout at each paint from
 * the size it is given. The same paint() serves the screen, the rendered picture and the saved
 * file, and saving is reached through the context menu and the shared picture-saving hook.
 */
#include "pallix/ui/SweepPlotWindow.h"

#include <QContextMenuEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "pallix/ui/ResultText.h"
#include "pallix/ui/UserPrompts.h"
#include "shared/NumberText.h"
#include "shared/ui/Look.h"
#include "shared/ui/PictureSaving.h"

namespace pallixui {
namespace {

constexpr int kLeft = 70;    // plot's left edge
constexpr int kRight = 18;   // plot's right edge from the window's right edge
constexpr int kTop = 58;     // top of the first panel (below the title, the legend and its caption)
constexpr int kBottom = 44;  // last panel's bottom from the window's bottom edge
constexpr int kGap = 30;     // between two panels (room for the lower one's caption)
constexpr int kMarker = 7;   // side of a marker

QString number(double value) { return QString::fromStdString(numtext::formatS(value)); }

// About five ticks at whole multiples of 1, 2 or 5 times a power of ten within [lo, hi].
std::vector<double> niceTicks(double lo, double hi) {
  std::vector<double> ticks;
  const double range = hi - lo;
  // An empty, reversed or non-finite range yields no ticks; the negated test also catches NaN.
  if (!(range > 0.0) || !std::isfinite(range)) return ticks;
  const double raw = range / 5.0;
  // For lo 0 and hi 0.37: raw is 0.074 and power 0.01, and the first of 1, 2, 5, 10 times power
  // not below raw is 0.1, giving ticks 0, 0.1, 0.2, 0.3.
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  double step = power;
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    step = m * power;
    if (step >= raw) break;
  }
  // The tolerance of 1e-9 step keeps a tick that lies on hi despite rounding.
  for (double k = std::ceil(lo / step); k * step <= hi + 1e-9 * step; k += 1.0) {
    const double v = k * step;
    // Values within 1e-12 step of zero are snapped to 0, so the label shows no tiny rounding
    // residue.
    ticks.push_back(std::fabs(v) < 1e-12 * step ? 0.0 : v);
  }
  return ticks;
}

// The values of one panel, with the w0 and captured count of each point, index for index.
struct Series {
  QString caption;
  std::vector<double> w0;
  std::vector<Estimate> values;
  std::vector<std::int64_t> captured;
};

}  // namespace

SweepPlotLayout layoutSweepPlot(const pallix::SweepResult& sweep, int width, int height) {
  SweepPlotLayout layout;
  layout.title = QStringLiteral("c = %1 1/m,   N = %2 photons per point")
                     .arg(number(sweep.c), QString::fromStdString(numtext::formatI(sweep.photons)));
  std::vector<Series> series;
  if (sweep.hasA) {
    Series k{QStringLiteral("K [1/m]"), {}, {}, {}};
    for (const pallix::SweepPoint& p : sweep.points) {
      k.w0.push_back(p.w0);
      k.values.push_back(p.K);
      k.captured.push_back(p.aCaptured);
    }
    series.push_back(std::move(k));
  }
  if (sweep.hasBeta) {
    Series beta{QStringLiteral("beta [1/(m sr)]"), {}, {}, {}};
    for (const pallix::SweepPoint& p : sweep.points) {
      beta.w0.push_back(p.w0);
      beta.values.push_back(p.beta);
      beta.captured.push_back(p.betaCaptured);
    }
    series.push_back(std::move(beta));
  }
  // Without a channel or without points the layout holds only the title, and paint draws no panel.
  if (series.empty() || sweep.points.empty()) return layout;

  // The w0 axis: the swept values, half a step beyond the first and the last.
  double xLo = sweep.points.front().w0;
  double xHi = xLo;
  for (const pallix::SweepPoint& p : sweep.points) {
    xLo = std::min(xLo, p.w0);
    xHi = std::max(xHi, p.w0);
  }
  // With points at 0.5, 0.7 and 0.9 the mean step is 0.2 and the pad 0.1, so the axis runs
  // 0.4..1.0; a single point gets ±0.05.
  const double pad = sweep.points.size() > 1 ? (xHi - xLo) / static_cast<double>(sweep.points.size() - 1) / 2.0 : 0.05;
  xLo -= pad;
  xHi += pad;
  const int left = kLeft;
  const int right = width - kRight;
  const auto xPixel = [&](double w0) { return left + (w0 - xLo) / (xHi - xLo) * (right - left); };
  // Each swept w0 becomes an x tick at its own value; these ticks are not rounded.
  for (const pallix::SweepPoint& p : sweep.points) layout.xTicks.push_back({p.w0, xPixel(p.w0), number(p.w0)});

  const int panels = static_cast<int>(series.size());
  // The panels share the height left after the margins and gaps: a 500 pixel high window with two
  // panels gives (500 − 58 − 44 − 30) / 2 = 184 pixels each.
  const int panelHeight = (height - kTop - kBottom - (panels - 1) * kGap) / panels;
  for (int i = 0; i < panels; ++i) {
    const Series& s = series[static_cast<std::size_t>(i)];
    SweepPlotLayout::Panel panel;
    panel.caption = s.caption;
    panel.plot = QRect(left, kTop + i * (panelHeight + kGap), right - left, panelHeight);

    // The value axis: every finite value with its error bar, a little room around them.
    double lo = INFINITY;
    double hi = -INFINITY;
    for (const Estimate& e : s.values) {
      if (!std::isfinite(e.value)) continue;
      // A non-finite or non-positive error counts as zero, so the value itself still widens the
      // range.
      const double err = std::isfinite(e.error) && e.error > 0.0 ? e.error : 0.0;
      lo = std::min(lo, e.value - err);
      hi = std::max(hi, e.value + err);
    }
    // With no finite value, lo stays +inf and hi -inf, and the axis falls back to 0..1.
    if (!(lo <= hi)) {
      lo = 0.0;
      hi = 1.0;
    } else if (hi - lo <= 1e-12 * std::max(std::fabs(lo), std::fabs(hi))) {
      const double around = lo != 0.0 ? 0.1 * std::fabs(lo) : 1.0;
      lo -= around;
      hi += around;
    } else {
      // Otherwise 8 % of the range is added on each side: values 2..3 give an axis of 1.92..3.08.
      const double room = 0.08 * (hi - lo);
      lo -= room;
      hi += room;
    }
    const QRect& r = panel.plot;
    // Pixels grow downward, so lo maps to the panel's bottom and hi to its bottom minus its
    // height.
    const auto yPixel = [&](double v) { return r.bottom() - (v - lo) / (hi - lo) * r.height(); };
    for (double v : niceTicks(lo, hi)) panel.yTicks.push_back({v, yPixel(v), number(v)});

    for (std::size_t j = 0; j < s.values.size(); ++j) {
      const Estimate& e = s.values[j];
      // A non-finite value gets no point, only a count in missing, which the caption reports.
      if (!std::isfinite(e.value)) {
        ++panel.missing;
        continue;
      }
      SweepPlotLayout::Point point;
      point.w0 = s.w0[j];
      point.value = e.value;
      point.error = e.error;
      point.centre = QPointF(xPixel(s.w0[j]), yPixel(e.value));
      // Without a usable error the bar ends stay empty, and paint draws no bar.
      if (std::isfinite(e.error) && e.error > 0.0) {
        point.barLow = yPixel(e.value - e.error);
        point.barHigh = yPixel(e.value + e.error);
      }
      // Unreliability is decided by the same rules as the result fields, from the value and its
      // detector count.
      point.unreliable = unreliableReason(e, s.captured[j]).has_value();
      panel.points.push_back(point);
    }
    layout.panels.push_back(std::move(panel));
  }
  return layout;
}

SweepPlotWindow::SweepPlotWindow(QWidget* parent, UserPrompts& prompts)
    : QWidget(parent, Qt::Window), prompts_(prompts) {
  setWindowTitle(QStringLiteral("Batch run result"));
  resize(kClientWidth, kClientHeight);
  sharedui::paintWhite(this);
  sharedui::offerPictureSaving(this, [this] { savePictureAs(); });
}

void SweepPlotWindow::draw(const pallix::SweepResult& sweep) {
  // The sweep is stored so repaints and picture saving can redo the layout at any size.
  sweep_ = sweep;
  update();
}

SweepPlotLayout SweepPlotWindow::layout() const {
  // An empty layout when no sweep has been drawn.
  return sweep_ ? layoutSweepPlot(*sweep_, width(), height()) : SweepPlotLayout{};
}

void SweepPlotWindow::paint(QPainter& painter, int w, int h) const {
  if (!sweep_) return;
  const SweepPlotLayout layout = layoutSweepPlot(*sweep_, w, h);
  painter.setRenderHint(QPainter::Antialiasing);
  QFont font = painter.font();
  font.setPixelSize(11);
  painter.setFont(font);
  const QFontMetrics metrics(font);
  painter.setPen(Qt::black);
  painter.drawText(QRect(0, 4, w, 20), Qt::AlignCenter, QStringLiteral("w0 sweep:   ") + layout.title);

  // The panels alternate between these two colours, the first panel taking the first.
  const QColor colours[] = {QColor(0, 0, 139), QColor(0, 120, 40)};
  int index = 0;
  for (const SweepPlotLayout::Panel& panel : layout.panels) {
    const QColor colour = colours[index++ % 2];
    const QRect& r = panel.plot;
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
    for (const SweepPlotLayout::Tick& t : panel.yTicks) {
      const QPointF at(r.left(), t.pixel);
      painter.setPen(QPen(QColor(225, 225, 225), 1));
      painter.drawLine(QPointF(r.left() + 1, t.pixel), QPointF(r.right() - 1, t.pixel));
      painter.setPen(QPen(Qt::black, 1));
      painter.drawLine(at, at + QPointF(6, 0));
      painter.drawText(QRectF(0, t.pixel - 8, r.left() - 5, 16), Qt::AlignRight | Qt::AlignVCenter, t.label);
    }
    for (const SweepPlotLayout::Tick& t : layout.xTicks) {
      painter.drawLine(QPointF(t.pixel, r.bottom()), QPointF(t.pixel, r.bottom() - 6));
      // Only the bottom panel labels the x ticks; the panels above get tick marks only.
      if (&panel == &layout.panels.back()) {
        painter.drawText(QRectF(t.pixel - 30, r.bottom() + 3, 60, 16), Qt::AlignHCenter | Qt::AlignTop, t.label);
      }
    }
    painter.setPen(colour);
    QString caption = panel.caption;
    if (panel.missing > 0) caption += QStringLiteral("   (%1 without a value)").arg(panel.missing);
    // The caption sits just above the panel, in the room the gap or top margin leaves.
    painter.drawText(QPointF(r.left(), r.top() - metrics.descent() - 3), caption);

    // Error bars with short caps, then the markers: filled, or hollow when unreliable.
    painter.setPen(QPen(colour, 1));
    for (const SweepPlotLayout::Point& p : panel.points) {
      if (!p.barLow || !p.barHigh) continue;
      const double x = p.centre.x();
      // The bar ends are clamped into the panel, so a large error does not draw outside it.
      const double low = std::min(std::max(*p.barLow, double(r.top())), double(r.bottom()));
      const double high = std::min(std::max(*p.barHigh, double(r.top())), double(r.bottom()));
      painter.drawLine(QPointF(x, low), QPointF(x, high));
      painter.drawLine(QPointF(x - 3, low), QPointF(x + 3, low));
      painter.drawLine(QPointF(x - 3, high), QPointF(x + 3, high));
    }
    // Neighbouring points are joined in list order by a faint dashed line, which passes over
    // points that have no value.
    for (std::size_t j = 0; j + 1 < panel.points.size(); ++j) {
      QColor line = colour;
      line.setAlpha(110);
      painter.setPen(QPen(line, 1, Qt::DashLine));
      painter.drawLine(panel.points[j].centre, panel.points[j + 1].centre);
    }
    for (const SweepPlotLayout::Point& p : panel.points) {
      const QRectF marker(p.centre.x() - kMarker / 2.0, p.centre.y() - kMarker / 2.0, kMarker, kMarker);
      // Unreliable points are hollow with a red outline, matching the legend drawn at the top
      // right.
      if (p.unreliable) {
        painter.setPen(QPen(QColor(170, 0, 0), 1.5));
        painter.setBrush(Qt::white);
      } else {
        painter.setPen(QPen(colour, 1));
        painter.setBrush(colour);
      }
      painter.drawRect(marker);
    }
    painter.setBrush(Qt::NoBrush);
  }
  if (!layout.panels.empty()) {
    painter.setPen(Qt::black);
    const QRect& last = layout.panels.back().plot;
    painter.drawText(QRect(last.left(), last.bottom() + 18, last.width(), 18), Qt::AlignCenter,
                     QStringLiteral("single  scattering  albedo  w0"));
    // The legend appears only when at least one point is unreliable.
    bool anyUnreliable = false;
    for (const auto& panel : layout.panels) {
      for (const auto& p : panel.points) anyUnreliable = anyUnreliable || p.unreliable;
    }
    if (anyUnreliable) {
      painter.setPen(QColor(170, 0, 0));
      painter.drawText(QRect(0, 22, w - kRight, 14), Qt::AlignRight | Qt::AlignVCenter,
                       QStringLiteral("hollow:  unreliable (error above 20 % or no photon)"));
    }
  }
}

void SweepPlotWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paint(painter, width(), height());
}

void SweepPlotWindow::contextMenuEvent(QContextMenuEvent* event) {
  // The result of isEmpty() is passed to the shared menu along with the click position.
  if (sharedui::pictureMenuChosen(this, event->globalPos(), !isEmpty())) savePictureAs();
}

QImage SweepPlotWindow::renderPicture() const {
  // The picture uses the window's current size, so it matches what is on screen.
  return sharedui::renderPicture(size(), [this](QPainter& painter) { paint(painter, width(), height()); });
}

QString SweepPlotWindow::savePicture(const QString& path) const {
  return sharedui::savePicture(path, size(), windowTitle(),
                               [this](QPainter& painter) { paint(painter, width(), height()); });
}

void SweepPlotWindow::savePictureAs() {
  // Nothing is saved when isEmpty() holds; a cancelled file prompt, which gives an empty path,
  // also stops here.
  if (isEmpty()) return;
  const QString path =
      prompts_.saveFileName(this, QStringLiteral("Save  Graph"), QStringLiteral("."), QStringLiteral("*.png"));
  if (path.isEmpty()) return;
  const QString failure = savePicture(path);
  // savePicture returns an empty text on success and the failure otherwise, which is then shown to
  // the user.
  if (!failure.isEmpty())
    prompts_.message(this, QStringLiteral("Save  Graph"), QStringLiteral("The picture could not be saved: ") + failure);
}

}  // namespace pallixui
