/*
 * Centres a top-level widget over another widget's frame, or over its parent's window when none is
 * given. The halving of the size difference uses integer division.
 */
#include "orvel/ui/Centring.h"

#include <QWidget>

namespace orvelui {

void centreOver(QWidget* widget, const QWidget* over) {
  if (over == nullptr && widget->parentWidget() != nullptr) over = widget->parentWidget()->window();
  if (over == nullptr) return;
  const QRect frame = over->frameGeometry();
  const QSize size = widget->frameGeometry().size();
  widget->move(frame.x() + (frame.width() - size.width()) / 2, frame.y() + (frame.height() - size.height()) / 2);
}

}  // namespace orvelui
