#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace orvelui {

// The two-line warning: title "Warning!", two centred bold lines that the caller fills,
// and a button "O K". When shown it centres itself over its parent window and sounds the
// system beep. "O K" or the close box closes it. The caller chooses modality.
class WarningDialog : public QDialog {
  Q_OBJECT

 public:
  explicit WarningDialog(QWidget* parent = nullptr);

  void setLines(const QString& line1, const QString& line2);
  QString line1() const;
  QString line2() const;
  QPushButton* okButton() const { return okButton_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* label1_;
  QLabel* label2_;
  QPushButton* okButton_;
};

}  // namespace orvelui
