/*
 * Provides a small non-modal progress window with a two-tone percentage bar and OK and Cancel
 * buttons. Progress arrives through setProgress. finish fills the bar and moves the usable button
 * from Cancel to OK. Before that, cancel and every attempt to close only emit cancelRequested,
 * once, and the window stays open until finish or dispose. The window deletes itself on close and
 * centres itself on its screen when the program shows it.
 */
#include "pallix/ui/ProgressDialog.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace pallixui {
namespace {

const QColor kDarkBlue(0, 0, 139);

// The bar: filled in dark blue from the left, its percentage centred, in white over the
// filled part and in dark blue over the rest, so that it reads at every value.
class TwoToneBar : public QProgressBar {
 public:
  using QProgressBar::QProgressBar;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(rect(), Qt::white);
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    const int span = maximum() - minimum();
    // The fraction of the range done; an empty range fills nothing. For example, range 0..200 at
    // 50 gives 0.25, and with 98 inner pixels filled = int(24.5 + 0.5) = 25.
    const double part = span > 0 ? static_cast<double>(value() - minimum()) / span : 0.0;
    const int filled = static_cast<int>(inside.width() * std::clamp(part, 0.0, 1.0) + 0.5);
    const QRect done(inside.left(), inside.top(), filled, inside.height());
    painter.fillRect(done, kDarkBlue);
    if (isTextVisible()) {
      painter.setPen(kDarkBlue);
      // The text is drawn twice with complementary clips: dark blue over the unfilled part and
      // white over the filled part, so each glyph contrasts with what lies under it.
      painter.setClipRect(QRect(done.right() + 1, inside.top(), inside.width() - filled, inside.height()));
      painter.drawText(inside, Qt::AlignCenter, text());
      painter.setPen(Qt::white);
      painter.setClipRect(done);
      painter.drawText(inside, Qt::AlignCenter, text());
      painter.setClipping(false);
    }
    painter.setPen(QColor(122, 122, 144));
    painter.drawRect(frame);
  }
};

}  // namespace

QColor ProgressDialog::barColour() { return kDarkBlue; }

ProgressDialog::ProgressDialog(QWidget* owner, int max) : QDialog(owner) {
  setWindowTitle(QStringLiteral("Progress"));
  setModal(false);
  // Deleted once closed, so no pointer to it may be used after OK closes it or after dispose.
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(kWidth, kHeight);

  progbar_ = new TwoToneBar(this);
  progbar_->setRange(0, max);
  progbar_->setValue(0);
  progbar_->setTextVisible(true);
  progbar_->setFormat(QStringLiteral("%p%"));
  progbar_->setAlignment(Qt::AlignCenter);

  okButton_ = new QPushButton(QStringLiteral("OK"), this);
  okButton_->setEnabled(false);
  // Neither button becomes default by taking focus while the run goes on; finish makes OK the
  // default.
  okButton_->setAutoDefault(false);
  cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancelButton_->setAutoDefault(false);
  connect(okButton_, &QPushButton::clicked, this, &QDialog::close);
  connect(cancelButton_, &QPushButton::clicked, this, &ProgressDialog::cancel);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(okButton_);
  buttons->addWidget(cancelButton_);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 20, 20, 5);
  layout->setSpacing(10);
  // The bar takes the height the margins, the gap and the buttons leave.
  progbar_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  layout->addWidget(progbar_, 1);
  layout->addLayout(buttons);
}

void ProgressDialog::setProgress(int value) { progbar_->setValue(value); }

void ProgressDialog::finish() {
  finished_ = true;
  progbar_->setValue(progbar_->maximum());
  okButton_->setEnabled(true);
  cancelButton_->setEnabled(false);
  okButton_->setDefault(true);
  okButton_->setFocus();
}

void ProgressDialog::cancel() {
  // Does nothing after finishing or after a first cancel, so cancelRequested is emitted at most
  // once.
  if (finished_ || isCanceled_) return;
  isCanceled_ = true;
  cancelButton_->setEnabled(false);  // taken; the dialog closes when the run has stopped
  emit cancelRequested();
}

void ProgressDialog::dispose() {
  disposing_ = true;
  close();
}

void ProgressDialog::closeEvent(QCloseEvent* event) {
  // Before finishing, a close from the title bar is refused and turned into a cancel request; only
  // finish or dispose let the window close.
  if (finished_ || disposing_) {
    QDialog::closeEvent(event);
    return;
  }
  event->ignore();
  cancel();
}

void ProgressDialog::reject() {
  // Escape arrives here and follows the same rule as closeEvent.
  if (finished_ || disposing_) {
    QDialog::reject();
    return;
  }
  cancel();
}

void ProgressDialog::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) {
    // Falls back to the primary screen when the widget has none yet. Centring a 300x120 frame in a
    // 1920x1040 area at (0, 0) gives (810, 460).
    const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
      const QRect area = screen->availableGeometry();
      const QSize size = frameGeometry().size();
      move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
    }
  }
  QDialog::showEvent(event);
}

}  // namespace pallixui
