/*
 * Shared look helpers: a light grey window palette with an auto-filled background, a bold copy of
 * a font, and centring a window over another.
 */
#include "orvel/ui/Look.h"

#include <QPalette>

namespace orvelui {

QColor lightGrey() { return QColor(212, 212, 212); }

void paintLightGrey(QWidget* widget) {
  QPalette pal = widget->palette();
  pal.setColor(QPalette::Window, lightGrey());
  widget->setPalette(pal);
  widget->setAutoFillBackground(true);
}

QFont boldFont(QFont font) {
  font.setBold(true);
  return font;
}

void centreOver(QWidget* widget, const QWidget* over) {
  // Without `over`, the parent's top-level window is used; a widget with neither stays where it
  // is.
  if (over == nullptr && widget->parentWidget() != nullptr) over = widget->parentWidget()->window();
  if (over == nullptr) return;
  const QRect frame = over->frameGeometry();
  const QSize size = widget->frameGeometry().size();
  widget->move(frame.x() + (frame.width() - size.width()) / 2, frame.y() + (frame.height() - size.height()) / 2);
}

}  // namespace orvelui
