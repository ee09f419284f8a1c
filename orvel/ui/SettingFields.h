#pragma once
// Reading and writing the text fields of the settings dialogs.
//
// A field is read as the settings read a value given by name: the whole text (blanks
// around it allowed) must be a finite decimal number, or an integer for a count. A text
// that is not a number ends a dialog's OK silently at that field. A number the setting
// refuses (outside the range orvel::applySetting checks) ends it with a warning that
// names the field and the range.

#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>

#include "orvel/engine/Control.h"

class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace orvelui {

class UserPrompts;

// The number in `text`, or nothing when it is not a finite decimal number as a whole.
std::optional<double> parseNumber(const QString& text);
// The integer in `text`, or nothing when it is not a decimal integer as a whole.
std::optional<int> parseInteger(const QString& text);

// A name from the settings' tables (pfName, incidentRadName) as shown text.
QString textOf(std::string_view name);

// `value` as the shortest decimal that reads back to the same double ("30.0", "1.0E-10").
QString doubleText(double value);
// `value` converted to single precision first, then printed the same way ("1.3701702").
QString singleText(double value);

// Stores `text` into the number setting named `key` (a batch-file setting name) through
// orvel::applySetting, the settings' own parser and range check. Returns true when
// stored. A text that is not a number returns false without a message; a value the
// setting refuses shows the warning "<label> is out of range." / <the reason> over
// `parent` and returns false. `settings` is unchanged unless true is returned.
bool storeNumberSetting(orvel::Control& settings, std::string_view key, const QString& text, const QString& label,
                        UserPrompts& prompts, QWidget* parent);
// The same for a count (an integer setting): a text that is not an integer returns false
// without a message.
bool storeCountSetting(orvel::Control& settings, std::string_view key, const QString& text, const QString& label,
                       UserPrompts& prompts, QWidget* parent);
// The same for a value the dialog computed (a depth converted to metres, a spacing to
// optical depths), given to the setting as its exact decimal text.
bool storeNumberSetting(orvel::Control& settings, std::string_view key, double value, const QString& label,
                        UserPrompts& prompts, QWidget* parent);

// The look every settings dialog shares: its title, a fixed client size, a light grey
// background, and no layout manager (the dialog places its controls itself).
void setUpSettingsDialog(QDialog& dialog, const QString& title, int width, int height);

// Controls placed at fixed positions in a dialog or one of its panels: a plain label
// (blanks kept as typed), a bold heading, and named controls (the tests find them by
// name). A panel only groups controls that are shown and hidden together. A label whose
// text is wider than its place in the font at hand is drawn a little smaller, so that no
// label is cut off.
QLabel* placeLabel(QWidget* parent, const QString& text, const QRect& geometry);
QLabel* placeHeading(QWidget* parent, const QString& text, const QRect& geometry);
QLineEdit* placeField(QWidget* parent, const QString& name, const QString& text, const QRect& geometry);
QComboBox* placeChoice(QWidget* parent, const QString& name, const QStringList& items, const QString& selected,
                       const QRect& geometry);
QCheckBox* placeCheckBox(QWidget* parent, const QString& name, const QString& text, bool checked,
                         const QRect& geometry);
QRadioButton* placeRadio(QWidget* parent, const QString& name, const QString& text, const QRect& geometry);
QWidget* placePanel(QWidget* parent, const QString& name, const QRect& geometry);
// Makes `label`'s font smaller, down to 6 points, until its text fits its width.
void fitLabel(QLabel* label);

// Where every settings dialog appears whenever it is shown (screen coordinates).
inline constexpr int kDialogScreenX = 50;
inline constexpr int kDialogScreenY = 50;

}  // namespace orvelui
