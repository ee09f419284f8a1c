#pragma once
// The common look of the window programs' windows and dialogs: the light grey
// background (white behind plots), bold labels and coloured label texts.

#include <QColor>
#include <QFont>

class QWidget;

namespace sharedui {

// The light grey background of every main window, dialog and editor.
QColor lightGrey();

// Gives `widget` the light grey background.
void paintLightGrey(QWidget* widget);
// Gives `widget` a white background (the plot windows).
void paintWhite(QWidget* widget);

// `font` in bold.
QFont boldFont(QFont font);

// A label's or a group title's text colour.
void setTextColour(QWidget* widget, const QColor& colour);

}  // namespace sharedui
