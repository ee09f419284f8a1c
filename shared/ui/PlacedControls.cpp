/*
 * Each helper creates a control as a child of the given parent, which then owns it, and sets its
 * object name and fixed geometry. Labels are plain text and are shrunk by `fitLabel` to fit their
 * width.
 */
#include "shared/ui/PlacedControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QWidget>

#include "shared/ui/FieldText.h"
#include "shared/ui/Look.h"

namespace sharedui {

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
  // Shrinks in half-point steps while the text is too wide. A 10-point label stops by 6 points
  // after at most eight steps, whether it fits or not. A font sized in pixels reports -1 points
  // and is left as it is.
  while (QFontMetrics(font).horizontalAdvance(label->text()) > label->width() && font.pointSizeF() > kSmallestPoints) {
    font.setPointSizeF(font.pointSizeF() - 0.5);
  }
  label->setFont(font);
}

QLabel* placeLabel(QWidget* parent, const QString& text, const QRect& geometry) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  // The geometry is set before `fitLabel`, which measures against the label's width.
  label->setGeometry(geometry);
  fitLabel(label);
  return label;
}

QLabel* placeHeading(QWidget* parent, const QString& text, const QRect& geometry) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setGeometry(geometry);
  // Bold is applied before fitting because bold text is wider.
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

QComboBox* placeChoice(QWidget* parent, const QString& name, const QStringList& items, const QRect& geometry) {
  auto* choice = new QComboBox(parent);
  choice->setObjectName(name);
  choice->addItems(items);
  choice->setGeometry(geometry);
  return choice;
}

QComboBox* placeChoice(QWidget* parent, const QString& name, const QStringList& items, const QString& selected,
                       const QRect& geometry) {
  QComboBox* choice = placeChoice(parent, name, items, geometry);
  // A text not among the items leaves the first item shown.
  choice->setCurrentText(selected);
  return choice;
}

void selectNumber(QComboBox* choice, double value) {
  // The blocker also covers the appended item, so listeners see no change at all.
  const QSignalBlocker quiet(choice);
  for (int i = 0; i < choice->count(); ++i) {
    // Matching by parsed number lets "0.50" be selected for 0.5, and a text that does not parse
    // never matches. With items 1, 2 and 5 and a value of 3, an item "3" is appended and selected
    // at index 3.
    if (parseNumber(choice->itemText(i)) == value) {
      choice->setCurrentIndex(i);
      return;
    }
  }
  choice->addItem(doubleText(value));
  choice->setCurrentIndex(choice->count() - 1);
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

QPushButton* placeButton(QWidget* parent, const QString& name, const QString& text, const QRect& geometry) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setGeometry(geometry);
  // In a dialog, an auto-default button becomes the default, and Enter in a field would press it.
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

}  // namespace sharedui
