#pragma once
// Dialogs without a layout manager: the set-up every settings dialog shares, and
// controls placed at fixed positions in a dialog or one of its panels.
//
// Labels keep their blanks as typed; a label whose text is wider than its place in the
// font at hand is drawn a little smaller (down to 6 points), so that no label is cut off.
// Named controls can be found by their object name (the tests do). A panel only groups
// controls that are shown and hidden together.

#include <QRect>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace sharedui {

// The set-up every settings dialog shares: its title, a fixed client size, modal, no
// size grip, a light grey background, and no layout manager.
void setUpSettingsDialog(QDialog& dialog, const QString& title, int width, int height);

// A plain label, and a bold one (a heading).
QLabel* placeLabel(QWidget* parent, const QString& text, const QRect& geometry);
QLabel* placeHeading(QWidget* parent, const QString& text, const QRect& geometry);
QLineEdit* placeField(QWidget* parent, const QString& name, const QString& text, const QRect& geometry);
// A list showing its first item, or the item `selected`.
QComboBox* placeChoice(QWidget* parent, const QString& name, const QStringList& items, const QRect& geometry);
QComboBox* placeChoice(QWidget* parent, const QString& name, const QStringList& items, const QString& selected,
                       const QRect& geometry);
QCheckBox* placeCheckBox(QWidget* parent, const QString& name, const QString& text, bool checked,
                         const QRect& geometry);
QRadioButton* placeRadio(QWidget* parent, const QString& name, const QString& text, const QRect& geometry);
// A push button that Enter in a field does not press.
QPushButton* placeButton(QWidget* parent, const QString& name, const QString& text, const QRect& geometry);
// A framed group with a heading (an empty heading draws the frame alone).
QGroupBox* placeGroup(QWidget* parent, const QString& name, const QString& heading, const QRect& geometry);
QWidget* placePanel(QWidget* parent, const QString& name, const QRect& geometry);
// Selects the item of `choice` whose text reads as `value` (FieldText.h), first adding an
// item of the value's shortest text when none does, so that a list shows any value in
// force, also one its items do not offer. Sends no change signal.
void selectNumber(QComboBox* choice, double value);
// Makes `label`'s font smaller, down to 6 points, until its text fits its width.
void fitLabel(QLabel* label);

}  // namespace sharedui
