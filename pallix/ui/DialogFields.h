#pragma once
// What the instrument simulator's settings dialogs and editors share: reading their text
// fields, storing a value through the settings' range check, the light grey look, and
// controls placed at fixed positions (the dialogs have no layout manager).
//
// A field is read as a whole: blanks around the text are allowed, anything else that is
// not a finite decimal number (or a decimal integer, for a count) does not read. A text
// that does not read ends a dialog's OK silently at that field. A number outside the
// setting's physical range (pallix/engine/SettingRanges.h, the check every run makes
// again) ends it with a message naming the field and the range, so that a dialog never
// stores a value a run would refuse.

#include <QColor>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string_view>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace pallixui {

class UserPrompts;

// The number in `text`, or nothing when it is not a finite decimal number as a whole.
std::optional<double> parseNumber(const QString& text);
// The integer in `text`, or nothing when it is not a decimal integer (of that size) as a whole.
std::optional<int> parseInt(const QString& text);
std::optional<std::int64_t> parseLong(const QString& text);

// A name from the settings' tables (pfName) as shown text.
QString textOf(std::string_view name);
// `value` as the shortest decimal that reads back to the same double ("0.5", "1.0E-7").
QString doubleText(double value);
// `value` converted to single precision first, then printed the same way ("8.0").
QString singleText(double value);

// Where a stored value goes and how it is named to the user.
struct SettingField {
  std::string_view name;  // the setting's name in the settings record ("c", "Nphoton")
  QString label;          // the field's label in the dialog
};

// The refusal of `value` for the setting `field.name`, shown as a message over `parent`
// (titled `title`): "<label> is out of range." and the range check's reason. Returns
// true when `value` lies within the setting's range (nothing is shown then).
bool acceptInRange(const SettingField& field, double value, UserPrompts& prompts, QWidget* parent,
                   const QString& title);

// Reads `text` and stores it into `target` when it is a number within the setting's
// range. False, with `target` unchanged, when the text does not read (no message) or
// the value is refused (the message of acceptInRange).
bool storeSetting(double& target, const SettingField& field, const QString& text, UserPrompts& prompts,
                  QWidget* parent, const QString& title);
bool storeSetting(int& target, const SettingField& field, const QString& text, UserPrompts& prompts,
                  QWidget* parent, const QString& title);
bool storeSetting(std::int64_t& target, const SettingField& field, const QString& text, UserPrompts& prompts,
                  QWidget* parent, const QString& title);

// The light grey background of every dialog and editor.
QColor lightGrey();
void paintLightGrey(QWidget* widget);

// A label's or a group title's text colour.
void setTextColour(QWidget* widget, const QColor& colour);

// Controls at fixed positions. Labels keep their blanks as typed; a label wider than its
// place is drawn a little smaller (down to 6 points) so that it is never cut off.
// Named controls can be found by their object name (the tests do).
QLabel* placeLabel(QWidget* parent, const QString& text, const QRect& geometry);
QLineEdit* placeField(QWidget* parent, const QString& name, const QString& text, const QRect& geometry);
QComboBox* placeChoice(QWidget* parent, const QString& name, const QStringList& items, const QRect& geometry);
QPushButton* placeButton(QWidget* parent, const QString& name, const QString& text, const QRect& geometry);
// A framed group with a heading (an empty heading draws the frame alone).
QGroupBox* placeGroup(QWidget* parent, const QString& name, const QString& heading, const QRect& geometry);
QWidget* placePanel(QWidget* parent, const QString& name, const QRect& geometry);
// Makes `label`'s font smaller, down to 6 points, until its text fits its width.
void fitLabel(QLabel* label);

}  // namespace pallixui
