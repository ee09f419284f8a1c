#include "orvel/ui/SettingFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringList>

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "orvel/engine/BatchFile.h"
#include "orvel/ui/Look.h"
#include "orvel/ui/UserPrompts.h"
#include "shared/NumberText.h"

namespace orvelui {
namespace {

// The field's text without the blanks around it, as 8-bit text for the parsers.
std::string trimmedText(const QString& text) { return text.trimmed().toStdString(); }

// The label without its closing colon: "SSA ( = b/c ) :" -> "SSA ( = b/c )".
QString labelName(QString label) {
  label = label.trimmed();
  if (label.endsWith(':')) label.chop(1);
  return label.trimmed();
}

// Hands the checked text to the settings' range check.
bool applyInRange(orvel::Control& settings, std::string_view key, const QString& text, const QString& label,
                  UserPrompts& prompts, QWidget* parent) {
  try {
    orvel::applySetting(settings, key, trimmedText(text));
  } catch (const orvel::SettingError& refusal) {
    prompts.warning(parent, labelName(label) + " is out of range.", QString::fromStdString(refusal.what()));
    return false;
  }
  return true;
}

}  // namespace

std::optional<double> parseNumber(const QString& text) {
  const std::string s = trimmedText(text);
  double number = 0.0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), number, std::chars_format::general);
  if (s.empty() || error != std::errc() || end != s.data() + s.size() || !std::isfinite(number)) return std::nullopt;
  return number;
}

std::optional<int> parseInteger(const QString& text) {
  const std::string s = trimmedText(text);
  int number = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), number);
  if (s.empty() || error != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return number;
}

QString textOf(std::string_view name) { return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())); }

QString doubleText(double value) { return QString::fromStdString(numtext::formatD(value)); }

QString singleText(double value) { return QString::fromStdString(numtext::formatS(value)); }

bool storeNumberSetting(orvel::Control& settings, std::string_view key, const QString& text, const QString& label,
                        UserPrompts& prompts, QWidget* parent) {
  if (!parseNumber(text)) return false;
  return applyInRange(settings, key, text, label, prompts, parent);
}

bool storeCountSetting(orvel::Control& settings, std::string_view key, const QString& text, const QString& label,
                       UserPrompts& prompts, QWidget* parent) {
  if (!parseInteger(text)) return false;
  return applyInRange(settings, key, text, label, prompts, parent);
}

bool storeNumberSetting(orvel::Control& settings, std::string_view key, double value, const QString& label,
                        UserPrompts& prompts, QWidget* parent) {
  return storeNumberSetting(settings, key, doubleText(value), label, prompts, parent);
}

void setUpSettingsDialog(QDialog& dialog, const QString& title, int width, int height) {
  dialog.setWindowTitle(title);
  dialog.setFixedSize(width, height);
  dialog.setModal(true);
  dialog.setSizeGripEnabled(false);
  paintLightGrey(&dialog);
}

void fitLabel(QLabel* label) {
  constexpr double kSmallestPoints = 6.0;
  QFont font = label->font();
  while (QFontMetrics(font).horizontalAdvance(label->text()) > label->width() && font.pointSizeF() > kSmallestPoints) {
    font.setPointSizeF(font.pointSizeF() - 0.5);
  }
  label->setFont(font);
}

QLabel* placeLabel(QWidget* parent, const QString& text, const QRect& geometry) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setGeometry(geometry);
  fitLabel(label);
  return label;
}

QLabel* placeHeading(QWidget* parent, const QString& text, const QRect& geometry) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setGeometry(geometry);
  label->setFont(boldFont(label->font()));
  fitLabel(label);
  return label;
}

QLineEdit* placeField(QWidget* parent, const QString& name, const QString& text, const QRect& geometry) {
  auto* field = new QLineEdit(text, parent);
  field->setObjectName(name);
  field->setGeometry(geometry);
  return field;
}

QComboBox* placeChoice(QWidget* parent, const QString& name, const QStringList& items, const QString& selected,
                       const QRect& geometry) {
  auto* choice = new QComboBox(parent);
  choice->setObjectName(name);
  choice->addItems(items);
  choice->setCurrentText(selected);
  choice->setGeometry(geometry);
  return choice;
}

QCheckBox* placeCheckBox(QWidget* parent, const QString& name, const QString& text, bool checked,
                         const QRect& geometry) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(name);
  box->setChecked(checked);
  box->setGeometry(geometry);
  return box;
}

QRadioButton* placeRadio(QWidget* parent, const QString& name, const QString& text, const QRect& geometry) {
  auto* radio = new QRadioButton(text, parent);
  radio->setObjectName(name);
  radio->setGeometry(geometry);
  return radio;
}

QWidget* placePanel(QWidget* parent, const QString& name, const QRect& geometry) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(name);
  panel->setGeometry(geometry);
  return panel;
}

}  // namespace orvelui
