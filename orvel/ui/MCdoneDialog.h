#pragma once

#include <QDialog>

class QPushButton;

namespace orvelui {

// The end-of-run notice "MC  computing  done." with a button "O K", shown non-modal at
// the end of each completed run; it centres itself over the main window and sounds the
// system beep. "O K" or the close box closes it. The run's visibility range
// (orvel::visibilityRangeText) stands under the notice, and under it a caution about the
// results (such as the heavy-tailed estimate of an untruncated forward peak).
class MCdoneDialog : public QDialog {
  Q_OBJECT

 public:
  explicit MCdoneDialog(QWidget* mainWindow, const QString& caution = QString(),
                        const QString& visibilityRange = QString());

  QPushButton* okButton() const { return okButton_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QPushButton* okButton_;
};

}  // namespace orvelui
