#pragma once

#include <QColor>
#include <QDialog>

class QProgressBar;
class QPushButton;

namespace pallixui {

// The small window every run opens ("Progress", 300 x 120, centred on the screen, not
// modal): a progress bar 0..max showing its percentage, drawn in dark blue, and the
// buttons "OK" (disabled until the run has ended; closes the dialog) and "Cancel" (sets
// the cancel request). The run's owner moves the bar (setProgress), marks the normal end
// (finish: the bar at its maximum, OK enabled, Cancel disabled) and disposes of the dialog
// when a cancelled run has stopped. Until the run has ended, the close box and Escape act
// as Cancel; afterwards as OK. The dialog deletes itself once closed.
class ProgressDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kWidth = 300;
  static constexpr int kHeight = 120;

  ProgressDialog(QWidget* owner, int max);

  QProgressBar* progressBar() const { return progbar_; }
  // The colour the bar is filled with.
  static QColor barColour();
  QPushButton* okButton() const { return okButton_; }
  QPushButton* cancelButton() const { return cancelButton_; }
  // Set by Cancel (or the close box during the run); never cleared.
  bool isCanceled() const { return isCanceled_; }
  // Whether finish() was called.
  bool isFinished() const { return finished_; }

 public slots:
  void setProgress(int value);
  // The normal end of the run: the bar at its maximum, OK enabled, Cancel disabled.
  void finish();
  // Cancel: sets isCanceled and asks the run to stop (cancelRequested).
  void cancel();
  // Closes the dialog whatever the state of the run (the run has stopped or failed).
  void dispose();

 signals:
  void cancelRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  QProgressBar* progbar_;
  QPushButton* okButton_;
  QPushButton* cancelButton_;
  bool isCanceled_ = false;
  bool finished_ = false;
  bool disposing_ = false;
};

}  // namespace pallixui
