/*
 * Moves phase-function settings between the dialog's controls and a `PhaseFunctionParameters`
 * value. `show` writes them in and `read` parses them back. The preview methods fill or empty the
 * plot window and the bb/b field.
 */
#include "shared/ui/PhaseParameterControls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QWidget>

#include <utility>

#include "shared/ui/FieldText.h"
#include "shared/ui/PolarPlotWindow.h"

namespace sharedui {

namespace {

// The fields with the values they show, in the order they are read.
template <class Values>
auto fieldsOf(const PhaseParameterControls& c, Values& v) {
  // Templated over the values, so `show` gets pointers to const members and `read` gets pointers
  // it can write through. `read` stops at the first bad field in this order.
  return std::to_array<std::pair<QLineEdit*, decltype(&v.g)>>({{c.gField, &v.g},
                                                               {c.g1Field, &v.g1},
                                                               {c.g2Field, &v.g2},
                                                               {c.weightField, &v.g12Weight},
                                                               {c.jungeField, &v.JungeCoeff},
                                                               {c.realIndexField, &v.realIndex},
                                                               {c.forwardAngleField, &v.forwardAngle}});
}

}  // namespace

void PhaseParameterControls::showPanel(int pfType) const {
  // Any type other than 0, 1 or 2 hides all three panels.
  oneTermPanel->setVisible(pfType == 0);
  twoTermPanel->setVisible(pfType == 1);
  fournierForandPanel->setVisible(pfType == 2);
}

void PhaseParameterControls::show(int pfType, const PhaseFunctionParameters& values) const {
  {
    // The blocker ends at the closing brace, so only the type selection is silent. Since no change
    // signal goes out, the panel is switched directly below.
    const QSignalBlocker quiet(typeChoice);
    typeChoice->setCurrentIndex(pfType);
  }
  showPanel(pfType);
  for (const auto& [field, value] : fieldsOf(*this, values)) {
    if (field != nullptr) field->setText(doubleText(*value));
  }
}

std::optional<PhaseFunctionParameters> PhaseParameterControls::read() const {
  PhaseFunctionParameters values;
  for (const auto& [field, value] : fieldsOf(*this, values)) {
    if (field == nullptr) continue;
    const std::optional<double> number = parseNumber(field->text());
    // One unreadable field discards every value read so far.
    if (!number) return std::nullopt;
    *value = *number;
  }
  return values;
}

void PhaseParameterControls::showPreview(std::vector<double> plotValues, double bbRatio) const {
  plot->drawData(std::move(plotValues));
  plot->show();
  plot->raise();
  showBbRatio(bbRatio);
}

void PhaseParameterControls::showBbRatio(double bbRatio) const {
  bbRatioField->setText(doubleText(bbRatio));
  // Without this, a number longer than the field would show its last digits.
  bbRatioField->setCursorPosition(0);  // the number from its first digit
}

void PhaseParameterControls::clearPreview() const {
  plot->deleteData();
  bbRatioField->clear();
}

}  // namespace sharedui
