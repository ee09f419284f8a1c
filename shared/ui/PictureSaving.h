#pragma once
// Saving the picture a plot window draws, as PNG or SVG: the window offers it on its
// right-click menu and on Ctrl+S, and the file is written completely or not at all.

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;
class QWidget;

namespace sharedui {

// Draws the whole picture (its white background is already painted).
using PaintPicture = std::function<void(QPainter&)>;

// The picture of `size` pixels: white, then `paint`.
QImage renderPicture(QSize size, const PaintPicture& paint);

// Writes the picture of `size` pixels to `path`, as SVG (titled `title`) when it ends in
// ".svg" and as PNG otherwise (".png" is added to a name without one), completely or not
// at all. Returns the reason when it fails, or an empty string.
QString savePicture(const QString& path, QSize size, const QString& title, const PaintPicture& paint);

// Ctrl+S in `window` calls `save`, and the window's tooltip tells how to save.
void offerPictureSaving(QWidget* window, const std::function<void()>& save);

// Shows the right-click menu "Save  picture  (PNG or SVG)..." at `globalPos` (its entry
// disabled unless `canSave`); true when the entry was chosen.
bool pictureMenuChosen(QWidget* window, QPoint globalPos, bool canSave);

}  // namespace sharedui
