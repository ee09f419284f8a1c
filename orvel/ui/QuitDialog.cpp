/*
 * Builds the modal exit confirmation and wires its two buttons to the dialog's accept and reject,
 * so the caller reads the answer from the dialog's result. Each showing the program asks for
 * centres it and beeps.
 */
#include "orvel/ui/QuitDialog.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "orvel/ui/Centring.h"
#include "shared/ui/Look.h"

namespace orvelui {

using sharedui::boldFont;
using sharedui::paintLightGrey;

QuitDialog::QuitDialog(QWidget* mainWindow) : QDialog(mainWindow) {
  setWindowTitle(QStringLiteral("Exit"));
  setFixedSize(337, 135);
  setModal(true);
  paintLightGrey(this);
  auto* question = new QLabel(QStringLiteral("Do you really want to exit Orvel?"), this);
  question->setFont(boldFont(question->font()));
  question->setAlignment(Qt::AlignCenter);
  question->setGeometry(10, 28, 317, 24);
  yesButton_ = new QPushButton(QStringLiteral(" Yes "), this);
  noButton_ = new QPushButton(QStringLiteral("  No  "), this);
  yesButton_->setGeometry(78, 80, 80, 28);
  noButton_->setGeometry(179, 80, 80, 28);
  // "  No  " is the default button, so Enter alone keeps the program open.
  noButton_->setDefault(true);
  connect(yesButton_, &QPushButton::clicked, this, &QDialog::accept);
  connect(noButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void QuitDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A show from the window system, such as a restore after minimizing, is spontaneous; it neither
  // moves the dialog nor beeps again.
  if (!event->spontaneous()) {
    centreOver(this);
    QApplication::beep();
  }
}

}  // namespace orvelui
