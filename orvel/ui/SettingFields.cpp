/*
 * Checks a dialog field's text and stores it into a named setting. Each store first parses the
 * text with the shared field parser, as a number or as an integer, and returns false without a
 * message when that fails. It then hands the text to orvel::applySetting. The double overload
 * turns its value into decimal text and takes the same path.
 */
#include "orvel/ui/SettingFields.h"

#include <string>

#include "orvel/engine/BatchFile.h"
#include "orvel/ui/UserPrompts.h"
#include "shared/ui/FieldText.h"

namespace orvelui {
namespace {

using sharedui::labelName;

// Hands the checked text to the settings' range check.
bool applyInRange(orvel::Control& settings, std::string_view key, const QString& text, const QString& label,
                  UserPrompts& prompts, QWidget* parent) {
  try {
    orvel::applySetting(settings, key, text.trimmed().toStdString());
  } catch (const orvel::SettingError& refusal) {
    // The refusal's own message becomes the warning's second line. Only SettingError is caught
    // here, so any other exception from applySetting passes on to the caller.
    prompts.warning(parent, labelName(label) + " is out of range.", QString::fromStdString(refusal.what()));
    return false;
  }
  return true;
}

}  // namespace

bool storeNumberSetting(orvel::Control& settings, std::string_view key, const QString& text, const QString& label,
                        UserPrompts& prompts, QWidget* parent) {
  if (!sharedui::parseNumber(text)) return false;
  return applyInRange(settings, key, text, label, prompts, parent);
}

bool storeCountSetting(orvel::Control& settings, std::string_view key, const QString& text, const QString& label,
                       UserPrompts& prompts, QWidget* parent) {
  if (!sharedui::parseInt(text)) return false;
  return applyInRange(settings, key, text, label, prompts, parent);
}

bool storeNumberSetting(orvel::Control& settings, std::string_view key, double value, const QString& label,
                        UserPrompts& prompts, QWidget* parent) {
  return storeNumberSetting(settings, key, sharedui::doubleText(value), label, prompts, parent);
}

}  // namespace orvelui
