/*
 * Builds Qt information and yes/no boxes as application-modal windows and runs them with exec, so
 * each prompt blocks until it is answered. The static builders return the same boxes unshown.
 */
#include "pallix/ui/DialogPrompts.h"

#include <QApplication>
#include <QMessageBox>

#include <memory>

namespace pallixui {

QMessageBox* DialogPrompts::messageBox(QWidget* parent, const QString& title, const QString& text) {
  auto* box = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
  box->setWindowModality(Qt::ApplicationModal);
  return box;
}

QMessageBox* DialogPrompts::questionBox(QWidget* parent, const QString& title, const QString& text) {
  auto* box = new QMessageBox(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
  // Enter answers No unless Yes is chosen explicitly.
  box->setDefaultButton(QMessageBox::No);
  box->setWindowModality(Qt::ApplicationModal);
  return box;
}

void DialogPrompts::message(QWidget* parent, const QString& title, const QString& text) {
  QApplication::beep();
  // exec blocks until the box closes, and the unique_ptr deletes the box on return.
  const std::unique_ptr<QMessageBox> box(messageBox(parent, title, text));
  box->exec();
}

bool DialogPrompts::question(QWidget* parent, const QString& title, const QString& text) {
  const std::unique_ptr<QMessageBox> box(questionBox(parent, title, text));
  // Any result other than Yes, including closing the box, returns false.
  return box->exec() == QMessageBox::Yes;
}

}  // namespace pallixui
