#pragma once

#include <QFrame>
#include <QString>

#include <vector>

#include "pallix/ui/ResultText.h"

class QLabel;

namespace pallixui {

// A read-only result field of the main window: up to two lines of text on white, each
// a value with its error. A line whose value is unreliable is drawn in dark red with a
// warning sign, and the field's tooltip says why. The text can be selected and copied.
class ResultField : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kLines = 2;
  // The sign that follows an unreliable value.
  static const QString kUnreliableSign;

  explicit ResultField(QWidget* parent = nullptr);

  void setLines(const std::vector<ResultLine>& lines);
  void clear();

  // The lines as shown, joined by line ends (without the warning signs); empty when clear.
  QString text() const;
  const std::vector<ResultLine>& lines() const { return lines_; }
  bool isEmpty() const { return lines_.empty(); }
  // Whether any line is marked unreliable.
  bool isUnreliable() const;

 private:
  std::vector<ResultLine> lines_;
  QLabel* labels_[kLines];
};

}  // namespace pallixui
