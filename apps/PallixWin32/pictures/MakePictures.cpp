// Draws the instrument window program's pictures into the folder given as the only
// argument:
//   pallix.gif          the logo of the main window (300 x 130, a GIF of 256 colours)
//   images/setting.gif, images/phaseFunction.gif, images/aSensor.gif,
//   images/betaSensor.gif, images/run.gif, images/batchRun.gif, images/quit.gif
//                       the seven toolbar and menu pictures (24 x 24 GIFs with a
//                       transparent background)
//   pallixwin32.png     the program's icon (128 x 128)
// The logo shows the instrument from the side: its housing, the absorption channel's
// tube capped by a diffuser, and the beta channel's LED beam crossing the detector's
// field of view in the water.
// Run through the build:  cmake --build build --target pallixwin32_pictures

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <numbers>

#include "shared/ui/pictures/GifWriter.h"
#include "shared/ui/pictures/RoundedCard.h"

namespace {

// --- Colours shared by the pictures: those of the geometry editors' drawings. ---

const QColor kLed(250, 204, 21);        // the LED and its beam
const QColor kLedDark(161, 120, 0);
const QColor kDetector(34, 170, 76);    // the detector and its field of view
const QColor kDetectorDark(14, 100, 40);
const QColor kHousing(70, 78, 92);
const QColor kHousingLight(150, 158, 170);
const QColor kDiffuser(255, 255, 255);
const QColor kRun(40, 160, 60);
const QColor kRunDark(20, 96, 36);
const QColor kBlue(37, 99, 180);
const QColor kQuit(200, 40, 40);

QImage blank(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// --- The logo. ---

QImage drawLogo() {
  constexpr int W = 300;
  constexpr int H = 130;
  QImage image(W, H, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);

  // Water in flat bands, darker with distance from the instrument's face.
  for (int i = 0; i < 8; ++i) {
    const QColor band(18 - i, 88 - 4 * i, 140 - 6 * i);
    p.fillRect(QRectF(i * W / 8.0, 0, W / 8.0 + 1, H), band);
  }

  // The housing, seen from the side: body on the left, face towards the water.
  const double face = 74;
  p.setPen(Qt::NoPen);
  p.setBrush(kHousing);
  p.drawRoundedRect(QRectF(-10, 14, face + 10, 102), 10, 10);
  p.setBrush(kHousingLight);
  p.drawRect(QRectF(face - 5, 14, 5, 102));
  p.setBrush(QColor(96, 104, 118));
  p.drawRect(QRectF(8, 24, 40, 6));
  p.drawRect(QRectF(8, 100, 40, 6));

  // The absorption channel: a tube out of the face, capped by the white diffuser.
  const double tubeTop = 22, tubeBottom = 50, tubeEnd = 150;
  p.setBrush(QColor(30, 110, 160));
  p.drawRect(QRectF(face, tubeTop, tubeEnd - face, tubeBottom - tubeTop));
  p.setPen(QPen(kHousingLight, 3));
  p.drawLine(QPointF(face, tubeTop), QPointF(tubeEnd, tubeTop));
  p.drawLine(QPointF(face, tubeBottom), QPointF(tubeEnd, tubeBottom));
  p.setPen(Qt::NoPen);
  p.setBrush(kDiffuser);
  p.drawRect(QRectF(tubeEnd, tubeTop - 3, 6, tubeBottom - tubeTop + 6));
  // LED light going out and coming back from the diffuser.
  p.setPen(QPen(kLed, 2, Qt::DashLine));
  p.drawLine(QPointF(face + 2, 31), QPointF(tubeEnd - 1, 29));
  p.setPen(QPen(kDetector, 2, Qt::DashLine));
  p.drawLine(QPointF(tubeEnd - 1, 41), QPointF(face + 2, 43));
  p.setPen(Qt::NoPen);
  p.setBrush(kLed);
  p.drawRect(QRectF(face - 3, 27, 5, 8));
  p.setBrush(kDetector);
  p.drawRect(QRectF(face - 3, 39, 5, 8));

  // The beta channel: the LED beam and the detector's view crossing in the water.
  const QPointF led(face, 70), detector(face, 106);
  QPainterPath beam;
  beam.moveTo(led);
  beam.lineTo(W + 20, 84);
  beam.lineTo(W + 20, 150);
  beam.closeSubpath();
  QPainterPath view;
  view.moveTo(detector);
  view.lineTo(W + 20, 40);
  view.lineTo(W + 20, 102);
  view.closeSubpath();
  QColor beamFill = kLed;
  beamFill.setAlpha(120);
  QColor viewFill = kDetector;
  viewFill.setAlpha(120);
  p.setBrush(beamFill);
  p.drawPath(beam);
  p.setBrush(viewFill);
  p.drawPath(view);
  p.setBrush(kLed);
  p.drawRect(QRectF(face - 3, 65, 5, 10));
  p.setBrush(kDetector);
  p.drawRect(QRectF(face - 3, 101, 5, 10));

  // The name.
  QFont title(QStringLiteral("DejaVu Sans"));
  title.setPixelSize(30);
  title.setBold(true);
  title.setLetterSpacing(QFont::AbsoluteSpacing, 3);
  p.setFont(title);
  p.setPen(QColor(255, 255, 255));
  p.drawText(QRectF(186, 6, 110, 40), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Pallix"));
  QFont small(QStringLiteral("DejaVu Sans"));
  small.setPixelSize(10);
  p.setFont(small);
  p.setPen(QColor(214, 232, 246));
  p.drawText(QRectF(150, 40, 146, 16), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("instrument  simulator"));
  p.end();
  return image;
}

// --- The toolbar pictures, 24 x 24. ---

// "Environment Setting": three slider tracks with their knobs.
QImage drawSetting() {
  QImage image = blank(24, 24);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const double rows[] = {5.5, 12, 18.5};
  const double knobs[] = {15, 7, 12};
  for (int i = 0; i < 3; ++i) {
    p.setPen(QPen(kHousing, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(2.5, rows[i]), QPointF(21.5, rows[i]));
    p.setPen(QPen(kBlue.darker(140), 1));
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(knobs[i] - 2.5, rows[i] - 4, 5, 8), 1.5, 1.5);
  }
  p.end();
  return image;
}

// "Phase Function Setting": a forward-peaked scattering lobe on a polar diagram, forward up.
QImage drawPhaseFunction() {
  QImage image = blank(24, 24);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF origin(12, 19);
  QPainterPath lobe;
  const double g = 0.8;
  for (int i = 0; i <= 360; i += 5) {
    const double theta = i * std::numbers::pi / 180.0;
    const double hg = (1 - g * g) / std::pow(1 + g * g - 2 * g * std::cos(theta), 1.5);
    const double r = 5.0 * std::log10(hg) + 7.6;  // a logarithmic radius, as the polar plot
    const QPointF point(origin.x() + r * std::sin(theta), origin.y() - r * std::cos(theta));
    if (i == 0) lobe.moveTo(point);
    else lobe.lineTo(point);
  }
  lobe.closeSubpath();
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.drawLine(QPointF(1.5, origin.y()), QPointF(22.5, origin.y()));
  p.drawLine(QPointF(origin.x(), 1.5), QPointF(origin.x(), 22.5));
  p.setPen(QPen(Qt::black, 1.3));
  p.setBrush(kLed);
  p.drawPath(lobe);
  p.end();
  return image;
}

// "a - Sensor Setting": the absorption channel's tube with its diffuser on top, the LED
// and the detector at the face.
QImage drawASensor() {
  QImage image = blank(24, 24);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 226, 246));
  p.drawRect(QRectF(4, 4, 16, 16));
  p.setPen(QPen(kHousing, 2));
  p.drawLine(QPointF(4, 3), QPointF(4, 21));
  p.drawLine(QPointF(20, 3), QPointF(20, 21));
  p.setPen(QPen(Qt::black, 3));
  p.drawLine(QPointF(2, 21.5), QPointF(22, 21.5));
  p.setPen(QPen(kHousing, 1));
  p.setBrush(kDiffuser);
  p.drawRect(QRectF(3.5, 1.5, 17, 3.5));
  p.setPen(QPen(kLedDark, 1.2, Qt::DashLine));
  p.drawLine(QPointF(8, 19), QPointF(11, 6));
  p.setPen(QPen(kDetectorDark, 1.2, Qt::DashLine));
  p.drawLine(QPointF(13, 6), QPointF(16, 19));
  p.setPen(Qt::NoPen);
  p.setBrush(kLed);
  p.drawRect(QRectF(5.5, 17.5, 5, 3));
  p.setBrush(kDetector);
  p.drawRect(QRectF(13.5, 17.5, 5, 3));
  p.end();
  return image;
}

// "beta - Sensor Setting": the LED beam and the detector's view crossing over the face.
QImage drawBetaSensor() {
  QImage image = blank(24, 24);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QColor beam = kLed;
  beam.setAlpha(170);
  QColor view = kDetector;
  view.setAlpha(150);
  QPainterPath led;
  led.moveTo(5, 19);
  led.lineTo(22, 1);
  led.lineTo(14, 1);
  led.closeSubpath();
  QPainterPath detector;
  detector.moveTo(19, 19);
  detector.lineTo(2, 1);
  detector.lineTo(10, 1);
  detector.closeSubpath();
  p.setPen(QPen(kLedDark, 1));
  p.setBrush(beam);
  p.drawPath(led);
  p.setPen(QPen(kDetectorDark, 1));
  p.setBrush(view);
  p.drawPath(detector);
  p.setPen(QPen(Qt::black, 3));
  p.drawLine(QPointF(1, 21.5), QPointF(23, 21.5));
  p.setPen(Qt::NoPen);
  p.setBrush(kLed.darker(110));
  p.drawRect(QRectF(2.5, 17.5, 5, 3));
  p.setBrush(kDetector.darker(110));
  p.drawRect(QRectF(16.5, 17.5, 5, 3));
  p.end();
  return image;
}

QPainterPath playTriangle(double left, double top, double width, double height) {
  QPainterPath path;
  path.moveTo(left, top);
  path.lineTo(left + width, top + height / 2);
  path.lineTo(left, top + height);
  path.closeSubpath();
  return path;
}

// "Run Monte Carlo": a green start triangle.
QImage drawRun() {
  QImage image = blank(24, 24);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kRunDark, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(kRun);
  p.drawPath(playTriangle(5.5, 3, 15, 18));
  p.end();
  return image;
}

// "Batch Run": a sweep: a row of rising bars and a start triangle.
QImage drawBatchRun() {
  QImage image = blank(24, 24);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  const double heights[] = {5, 8, 11, 14};
  for (int i = 0; i < 4; ++i) p.drawRect(QRectF(1.5 + 3.5 * i, 22 - heights[i], 2.5, heights[i]));
  p.setPen(QPen(kRunDark, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(kRun);
  p.drawPath(playTriangle(12.5, 1.5, 10, 12));
  p.end();
  return image;
}

// "Quit": a red power sign.
QImage drawQuit() {
  QImage image = blank(24, 24);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kQuit, 2.6, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  const QRectF circle(4, 4.5, 16, 16);
  p.drawArc(circle, 120 * 16, 300 * 16);  // open at the top
  p.drawLine(QPointF(12, 2.5), QPointF(12, 11.5));
  p.end();
  return image;
}

// --- The program's icon, 128 x 128: the beta channel's beams over the instrument's face. ---

QImage drawIcon() {
  QImage image = blank(128, 128);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF card(6, 6, 116, 116);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(16, 76, 124));
  p.drawRoundedRect(card, 22, 22);
  sharedui::drawRoundedCard(p, card, 22, QPen(QColor(8, 40, 70), 3), [](QPainter& inside) {
    QColor beam = kLed;
    beam.setAlpha(150);
    QColor view = kDetector;
    view.setAlpha(150);
    QPainterPath led;
    led.moveTo(30, 98);
    led.lineTo(124, 6);
    led.lineTo(84, -6);
    led.closeSubpath();
    QPainterPath detector;
    detector.moveTo(98, 98);
    detector.lineTo(4, 6);
    detector.lineTo(44, -6);
    detector.closeSubpath();
    inside.setBrush(beam);
    inside.drawPath(led);
    inside.setBrush(view);
    inside.drawPath(detector);
    inside.setBrush(kHousing);
    inside.drawRect(QRectF(0, 100, 128, 30));
    inside.setBrush(kLed);
    inside.drawRect(QRectF(20, 94, 22, 10));
    inside.setBrush(kDetector);
    inside.drawRect(QRectF(86, 94, 22, 10));
  });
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
  if (!QDir().mkpath(folder + QStringLiteral("/images"))) {
    std::fprintf(stderr, "cannot make %s/images\n", argv[1]);
    return 1;
  }
  struct Picture {
    const char* name;
    QImage (*draw)();
    bool transparent;
  };
  const Picture pictures[] = {
      {"pallix.gif", drawLogo, false},
      {"images/setting.gif", drawSetting, true},
      {"images/phaseFunction.gif", drawPhaseFunction, true},
      {"images/aSensor.gif", drawASensor, true},
      {"images/betaSensor.gif", drawBetaSensor, true},
      {"images/run.gif", drawRun, true},
      {"images/batchRun.gif", drawBatchRun, true},
      {"images/quit.gif", drawQuit, true},
  };
  for (const Picture& picture : pictures) {
    sharedui::GifOptions options;
    options.transparent = picture.transparent;
    if (!sharedui::writeGif(picture.draw(), folder + QLatin1Char('/') + QString::fromLatin1(picture.name), options)) {
      std::fprintf(stderr, "cannot write %s correctly\n", picture.name);
      return 1;
    }
  }
  if (!drawIcon().save(folder + QStringLiteral("/pallixwin32.png"), "PNG")) {
    std::fprintf(stderr, "cannot write pallixwin32.png\n");
    return 1;
  }
  return 0;
}
