#pragma once
// Writing a picture as a GIF: one 8-bit image with a global colour table of its 256 most
// frequent colours (the flat areas; every other pixel, an edge blend of the smoothing,
// takes the nearest of them), LZW compressed, optionally with one transparent colour.
// The written file is read back, and every pixel must come back as written.

#include <QColor>
#include <QImage>
#include <QString>

namespace sharedui {

struct GifOptions {
  // Pixels less than half opaque become the transparent colour; the others are blended
  // over `matte` first.
  bool transparent = false;
  QColor matte = QColor(239, 239, 239);
  // When set, a line "<reportName>: N colours drawn, M in the GIF" goes to standard error.
  const char* reportName = nullptr;
};

// Writes `source` to `path` as a GIF; false when it could not be written or read back
// unchanged.
bool writeGif(const QImage& source, const QString& path, const GifOptions& options = {});

}  // namespace sharedui
