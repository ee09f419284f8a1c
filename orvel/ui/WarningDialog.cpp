/*
 * A fixed-size warning dialog built from two bold, centred labels and a default "O K" button wired
 * to accept(). The caller fills the labels through setLines and can read them back through line1
 * and line2. Each programmatic show calls centreOver on the dialog and sounds the application
 * beep.
 */
#include "orvel/ui/WarningDialog.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "orvel/ui/Centring.h"
#include "shared/ui/Look.h"

namespace orvelui {

using sharedui::boldFont;
using sharedui::paintLightGrey;

WarningDialog::WarningDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Warning!"));
  setFixedSize(500, 120);
  paintLightGrey(this);
  label1_ = new QLabel(this);
  label2_ = new QLabel(this);
  for (QLabel* label : {label1_, label2_}) {
    label->setFont(boldFont(label->font()));
    label->setAlignment(Qt::AlignCenter);
  }
  label1_->setGeometry(10, 14, 480, 22);
  label2_->setGeometry(10, 40, 480, 22);
  okButton_ = new QPushButton(QStringLiteral("O K"), this);
  okButton_->setGeometry(210, 78, 80, 28);
  // As the default button, it is pressed by Enter, so the keyboard alone dismisses the warning.
  okButton_->setDefault(true);
  connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
}

void WarningDialog::setLines(const QString& line1, const QString& line2) {
  label1_->setText(line1);
  label2_->setText(line2);
}

QString WarningDialog::line1() const { return label1_->text(); }
QString WarningDialog::line2() const { return label2_->text(); }

void WarningDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored, so only a show the program asks for moves the dialog and beeps.
  if (!event->spontaneous()) {
    centreOver(this);
    QApplication::beep();
  }
}

}  // namespace orvelui
