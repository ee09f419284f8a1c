#pragma once

#include <QDialog>

class QPushButton;

namespace orvelui {

// The exit confirmation: "Do you really want to exit Orvel?" with " Yes " and "  No  ".
// Modal; when shown it centres itself over the main window and sounds the system beep.
// " Yes " accepts the dialog (the main window then ends the program); "  No  " or the
// close box rejects it.
class QuitDialog : public QDialog {
  Q_OBJECT

 public:
  explicit QuitDialog(QWidget* mainWindow);

  QPushButton* yesButton() const { return yesButton_; }
  QPushButton* noButton() const { return noButton_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QPushButton* yesButton_;
  QPushButton* noButton_;
};

}  // namespace orvelui
