#pragma once
// The texts of the settings dialogs' fields: reading a number typed into a field, and
// showing a value or a name from the settings' tables in one.
//
// A field is read as a whole: blanks around the text are allowed, anything else that is
// not a finite decimal number (or a decimal integer of the asked size) does not read.

#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

namespace sharedui {

// The number in `text`, or nothing when it is not a finite decimal number as a whole.
std::optional<double> parseNumber(const QString& text);
// The integer in `text`, or nothing when it is not a decimal integer (of that size) as a whole.
std::optional<int> parseInt(const QString& text);
std::optional<std::int64_t> parseLong(const QString& text);

// A name from the settings' tables (pfName, incidentRadName) as shown text.
QString textOf(std::string_view name);
// `value` as the shortest decimal that reads back to the same double ("30.0", "1.0E-10").
QString doubleText(double value);
// `value` converted to single precision first, then printed the same way ("1.3701702").
QString singleText(double value);

// A field's label as a message names it, without its closing colon:
// "SSA ( = b/c ) :" -> "SSA ( = b/c )".
QString labelName(QString label);

}  // namespace sharedui
