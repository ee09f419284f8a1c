#pragma once
// Settings of the instrument simulator given on the command line.
//
// A settings file holds pairs of lines: the name of a settings field followed by a
// colon ("Nphoton:"), then its value ("20000"); blank lines and comment lines (starting
// with '#') between pairs are allowed: the form of the visibility simulator's batch file.
// `--set KEY=VALUE` changes one field. Names are those of the settings record
// (`Nphoton`, `w0`, `BfovSensorSliderValue`, ...); values are read as the field's type
// (true/false, integers, also in exponent form such as 1e6 when whole, decimal numbers,
// text for `userFile`), and a number must lie
// in the setting's range (pallix/engine/SettingRanges.h). A file names each setting at
// most once and at least one; it is read up to kMaxTextFileBytes, its lines up to
// kMaxTextLineLength characters.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pallix/engine/Control.h"

namespace pallixcli {

// Sets one field; raises cli::CommandFailure for an unknown name or a bad value.
void applySetting(pallix::Control& control, const std::string& name, const std::string& value);

// Applies every pair of the text of a settings file called `sourceName`; raises
// cli::CommandFailure naming it and the line on any problem.
void applySettingsText(pallix::Control& control, std::string_view text, const std::string& sourceName);

// Applies every pair of a settings file; raises cli::CommandFailure naming the file and
// line on any problem.
void applySettingsFile(pallix::Control& control, const std::filesystem::path& file);

// Applies "KEY=VALUE" texts in order.
void applySetOptions(pallix::Control& control, const std::vector<std::string>& assignments);

// The names of every settings field, in the record's order.
std::vector<std::string> settingNames();

// "unknown setting \"<name>\"", with the closest setting's name as a suggestion when one
// is near ("(did you mean \"Nphoton\"?)").
std::string unknownSettingMessage(std::string_view name);

// The value of the setting `name` as a settings file holds it (numbers in the shortest
// exact decimal form), or nothing for an unknown name.
std::optional<std::string> settingText(const pallix::Control& control, std::string_view name);

// "integer", "number", "boolean" or "text" ("" for an unknown name).
std::string_view settingType(std::string_view name);

// A settings file of every setting of `control`, in the record's order, that reads back
// to the same record.
std::string settingsText(const pallix::Control& control);

}  // namespace pallixcli
