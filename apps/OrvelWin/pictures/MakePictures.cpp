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

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <unordered_map>
#include <vector>

namespace {

// --- GIF writing: one 8-bit image with a global colour table, LZW compressed. ---

class BitWriter {
 public:
  void write(int code, int bits) {
    accumulator_ |= static_cast<std::uint32_t>(code) << count_;
    count_ += bits;
    while (count_ >= 8) {
      bytes.push_back(static_cast<std::uint8_t>(accumulator_ & 0xFF));
      accumulator_ >>= 8;
      count_ -= 8;
    }
  }
  void flush() {
    if (count_ > 0) bytes.push_back(static_cast<std::uint8_t>(accumulator_ & 0xFF));
    accumulator_ = 0;
    count_ = 0;
  }
  std::vector<std::uint8_t> bytes;

 private:
  std::uint32_t accumulator_ = 0;
  int count_ = 0;
};

std::vector<std::uint8_t> lzw(const std::vector<std::uint8_t>& pixels) {
  constexpr int kClear = 256;
  constexpr int kEnd = 257;
  BitWriter out;
  std::unordered_map<std::uint32_t, int> table;
  int next = 258;
  int bits = 9;
  out.write(kClear, bits);
  int prefix = pixels.front();
  for (std::size_t i = 1; i < pixels.size(); ++i) {
    const int pixel = pixels[i];
    const std::uint32_t key = (static_cast<std::uint32_t>(prefix) << 8) | static_cast<std::uint32_t>(pixel);
    const auto found = table.find(key);
    if (found != table.end()) {
      prefix = found->second;
      continue;
    }
    out.write(prefix, bits);
    if (next < 4096) {
      table.emplace(key, next++);
      if (next > (1 << bits) && bits < 12) ++bits;
    } else {
      out.write(kClear, bits);
      table.clear();
      next = 258;
      bits = 9;
    }
    prefix = pixel;
  }
  out.write(prefix, bits);
  out.write(kEnd, bits);
  out.flush();
  return out.bytes;
}

// The picture in 256 colours: the most frequent ones (the flat areas), every other
// pixel (edge blends of the smoothing) mapped to the nearest of them.
QImage toPalette(const QImage& rgb) {
  std::unordered_map<QRgb, long> counts;
  for (int y = 0; y < rgb.height(); ++y) {
    for (int x = 0; x < rgb.width(); ++x) ++counts[rgb.pixel(x, y) | 0xFF000000u];
  }
  std::vector<std::pair<long, QRgb>> byCount;
  for (const auto& [colour, count] : counts) byCount.emplace_back(count, colour);
  std::sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  if (byCount.size() > 256) byCount.resize(256);
  QList<QRgb> palette;
  for (const auto& entry : byCount) palette.push_back(entry.second);

  QImage indexed(rgb.size(), QImage::Format_Indexed8);
  indexed.setColorTable(palette);
  std::unordered_map<QRgb, int> nearest;
  for (int y = 0; y < rgb.height(); ++y) {
    uchar* line = indexed.scanLine(y);
    for (int x = 0; x < rgb.width(); ++x) {
      const QRgb colour = rgb.pixel(x, y) | 0xFF000000u;
      auto found = nearest.find(colour);
      if (found == nearest.end()) {
        int best = 0;
        long bestDistance = -1;
        for (int i = 0; i < palette.size(); ++i) {
          const long dr = qRed(colour) - qRed(palette[i]);
          const long dg = qGreen(colour) - qGreen(palette[i]);
          const long db = qBlue(colour) - qBlue(palette[i]);
          const long distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
          if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = i;
          }
        }
        found = nearest.emplace(colour, best).first;
      }
      line[x] = static_cast<uchar>(found->second);
    }
  }
  std::fprintf(stderr, "logo: %zu colours drawn, %lld in the GIF\n", counts.size(),
               static_cast<long long>(palette.size()));
  return indexed;
}

bool writeGif(const QImage& source, const QString& path) {
  const QImage image = toPalette(source.convertToFormat(QImage::Format_RGB32));
  const int w = image.width();
  const int h = image.height();
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    const uchar* line = image.constScanLine(y);
    pixels.insert(pixels.end(), line, line + w);
  }
  std::vector<std::uint8_t> file = {'G', 'I', 'F', '8', '9', 'a'};
  const auto word = [&file](int v) {
    file.push_back(static_cast<std::uint8_t>(v & 0xFF));
    file.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
  };
  word(w);
  word(h);
  file.push_back(0xF7);  // global colour table of 256 entries, 8 bits per primary
  file.push_back(0);
  file.push_back(0);
  QList<QRgb> colours = image.colorTable();
  colours.resize(256, qRgb(0, 0, 0));
  for (QRgb c : colours) {
    file.push_back(static_cast<std::uint8_t>(qRed(c)));
    file.push_back(static_cast<std::uint8_t>(qGreen(c)));
    file.push_back(static_cast<std::uint8_t>(qBlue(c)));
  }
  file.push_back(0x2C);
  word(0);
  word(0);
  word(w);
  word(h);
  file.push_back(0);
  file.push_back(8);  // LZW minimum code size
  const std::vector<std::uint8_t> data = lzw(pixels);
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, data.size() - at);
    file.push_back(static_cast<std::uint8_t>(n));
    file.insert(file.end(), data.begin() + static_cast<std::ptrdiff_t>(at), data.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  file.push_back(0);
  file.push_back(0x3B);

  std::ofstream stream(path.toStdString(), std::ios::binary);
  stream.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  if (!stream) return false;
  stream.close();

  // Read it back: every pixel must come back as written.
  QImage back(path);
  if (back.size() != image.size()) return false;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (back.pixel(x, y) != image.pixel(x, y)) return false;
    }
  }
  return true;
}

// --- The pictures. ---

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
  QPainterPath clip;
  clip.addRoundedRect(card, 10, 10);
  p.save();
  p.setClipPath(clip);
  drawScene(p, card, 0.34, true);
  p.restore();
  p.setPen(QPen(QColor(30, 50, 80), 2));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(card, 10, 10);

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
  QPainterPath clip;
  clip.addRoundedRect(card, 22, 22);
  p.save();
  p.setClipPath(clip);
  drawScene(p, card, 0.32, true);
  p.restore();
  p.setPen(QPen(QColor(20, 40, 70), 3));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(card, 22, 22);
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
  if (!writeGif(drawLogo(), folder + QStringLiteral("/varno.gif"))) {
    std::fprintf(stderr, "cannot write varno.gif correctly\n");
    return 1;
  }
  if (!drawIcon().save(folder + QStringLiteral("/orvelwin.png"), "PNG")) {
    std::fprintf(stderr, "cannot write orvelwin.png\n");
    return 1;
  }
  return 0;
}
