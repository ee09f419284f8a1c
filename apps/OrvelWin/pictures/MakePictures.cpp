// Draws the window program's pictures into the folder given as the only argument:
//   varno.gif    the logo of the main window (200 x 290, a GIF of 256 colours)
//   orvelwin.png the program's icon (128 x 128)
// The logo shows the program's scene: the sun over a flat sea, and under water a disk
// target watched by a row of sensors at increasing distances along the line of sight.
// Run through the build:  cmake --build build --target orvelwin_pictures

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>

#include "shared/ui/pictures/GifWriter.h"
#include "shared/ui/pictures/RoundedCard.h"

namespace {

void drawScene(QPainter& p, const QRectF& area, double seaLevel, bool withSensors) {
  const double w = area.width();
  const double h = area.height();
  const double sea = area.top() + seaLevel * h;

  // Flat colours (sky, and the water in bands darkening with depth) keep the picture
  // within the 256 colours of a GIF.
  p.fillRect(QRectF(area.left(), area.top(), w, sea - area.top()), QColor(156, 208, 242));
  const QColor shallow(44, 136, 180);
  const QColor deep(10, 38, 82);
  const int bands = 5;
  const double bandHeight = (area.bottom() - sea) / bands;
  for (int k = 0; k < bands; ++k) {
    const double t = static_cast<double>(k) / (bands - 1);
    const QColor colour(static_cast<int>(shallow.red() + t * (deep.red() - shallow.red())),
                        static_cast<int>(shallow.green() + t * (deep.green() - shallow.green())),
                        static_cast<int>(shallow.blue() + t * (deep.blue() - shallow.blue())));
    p.fillRect(QRectF(area.left(), sea + k * bandHeight, w, bandHeight + 1), colour);
  }

  // The sun, and shafts of direct light entering the water.
  const QPointF sun(area.left() + 0.78 * w, area.top() + 0.45 * (sea - area.top()));
  const double sunRadius = 0.075 * w;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 236, 160));
  p.drawEllipse(sun, sunRadius * 1.55, sunRadius * 1.55);
  p.setBrush(QColor(255, 200, 40));
  p.drawEllipse(sun, sunRadius, sunRadius);
  p.setPen(QPen(QColor(255, 240, 170, 60), 0.035 * w, Qt::SolidLine, Qt::FlatCap));
  for (int k = 0; k < 3; ++k) {
    const double x0 = sun.x() - 0.30 * w + k * 0.14 * w;
    p.drawLine(QPointF(x0, sea + 1), QPointF(x0 - 0.22 * w, area.bottom()));
  }

  // A gentle swell on the surface.
  QPainterPath surface;
  surface.moveTo(area.left(), sea);
  const int waves = 5;
  for (int k = 0; k < waves; ++k) {
    const double x = area.left() + k * w / waves;
    surface.quadTo(x + w / waves / 4, sea - 0.012 * h, x + w / waves / 2, sea);
    surface.quadTo(x + 3 * w / waves / 4, sea + 0.012 * h, x + w / waves, sea);
  }
  p.setPen(QPen(QColor(240, 250, 255), 0.014 * w));
  p.setBrush(Qt::NoBrush);
  p.drawPath(surface);

  // The disk target, tilted towards the viewer, and its line of sight.
  const QPointF target(area.left() + 0.24 * w, sea + 0.36 * (area.bottom() - sea));
  const QPointF far(area.left() + 0.92 * w, sea + 0.62 * (area.bottom() - sea));
  if (withSensors) {
    p.setPen(QPen(QColor(235, 245, 255), 0.008 * w, Qt::DashLine));
    p.drawLine(target, far);
  }
  p.setPen(QPen(QColor(20, 20, 20), 0.012 * w));
  p.setBrush(QColor(250, 250, 245));
  p.save();
  p.translate(target);
  p.rotate(-12);
  p.drawEllipse(QPointF(0, 0), 0.11 * w, 0.045 * w);
  p.restore();

  if (withSensors) {
    const int sensors = 5;
    for (int k = 1; k <= sensors; ++k) {
      const double t = static_cast<double>(k) / sensors;
      const QPointF at = target + t * (far - target);
      const double r = 0.026 * w;
      p.setPen(QPen(QColor(10, 30, 60), 0.007 * w));
      p.setBrush(QColor(255, 196, 40));
      p.drawEllipse(at, r, r);
    }
  }
}

QImage drawLogo() {
  const int w = 200;
  const int h = 290;
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(QColor(212, 212, 212));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);

  const QRectF card(6, 6, w - 12, 196);
  sharedui::drawRoundedCard(p, card, 10, QPen(QColor(30, 50, 80), 2),
                            [&card](QPainter& inside) { drawScene(inside, card, 0.34, true); });

  QFont title(QStringLiteral("DejaVu Sans"));
  title.setPixelSize(38);
  title.setBold(true);
  title.setLetterSpacing(QFont::AbsoluteSpacing, 5);
  p.setFont(title);
  p.setPen(QColor(14, 44, 90));
  p.drawText(QRectF(0, 208, w, 46), Qt::AlignCenter, QStringLiteral("ORVEL"));

  QFont subtitle(QStringLiteral("DejaVu Sans"));
  subtitle.setPixelSize(12);
  p.setFont(subtitle);
  p.setPen(QColor(40, 60, 90));
  p.drawText(QRectF(0, 252, w, 18), Qt::AlignCenter, QStringLiteral("underwater visibility"));
  p.drawText(QRectF(0, 268, w, 18), Qt::AlignCenter, QStringLiteral("Monte Carlo simulator"));
  p.end();
  return image;
}

QImage drawIcon() {
  const int size = 128;
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF card(4, 4, size - 8, size - 8);
  sharedui::drawRoundedCard(p, card, 22, QPen(QColor(20, 40, 70), 3),
                            [&card](QPainter& inside) { drawScene(inside, card, 0.32, true); });
  p.end();
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  sharedui::GifOptions logo;
  logo.reportName = "logo";
  if (!sharedui::writeGif(drawLogo(), folder + QStringLiteral("/varno.gif"), logo)) {
    std::fprintf(stderr, "cannot write varno.gif correctly\n");
    return 1;
  }
  if (!drawIcon().save(folder + QStringLiteral("/orvelwin.png"), "PNG")) {
    std::fprintf(stderr, "cannot write orvelwin.png\n");
    return 1;
  }
  return 0;
}
