#include "orvel/ui/MCdoneDialog.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "orvel/ui/Look.h"

namespace orvelui {

MCdoneDialog::MCdoneDialog(QWidget* mainWindow) : QDialog(mainWindow) {
  setWindowTitle(QStringLiteral("Monte  Carlo  Computing"));
  setFixedSize(267, 119);
  setModal(false);
  paintLightGrey(this);
  auto* notice = new QLabel(QStringLiteral("MC  computing  done."), this);
  notice->setFont(boldFont(notice->font()));
  notice->setAlignment(Qt::AlignCenter);
  notice->setGeometry(10, 24, 247, 24);
  okButton_ = new QPushButton(QStringLiteral("O K"), this);
  okButton_->setGeometry(93, 70, 80, 28);
  okButton_->setDefault(true);
  connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
}

void MCdoneDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) {
    centreOver(this);
    QApplication::beep();
  }
}

}  // namespace orvelui
