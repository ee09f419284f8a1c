/*
 * Shows a two-line warning in a modal WarningDialog. exec blocks until the user closes it.
 */
#include "orvel/ui/DialogPrompts.h"

#include "orvel/ui/WarningDialog.h"

namespace orvelui {

void DialogPrompts::warning(QWidget* parent, const QString& line1, const QString& line2) {
  WarningDialog dialog(parent);
  dialog.setLines(line1, line2);
  dialog.setModal(true);
  dialog.exec();
}

}  // namespace orvelui
