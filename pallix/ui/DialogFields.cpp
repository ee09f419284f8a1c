#include "pallix/ui/DialogFields.h"

#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "pallix/engine/SettingRanges.h"
#include "pallix/ui/UserPrompts.h"
#include "shared/NumberText.h"

namespace pallixui {
namespace {

std::string trimmedText(const QString& text) { return text.trimmed().toStdString(); }

template <class Integer>
std::optional<Integer> parseWhole(const QString& text) {
  const std::string s = trimmedText(text);
  Integer number = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), number);
  if (s.empty() || error != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return number;
}

// The label without its closing colon: "Diffuser albedo :" -> "Diffuser albedo".
QString labelName(QString label) {
  label = label.trimmed();
  if (label.endsWith(':')) label.chop(1);
  return label.trimmed();
}

template <class T, class Parse>
bool storeParsed(T& target, const SettingField& field, const QString& text, UserPrompts& prompts, QWidget* parent,
                 const QString& title, Parse parse) {
  const std::optional<T> value = parse(text);
  if (!value) return false;
  if (!acceptInRange(field, static_cast<double>(*value), prompts, parent, title)) return false;
  target = *value;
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

std::optional<int> parseInt(const QString& text) { return parseWhole<int>(text); }

std::optional<std::int64_t> parseLong(const QString& text) { return parseWhole<std::int64_t>(text); }

QString textOf(std::string_view name) { return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())); }

QString doubleText(double value) { return QString::fromStdString(numtext::formatD(value)); }

QString singleText(double value) { return QString::fromStdString(numtext::formatS(value)); }

bool acceptInRange(const SettingField& field, double value, UserPrompts& prompts, QWidget* parent,
                   const QString& title) {
  const std::optional<std::string> refusal = pallix::checkSettingRange(field.name, value);
  if (!refusal) return true;
  prompts.message(parent, title, labelName(field.label) + " is out of range.\n" + QString::fromStdString(*refusal));
  return false;
}

bool storeSetting(double& target, const SettingField& field, const QString& text, UserPrompts& prompts,
                  QWidget* parent, const QString& title) {
  return storeParsed(target, field, text, prompts, parent, title, parseNumber);
}

bool storeSetting(int& target, const SettingField& field, const QString& text, UserPrompts& prompts, QWidget* parent,
                  const QString& title) {
  return storeParsed(target, field, text, prompts, parent, title, parseInt);
}

bool storeSetting(std::int64_t& target, const SettingField& field, const QString& text, UserPrompts& prompts,
                  QWidget* parent, const QString& title) {
  return storeParsed(target, field, text, prompts, parent, title, parseLong);
}

QColor lightGrey() { return QColor(212, 212, 212); }

void paintLightGrey(QWidget* widget) {
  QPalette pal = widget->palette();
  pal.setColor(QPalette::Window, lightGrey());
  widget->setPalette(pal);
  widget->setAutoFillBackground(true);
}

void setTextColour(QWidget* widget, const QColor& colour) {
  QPalette pal = widget->palette();
  pal.setColor(QPalette::WindowText, colour);
  widget->setPalette(pal);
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

QLineEdit* placeField(QWidget* parent, const QString& name, const QString& text, const QRect& geometry) {
  auto* field = new QLineEdit(text, parent);
  field->setObjectName(name);
  field->setGeometry(geometry);
  return field;
}

QComboBox* placeChoice(QWidget* parent, const QString& name, const QStringList& items, const QRect& geometry) {
  auto* choice = new QComboBox(parent);
  choice->setObjectName(name);
  choice->addItems(items);
  choice->setGeometry(geometry);
  return choice;
}

QPushButton* placeButton(QWidget* parent, const QString& name, const QString& text, const QRect& geometry) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setGeometry(geometry);
  button->setAutoDefault(false);
  return button;
}

QGroupBox* placeGroup(QWidget* parent, const QString& name, const QString& heading, const QRect& geometry) {
  auto* group = new QGroupBox(heading, parent);
  group->setObjectName(name);
  group->setGeometry(geometry);
  return group;
}

QWidget* placePanel(QWidget* parent, const QString& name, const QRect& geometry) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(name);
  panel->setGeometry(geometry);
  return panel;
}

}  // namespace pallixui
