/*
 * Background and text colours are set through each widget's palette: Window for the background and
 * WindowText for label text.
 */
#include "shared/ui/Look.h"

#include <QPalette>
#include <QWidget>

namespace sharedui {

namespace {

void paintBackground(QWidget* widget, const QColor& colour) {
  QPalette pal = widget->palette();
  pal.setColor(QPalette::Window, colour);
  widget->setPalette(pal);
  // Without auto-fill, a child widget does not paint its palette's Window colour.
  widget->setAutoFillBackground(true);
}

}  // namespace

QColor lightGrey() { return QColor(212, 212, 212); }

void paintLightGrey(QWidget* widget) { paintBackground(widget, lightGrey()); }

void paintWhite(QWidget* widget) { paintBackground(widget, Qt::white); }

QFont boldFont(QFont font) {
  font.setBold(true);
  return font;
}

void setTextColour(QWidget* widget, const QColor& colour) {
  QPalette pal = widget->palette();
  pal.setColor(QPalette::WindowText, colour);
  widget->setPalette(pal);
}

}  // namespace sharedui
