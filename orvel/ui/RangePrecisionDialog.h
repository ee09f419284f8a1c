#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace orvelui {

// "Range precision...": the relative standard error "Visibility range..." searches to,
// typed in percent ("1.0" for 1 %, from 0.1 to 50). " OK " takes a number in that range
// (and is greyed out while the text is not one); "Cancel" or the close box keeps the
// precision as it was. It centres itself over the main window when shown.
class RangePrecisionDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr double kFinest = 0.001;   // 0.1 %
  static constexpr double kCoarsest = 0.5;   // 50 %

  explicit RangePrecisionDialog(QWidget* mainWindow);

  // Shows `precision` (a fraction: 0.01 for 1 %) in the field.
  void setPrecision(double precision);
  // The precision typed, as a fraction; valid only while okButton() is enabled.
  double precision() const;

  QLineEdit* field() const { return field_; }
  QPushButton* okButton() const { return okButton_; }
  QPushButton* cancelButton() const { return cancelButton_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void check();

  QLineEdit* field_;
  QPushButton* okButton_;
  QPushButton* cancelButton_;
};

}  // namespace orvelui
