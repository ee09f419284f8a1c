#pragma once
// The common look of the window program's windows: the light grey background, bold
// labels, and the placement helpers of its dialogs.

#include <QColor>
#include <QFont>
#include <QWidget>

namespace orvelui {

// The light grey background of every window and dialog.
QColor lightGrey();

// Gives `widget` the light grey background.
void paintLightGrey(QWidget* widget);

// `font` in bold.
QFont boldFont(QFont font);

// Moves the top-level `widget` so that its centre lies on the centre of `over` (its
// parent window when `over` is null); nothing when there is neither.
void centreOver(QWidget* widget, const QWidget* over = nullptr);

}  // namespace orvelui
