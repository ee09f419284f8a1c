// The plot of a w0 sweep: K and beta against w0 with error bars, its panels, axes and
// markers, and saving it as PNG or SVG.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "RecordingPrompts.h"
#include "pallix/ui/SweepPlotWindow.h"

namespace pallixui {
namespace {

pallix::SweepResult sweepOf(bool a, bool beta) {
  pallix::SweepResult sweep;
  sweep.c = 1.0;
  sweep.photons = 20000;
  sweep.hasA = a;
  sweep.hasBeta = beta;
  for (int i = 0; i < 5; ++i) {
    pallix::SweepPoint p;
    p.w0 = 0.1 + 0.2 * i;
    if (a) {
      p.K = {3.0 - 0.5 * i, 0.02 * (i + 1)};
      p.aCaptured = 1000;
    }
    if (beta) {
      p.beta = {1e-3 * (i + 1), 1e-4};
      p.betaCaptured = 500;
    }
    sweep.points.push_back(p);
  }
  return sweep;
}

TEST(SweepPlot, OnePanelPerSweptChannelKAboveBeta) {
  const struct {
    bool a, beta;
    std::vector<QString> captions;
  } cases[] = {
      {true, true, {QStringLiteral("K [1/m]"), QStringLiteral("beta [1/(m sr)]")}},
      {true, false, {QStringLiteral("K [1/m]")}},
      {false, true, {QStringLiteral("beta [1/(m sr)]")}},
  };
  // Each case lists the expected panel captions top to bottom, so the K panel comes first whenever
  // both channels are swept.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.captions.front().toStdString());
    // The layout gets a 440 x 400 area. Every panel must end within the 400 pixel height, and each
    // later panel must start below the bottom of the one before it.
    const SweepPlotLayout layout = layoutSweepPlot(sweepOf(c.a, c.beta), 440, 400);
    ASSERT_EQ(layout.panels.size(), c.captions.size());
    for (std::size_t i = 0; i < c.captions.size(); ++i) {
      EXPECT_EQ(layout.panels[i].caption, c.captions[i]);
      EXPECT_EQ(layout.panels[i].points.size(), 5u);
      EXPECT_LE(layout.panels[i].plot.bottom(), 400);
      if (i > 0) {
        EXPECT_GT(layout.panels[i].plot.top(), layout.panels[i - 1].plot.bottom());
      }
    }
    // The title shows c with one decimal and the photon count per point, both taken from the
    // sweep.
    EXPECT_EQ(layout.title.toStdString(), "c = 1.0 1/m,   N = 20000 photons per point");
  }
}

TEST(SweepPlot, MarkersAndErrorBarsFollowTheValues) {
  const pallix::SweepResult sweep = sweepOf(true, true);
  const SweepPlotLayout layout = layoutSweepPlot(sweep, 440, 400);
  ASSERT_EQ(layout.xTicks.size(), 5u);
  // There is one x tick per point, labelled with its w0 as QString::number with 'g' and 3 digits,
  // e.g. "0.3" for the second point.
  for (std::size_t j = 0; j < 5; ++j) EXPECT_EQ(layout.xTicks[j].label, QString::number(0.1 + 0.2 * j, 'g', 3));
  for (const auto& panel : layout.panels) {
    SCOPED_TRACE(panel.caption.toStdString());
    const QRect& r = panel.plot;
    // The axis: ticks inside the plot, in order, labelled with their values.
    ASSERT_GE(panel.yTicks.size(), 3u);
    // Values rise while pixels fall, because screen y grows downward.
    for (std::size_t t = 1; t < panel.yTicks.size(); ++t) {
      EXPECT_GT(panel.yTicks[t].value, panel.yTicks[t - 1].value);
      EXPECT_LT(panel.yTicks[t].pixel, panel.yTicks[t - 1].pixel) << "larger values higher up";
    }
    for (std::size_t j = 0; j < panel.points.size(); ++j) {
      const auto& p = panel.points[j];
      // Each marker sits exactly on the x pixel of its w0 tick, so markers line up across panels.
      EXPECT_DOUBLE_EQ(p.centre.x(), layout.xTicks[j].pixel) << "at its w0";
      EXPECT_TRUE(r.contains(p.centre.toPoint()));
      ASSERT_TRUE(p.barLow && p.barHigh);
      // The bar spans value - error to value + error, centred on the marker.
      EXPECT_NEAR((*p.barLow + *p.barHigh) / 2.0, p.centre.y(), 1e-9);
      EXPECT_GT(*p.barLow, *p.barHigh);
      EXPECT_GE(*p.barHigh, r.top());
      EXPECT_LE(*p.barLow, r.bottom() + 1e-9);
      EXPECT_FALSE(p.unreliable);
    }
    // Pixel distances are proportional to value differences.
    const auto& first = panel.points.front();
    const auto& last = panel.points.back();
    // This is pixels per unit value. For K the values are 3.0 and 1.0 and the first marker is
    // higher up, so both differences are negative and the scale is positive. The first bar should
    // then be 2 x 0.02 x scale pixels long.
    const double scale = (first.centre.y() - last.centre.y()) / (last.value - first.value);
    EXPECT_NEAR(*first.barLow - *first.barHigh, 2.0 * first.error * scale, 1e-6);
  }
  // K falls with w0, beta rises.
  EXPECT_GT(layout.panels[0].points.back().centre.y(), layout.panels[0].points.front().centre.y());
  EXPECT_LT(layout.panels[1].points.back().centre.y(), layout.panels[1].points.front().centre.y());
}

// Point 1 has a 40 % relative error and must be flagged unreliable. Point 3 has an infinite value,
// a NaN error and no captures; it must be dropped and counted as missing. Point 4 has a NaN error
// and is kept without a bar.
TEST(SweepPlot, UnreliableAndMissingPoints) {
  pallix::SweepResult sweep = sweepOf(true, false);
  sweep.points[1].K = {2.5, 1.0};  // 40 %
  sweep.points[3].K = {std::numeric_limits<double>::infinity(), std::nan("")};
  sweep.points[3].aCaptured = 0;
  sweep.points[4].K.error = std::nan("");
  const SweepPlotLayout layout = layoutSweepPlot(sweep, 440, 400);
  const auto& panel = layout.panels.at(0);
  EXPECT_EQ(panel.missing, 1);
  ASSERT_EQ(panel.points.size(), 4u);
  EXPECT_FALSE(panel.points[0].unreliable);
  EXPECT_TRUE(panel.points[1].unreliable);
  // With point 3 dropped, the panel's fourth marker is sweep point 4.
  EXPECT_DOUBLE_EQ(panel.points[3].w0, sweep.points[4].w0);
  EXPECT_FALSE(panel.points[3].barLow.has_value()) << "no bar without a known error";
  // The ticks must stay finite even though one value in the sweep is infinite.
  for (const auto& t : panel.yTicks) EXPECT_TRUE(std::isfinite(t.pixel));
}

TEST(SweepPlot, AWindowSavesItsPictureAsPngOrSvg) {
  RecordingPrompts prompts;
  SweepPlotWindow window(nullptr, prompts);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Batch run result"));
  EXPECT_TRUE(window.isEmpty());
  // The window is still empty, so saving must not open the save prompt.
  window.savePictureAs();
  EXPECT_TRUE(prompts.saveRequests.empty()) << "nothing to save yet";

  window.draw(sweepOf(true, true));
  window.show();
  EXPECT_FALSE(window.isEmpty());
  QTemporaryDir folder;
  // The PNG answer has no extension; the check below expects ".png" to be appended. The SVG answer
  // carries ".svg", which selects SVG output.
  const QString png = folder.filePath(QStringLiteral("sweep"));
  const QString svg = folder.filePath(QStringLiteral("sweep.svg"));
  // Each savePictureAs call takes the next answer in order. The empty string is the cancelled
  // prompt.
  prompts.saveAnswers = {QString(), png, svg};
  window.savePictureAs();  // cancelled
  EXPECT_TRUE(QDir(folder.path()).isEmpty());
  window.savePictureAs();
  window.savePictureAs();
  ASSERT_EQ(prompts.saveRequests.size(), 3u);
  EXPECT_EQ(prompts.saveRequests[0].title, QStringLiteral("Save  Graph"));
  EXPECT_EQ(prompts.saveRequests[0].presetName, QStringLiteral("*.png"));
  const QImage picture(png + QStringLiteral(".png"));
  ASSERT_FALSE(picture.isNull());
  // The saved PNG must have the window's size and equal renderPicture() pixel for pixel.
  EXPECT_EQ(picture.size(), window.size());
  EXPECT_EQ(picture, window.renderPicture());
  QFile file(svg);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  EXPECT_TRUE(text.contains("<svg"));
  EXPECT_TRUE(text.contains("</svg>"));
  EXPECT_TRUE(prompts.messages.empty());

  // A file that cannot be written: a message, and nothing left behind.
  const QString nowhere = folder.filePath(QStringLiteral("no/such/folder/sweep.png"));
  // The folder in this path does not exist. The save must report a message starting with the shown
  // text and leave no file behind.
  prompts.saveAnswers = {nowhere};
  window.savePictureAs();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_TRUE(prompts.messages[0].text.startsWith(QStringLiteral("The picture could not be saved: ")));
  EXPECT_FALSE(QFile::exists(nowhere));
}

}  // namespace
}  // namespace pallixui
