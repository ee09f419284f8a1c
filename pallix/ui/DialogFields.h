#pragma once
// Storing the text fields of the instrument simulator's settings dialogs and editors
// into the settings.
//
// A field is read as a whole (shared/ui/FieldText.h): blanks around the text are
// allowed, anything else that is not a finite decimal number (or a decimal integer, for
// a count) does not read. A text that does not read ends a dialog's OK silently at that
// field. A number outside the setting's physical range (pallix/engine/SettingRanges.h,
// the check every run makes again) ends it with a message naming the field and the
// range, so that a dialog never stores a value a run would refuse.

#include <QString>

#include <cstdint>
#include <string_view>

class QWidget;

namespace pallixui {

class UserPrompts;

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

}  // namespace pallixui
