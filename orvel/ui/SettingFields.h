#pragma once
// Storing the text fields of the settings dialogs into the settings.
//
// A field is read as the settings read a value given by name: the whole text (blanks
// around it allowed) must be a finite decimal number, or an integer for a count
// (shared/ui/FieldText.h). A text that is not a number ends a dialog's OK silently at
// that field. A number the setting refuses (outside the range orvel::applySetting
// checks) ends it with a warning that names the field and the range.

#include <QString>

#include <string_view>

#include "orvel/engine/Control.h"

class QWidget;

namespace orvelui {

class UserPrompts;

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

// Where every settings dialog appears whenever it is shown (screen coordinates).
inline constexpr int kDialogScreenX = 50;
inline constexpr int kDialogScreenY = 50;

}  // namespace orvelui
