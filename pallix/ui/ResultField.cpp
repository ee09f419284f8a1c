/*
 * Shows up to kLines result lines in a white sunken frame, one selectable plain-text label per
 * line, with the labels made once in the constructor and reused. setLines keeps the first kLines
 * lines and writes each into its label in the plain or dark red style. It empties the labels left
 * over and rebuilds the tooltip from text() plus one reason per unreliable line. clear() is
 * setLines with no lines, and text(), lines() and isUnreliable() read the stored lines_, not the
 * labels.
 */
#include "pallix/ui/ResultField.h"

#include <QLabel>
#include <QPalette>
#include <QStringList>
#include <QVBoxLayout>

namespace pallixui {

const QString ResultField::kUnreliableSign = QStringLiteral("\u26A0");

namespace {

const char* const kPlainStyle = "QLabel { color: black; }";
const char* const kUnreliableStyle = "QLabel { color: #a00000; }";

}  // namespace

ResultField::ResultField(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  // Auto-fill is needed for the white Window colour of the palette to be painted behind the
  // labels.
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 1, 4, 1);
  layout->setSpacing(0);
  for (QLabel*& label : labels_) {
    label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setStyleSheet(QString::fromLatin1(kPlainStyle));
    layout->addWidget(label);
  }
}

void ResultField::setLines(const std::vector<ResultLine>& lines) {
  // Lines beyond kLines are dropped: given three lines, only the first two are stored and shown,
  // so text() and isUnreliable() never see the third.
  lines_.assign(lines.begin(), lines.begin() + std::min<std::ptrdiff_t>(kLines, static_cast<std::ptrdiff_t>(lines.size())));
  QStringList why;
  for (int i = 0; i < kLines; ++i) {
    QLabel* label = labels_[i];
    // A label past the stored lines is emptied and reset to the plain style, so the red style of
    // an earlier unreliable line does not carry over.
    if (i >= static_cast<int>(lines_.size())) {
      label->clear();
      label->setStyleSheet(QString::fromLatin1(kPlainStyle));
      continue;
    }
    const ResultLine& line = lines_[static_cast<std::size_t>(i)];
    if (line.unreliable) {
      label->setText(line.text + QStringLiteral("  ") + kUnreliableSign);
      label->setStyleSheet(QString::fromLatin1(kUnreliableStyle));
      // The name in the tooltip is the text up to the first space: for "beta = 1.2E-3 ± 2.1 %" it
      // is "beta".
      const QString name = line.text.section(QLatin1Char(' '), 0, 0);
      why << QStringLiteral("%1 is unreliable: %2.").arg(name, *line.unreliable);
    } else {
      label->setText(line.text);
      label->setStyleSheet(QString::fromLatin1(kPlainStyle));
    }
  }
  // The tooltip repeats the shown text without signs, then, after a blank line, one sentence per
  // unreliable line; with no lines it is empty.
  QString tip = text();
  if (!why.isEmpty()) tip += QStringLiteral("\n\n") + why.join(QLatin1Char('\n'));
  setToolTip(tip);
}

void ResultField::clear() { setLines({}); }

QString ResultField::text() const {
  QStringList texts;
  for (const ResultLine& line : lines_) texts << line.text;
  return texts.join(QLatin1Char('\n'));
}

bool ResultField::isUnreliable() const {
  for (const ResultLine& line : lines_) {
    if (line.unreliable) return true;
  }
  return false;
}

}  // namespace pallixui
