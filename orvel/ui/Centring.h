#pragma once
// Where the small dialogs of the window program appear.

class QWidget;

namespace orvelui {

// Moves the top-level `widget` so that its centre lies on the centre of `over` (its
// parent window when `over` is null); nothing when there is neither.
void centreOver(QWidget* widget, const QWidget* over = nullptr);

}  // namespace orvelui
