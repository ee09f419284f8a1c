/*
 * Edits the range precision as percent text. setPrecision turns the fraction into text and
 * precision turns the text back. check, run on every text change, enables " OK " only for a value
 * from kFinest to kCoarsest.
 */
#include "orvel/ui/RangePrecisionDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include <cmath>

#include "orvel/ui/Centring.h"
#include "shared/NumberText.h"
#include "shared/ui/Look.h"

namespace orvelui {

using sharedui::boldFont;
using sharedui::paintLightGrey;

RangePrecisionDialog::RangePrecisionDialog(QWidget* mainWindow) : QDialog(mainWindow) {
  setWindowTitle(QStringLiteral("Range precision"));
  setFixedSize(337, 150);
  paintLightGrey(this);
  auto* question = new QLabel(QStringLiteral("Relative standard error of the range:"), this);
  question->setFont(boldFont(question->font()));
  question->setAlignment(Qt::AlignCenter);
  question->setGeometry(10, 18, 317, 24);
  field_ = new QLineEdit(this);
  field_->setObjectName(QStringLiteral("rangePrecision"));
  field_->setAlignment(Qt::AlignRight);
  field_->setGeometry(118, 52, 70, 24);
  auto* unit = new QLabel(QStringLiteral("%"), this);
  unit->setFont(boldFont(unit->font()));
  unit->setGeometry(194, 52, 30, 24);
  okButton_ = new QPushButton(QStringLiteral(" OK "), this);
  cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
  okButton_->setGeometry(78, 98, 80, 28);
  cancelButton_->setGeometry(179, 98, 80, 28);
  okButton_->setDefault(true);
  connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
  connect(field_, &QLineEdit::textChanged, this, &RangePrecisionDialog::check);
  // Starts at 0.01, that is 1 %.
  setPrecision(0.01);
}

void RangePrecisionDialog::setPrecision(double precision) {
  // Percent rounded to three decimals: 0.01 gives 1000 / 1e3 = 1; 0.012345 gives round(1234.5) =
  // 1235, so 1.235.
  field_->setText(QString::fromStdString(numtext::formatS(std::round(precision * 1e5) / 1e3)));
  // Called directly, so the button state does not depend on whether setText emitted textChanged.
  check();
}

double RangePrecisionDialog::precision() const {
  bool ok = false;
  const double percent = field_->text().trimmed().toDouble(&ok);
  // Text that is not a number gives NaN, which fails check's isfinite test; "1.0" gives 0.01.
  return ok ? percent / 100.0 : std::nan("");
}

void RangePrecisionDialog::check() {
  const double p = precision();
  // Both ends are inclusive: "0.1" and "50" enable the button, "0.09" and "50.01" do not.
  okButton_->setEnabled(std::isfinite(p) && p >= kFinest && p <= kCoarsest);
}

void RangePrecisionDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) centreOver(this);
}

}  // namespace orvelui
