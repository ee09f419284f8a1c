/*
 * Builds the fixed-size end-of-run notice. Its height grows by 96 pixels for a caution and by 56
 * for a visibility range. The range label sits directly under the bold notice, the caution under
 * the range, and the OK button moves down by both. Showing it from the program centres it over its
 * parent window and beeps.
 */
#include "orvel/ui/MCdoneDialog.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "orvel/ui/Centring.h"
#include "shared/ui/Look.h"

namespace orvelui {

using sharedui::boldFont;
using sharedui::paintLightGrey;

MCdoneDialog::MCdoneDialog(QWidget* mainWindow, const QString& caution, const QString& visibilityRange)
    : QDialog(mainWindow) {
  constexpr int kCautionHeight = 96;
  constexpr int kRangeHeight = 56;
  const int rangeExtra = visibilityRange.isEmpty() ? 0 : kRangeHeight;
  // With both texts, extra is 152, so the dialog is 267 x 271, the caution starts at y 112 and the
  // OK button at y 222.
  const int extra = (caution.isEmpty() ? 0 : kCautionHeight) + rangeExtra;
  setWindowTitle(QStringLiteral("Monte  Carlo  Computing"));
  setFixedSize(267, 119 + extra);
  setModal(false);
  paintLightGrey(this);
  auto* notice = new QLabel(QStringLiteral("MC  computing  done."), this);
  notice->setFont(boldFont(notice->font()));
  notice->setAlignment(Qt::AlignCenter);
  notice->setGeometry(10, 24, 247, 24);
  // Both optional labels use 85 % of the label font's point size.
  const auto smallFont = [](QFont font) {
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
  };
  if (!visibilityRange.isEmpty()) {
    auto* range = new QLabel(visibilityRange, this);
    range->setObjectName(QStringLiteral("visibilityRange"));
    range->setWordWrap(true);
    range->setFont(smallFont(range->font()));
    range->setGeometry(10, 56, 247, kRangeHeight);
  }
  if (!caution.isEmpty()) {
    auto* note = new QLabel(caution, this);
    note->setObjectName(QStringLiteral("caution"));
    note->setWordWrap(true);
    note->setFont(smallFont(note->font()));
    note->setGeometry(10, 56 + rangeExtra, 247, kCautionHeight);
  }
  okButton_ = new QPushButton(QStringLiteral("O K"), this);
  okButton_->setGeometry(93, 70 + extra, 80, 28);
  okButton_->setDefault(true);
  connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
}

void MCdoneDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous shows, which come from the window system such as a restore, neither re-centre the
  // dialog nor beep; only shows the program requests do.
  if (!event->spontaneous()) {
    centreOver(this);
    QApplication::beep();
  }
}

}  // namespace orvelui
