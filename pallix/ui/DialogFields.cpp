/*
 * Reads a field's text, checks the value against the engine's setting range, and stores it only
 * when both steps pass. The three storeSetting overloads share one template and differ only in the
 * parser. acceptInRange is the one place a range refusal becomes a message.
 */
#include "pallix/ui/DialogFields.h"

#include <optional>
#include <string>

#include "pallix/engine/SettingRanges.h"
#include "pallix/ui/UserPrompts.h"
#include "shared/ui/FieldText.h"

namespace pallixui {
namespace {

template <class T, class Parse>
bool storeParsed(T& target, const SettingField& field, const QString& text, UserPrompts& prompts, QWidget* parent,
                 const QString& title, Parse parse) {
  const std::optional<T> value = parse(text);
  // Unreadable text returns false without a message.
  if (!value) return false;
  // The value is widened to double for the range check, so an int64 beyond 2^53 is checked at its
  // nearest double.
  if (!acceptInRange(field, static_cast<double>(*value), prompts, parent, title)) return false;
  // The target is written only after both checks pass, so a failed field leaves it unchanged.
  target = *value;
  return true;
}

}  // namespace

bool acceptInRange(const SettingField& field, double value, UserPrompts& prompts, QWidget* parent,
                   const QString& title) {
  // An empty result means in range; otherwise the returned string is the reason, shown on the line
  // under the label.
  const std::optional<std::string> refusal = pallix::checkSettingRange(field.name, value);
  if (!refusal) return true;
  prompts.message(parent, title,
                  sharedui::labelName(field.label) + " is out of range.\n" + QString::fromStdString(*refusal));
  return false;
}

bool storeSetting(double& target, const SettingField& field, const QString& text, UserPrompts& prompts,
                  QWidget* parent, const QString& title) {
  return storeParsed(target, field, text, prompts, parent, title, sharedui::parseNumber);
}

bool storeSetting(int& target, const SettingField& field, const QString& text, UserPrompts& prompts, QWidget* parent,
                  const QString& title) {
  return storeParsed(target, field, text, prompts, parent, title, sharedui::parseInt);
}

bool storeSetting(std::int64_t& target, const SettingField& field, const QString& text, UserPrompts& prompts,
                  QWidget* parent, const QString& title) {
  return storeParsed(target, field, text, prompts, parent, title, sharedui::parseLong);
}

}  // namespace pallixui
