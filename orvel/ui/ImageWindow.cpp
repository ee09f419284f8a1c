/*
 * Runs one camera image computation at a time and shows its result. runImage refreshes the plan
 * line, draws a seed and starts ImageRunController with the shared settings. The controller's
 * started, progress, finished, stopped and failed signals come back over queued connections and
 * update the status line, the result line and the ImageStrip. shownResult_ holds the result line
 * of the images on show, so a stopped or failed run puts that line back in place of the seed it
 * showed. setRunning switches between the run button and the stop control, and each ending emits
 * runEnded after the window is updated.
 */
#include "orvel/ui/ImageWindow.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <random>
#include <string>
#include <vector>

#include "common/RunProgress.h"
#include "orvel/engine/ImageDistances.h"
#include "shared/NumberText.h"

#include "orvel/ui/ImageRunController.h"
#include "orvel/ui/ImageStrip.h"
#include "orvel/ui/UserPrompts.h"
#include "shared/ui/PictureSaving.h"

namespace orvelui {

namespace {

// The value and its standard error in the one text numtext::formatEstimate makes of them.
QString estimateText(const Estimate& e) { return QString::fromStdString(numtext::formatEstimate(e.value, e.error)); }

// "1, 2 and 4 od".
QString distancesText(const std::vector<double>& distances) {
  QString text;
  for (std::size_t i = 0; i < distances.size(); ++i) {
    // Each distance after the first gets a separator: " and " before the last one, ", " before the
    // others. For {1, 2, 4} this gives "1, 2 and 4 od", for {3} "3 od", and for an empty list only
    // " od".
    if (i > 0) text += i + 1 == distances.size() ? QStringLiteral(" and ") : QStringLiteral(", ");
    text += QString::fromStdString(numtext::formatD(distances[i]));
  }
  return text + QStringLiteral(" od");
}

}  // namespace

ImageWindow::ImageWindow(QWidget* parent, const orvel::Control& control, UserPrompts& prompts)
    : QWidget(parent, Qt::Window), control_(control), prompts_(prompts) {
  setWindowTitle(QStringLiteral("Image"));
  resize(780, 360);
  // The default seed multiplies one std::random_device draw by 2^32 in 64-bit unsigned arithmetic
  // and adds a second draw, so the two draws fill the high and low halves; setSeedSource can
  // replace it.
  seeds_ = [] { return std::random_device{}() * 4294967296ULL + std::random_device{}(); };

  runButton_ = new QPushButton(QStringLiteral("Run  image"), this);
  runButton_->setObjectName(QStringLiteral("runImage"));
  stopButton_ = new QToolButton(this);
  stopButton_->setObjectName(QStringLiteral("stopImage"));
  stopButton_->setText(QStringLiteral("■"));
  stopButton_->setToolTip(QStringLiteral("Stop the run (Esc)"));
  stopButton_->setStyleSheet(QStringLiteral("QToolButton { color: #b00000; font-weight: bold; }"));
  // The stop control stays hidden until setRunning(true).
  stopButton_->hide();
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("imageStatus"));
  status_->setStyleSheet(QStringLiteral("QLabel { color: blue; }"));
  plan_ = new QLabel(this);
  plan_->setObjectName(QStringLiteral("imagePlan"));
  result_ = new QLabel(this);
  result_->setObjectName(QStringLiteral("imageResult"));
  // Lines of fixed heights, which never resize the strip: the plan one line, the result
  // two (a text longer than that is cut).
  plan_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  result_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  result_->setWordWrap(true);
  result_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Two line spacings plus 2 pixels, so the wrapped result line shows at most two lines and never
  // changes the layout's height.
  result_->setFixedHeight(2 * result_->fontMetrics().lineSpacing() + 2);
  strip_ = new ImageStrip(this);
  strip_->setObjectName(QStringLiteral("imageStrip"));
  hover_ = new QLabel(this);
  hover_->setObjectName(QStringLiteral("imageHover"));

  auto* controls = new QHBoxLayout;
  controls->addWidget(runButton_);
  controls->addWidget(stopButton_);
  controls->addWidget(status_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(controls);
  layout->addWidget(plan_);
  // Only the strip has a stretch factor, so it takes all the height the other rows leave.
  layout->addWidget(strip_, 1);
  layout->addWidget(result_);
  layout->addWidget(hover_);

  runner_ = new ImageRunController(this);
  // Queued connections run these slots from this window's event loop after the signal is emitted,
  // not inside the emit.
  connect(
      runner_, &ImageRunController::started, this, [this] { status_->setText(QStringLiteral("Computing...   0 %")); },
      Qt::QueuedConnection);
  connect(runner_, &ImageRunController::progress, this, &ImageWindow::onProgress, Qt::QueuedConnection);
  connect(runner_, &ImageRunController::finished, this, &ImageWindow::onFinished, Qt::QueuedConnection);
  connect(runner_, &ImageRunController::stopped, this, &ImageWindow::onStopped, Qt::QueuedConnection);
  connect(runner_, &ImageRunController::failed, this, &ImageWindow::onFailed, Qt::QueuedConnection);
  connect(runButton_, &QPushButton::clicked, this, &ImageWindow::runImage);
  connect(stopButton_, &QToolButton::clicked, this, &ImageWindow::stopRun);
  // The strip's hovered text goes straight to the label under it, and an empty text clears the
  // label.
  connect(strip_, &ImageStrip::hovered, hover_, &QLabel::setText);
  sharedui::offerPictureSaving(this, [this] { savePictureAs(); });
  showPlan();
}

ImageWindow::~ImageWindow() = default;  // the controller, a child, stops and joins its run

void ImageWindow::setRunThreads(int threads) { runner_->setThreads(threads); }

bool ImageWindow::isRunning() const { return runner_->isRunning(); }

QString ImageWindow::status() const { return status_->text(); }

// The stop control is enabled again on each start, because stopRun disables it while a stop is
// pending.
void ImageWindow::setRunning(bool running) {
  runButton_->setEnabled(!running);
  stopButton_->setVisible(running);
  stopButton_->setEnabled(running);
}

void ImageWindow::showPlan() {
  // A refused distance list shows the refusal in place of the plan, and parseImageDistances is
  // only reached when there is no refusal.
  if (const auto refusal = orvel::imageDistancesRefusal(control_.imageDistances)) {
    plan_->setText(QString::fromStdString(*refusal));
    return;
  }
  plan_->setText(QStringLiteral("%1 x %1 pixels over %2 degrees, %3 photons per pixel, at %4")
                     .arg(control_.imagePixels)
                     .arg(QString::fromStdString(numtext::formatD(control_.imageFieldOfView)))
                     .arg(control_.imagePhotons)
                     .arg(distancesText(orvel::parseImageDistances(control_.imageDistances))));
}

bool ImageWindow::event(QEvent* event) {
  // While a run is going the plan is left alone, so it keeps describing the settings the run
  // started with even if the main window's settings change.
  if ((event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) && !runner_->isRunning()) showPlan();
  return QWidget::event(event);
}

void ImageWindow::runImage() {
  // A second click while running does nothing.
  if (runner_->isRunning()) return;
  showPlan();
  // The seed is drawn before start so it can be shown; if start refuses, the window stays idle and
  // the seed is not shown.
  const std::uint64_t seed = seeds_();
  if (!runner_->start(control_, seed)) return;
  // onProgress measures elapsed time from this moment.
  started_ = std::chrono::steady_clock::now();
  status_->setText(QStringLiteral("Computing...   Please wait."));
  // During the run the result line shows only the seed; shownResult_ still holds the line of the
  // images on show.
  result_->setText(QStringLiteral("seed %1").arg(seed));
  setRunning(true);
}

void ImageWindow::stopRun() {
  if (!runner_->isRunning()) return;
  // The run keeps going until the controller's stopped signal arrives; disabling the control only
  // blocks repeated stop requests.
  stopButton_->setEnabled(false);
  runner_->requestStop();
}

void ImageWindow::onProgress(qint64 done, qint64 total) {
  // A zero or negative total leaves the status line unchanged.
  if (total <= 0) return;
  // The percentage done and the time left as the command line's bar gives them.
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  status_->setText(QStringLiteral("Computing...   ") +
                   QString::fromStdString(cli::RunProgress::statusText(done, total, elapsed)));
}

void ImageWindow::onFinished(const orvel::ImageResults& results) {
  strip_->setResults(results);
  // For frames at 1 and 2 od the line reads "seed N   contrast of the centre against the edge:  1
  // od <estimate>,  2 od <estimate>": two spaces before the first entry, then a comma and two
  // spaces.
  QString text = QStringLiteral("seed %1   contrast of the centre against the edge:").arg(results.seed);
  for (std::size_t i = 0; i < results.frames.size(); ++i) {
    const orvel::ImageFrame& frame = results.frames[i];
    text += (i > 0 ? QStringLiteral(",  ") : QStringLiteral("  ")) +
            QString::fromStdString(numtext::formatD(frame.distance)) + QStringLiteral(" od ") +
            estimateText(orvel::centreEdgeContrast(frame, results.pixels));
  }
  // Only a finished run changes shownResult_, so later stops and failures fall back to this line.
  shownResult_ = text;
  result_->setText(text);
  // The time shown is the results' own elapsedSeconds, not the started_ clock used for progress.
  status_->setText(QStringLiteral("Computing done in %1 sec.").arg(results.elapsedSeconds));
  setRunning(false);
  emit runEnded();
}

void ImageWindow::onStopped() {
  status_->setText(QStringLiteral("Computing stopped.   The previous images are kept."));
  result_->setText(shownResult_);
  setRunning(false);
  emit runEnded();
}

void ImageWindow::onFailed(const QString& reason) {
  status_->setText(QStringLiteral("The image run failed: %1").arg(reason));
  result_->setText(shownResult_);
  setRunning(false);
  emit runEnded();
}

void ImageWindow::keyPressEvent(QKeyEvent* event) {
  // Escape is consumed only while a run is going; otherwise the base class handles it.
  if (event->key() == Qt::Key_Escape && runner_->isRunning()) {
    stopRun();
    return;
  }
  QWidget::keyPressEvent(event);
}

void ImageWindow::contextMenuEvent(QContextMenuEvent* event) {
  // The menu's save entry is offered only when the strip has images to save.
  if (sharedui::pictureMenuChosen(this, event->globalPos(), !strip_->isEmpty())) savePictureAs();
}

QString ImageWindow::savePicture(const QString& path) const {
  // The picture has the strip's current size and is drawn by paintStrip at that size, so it
  // matches what is on screen.
  return sharedui::savePicture(path, strip_->size(), windowTitle(),
                               [this](QPainter& painter) { strip_->paintStrip(painter, strip_->width(), strip_->height()); });
}

void ImageWindow::savePictureAs() {
  if (strip_->isEmpty()) return;
  const QString path = prompts_.saveFileName(this, QStringLiteral("Save  Image"), QStringLiteral("."),
                                             QStringLiteral("*.png"));
  // An empty path means the file prompt was cancelled.
  if (path.isEmpty()) return;
  const QString failure = savePicture(path);
  // savePicture returns an empty string on success and the reason otherwise.
  if (!failure.isEmpty()) prompts_.warning(this, QStringLiteral("The picture could not be saved."), failure);
}

}  // namespace orvelui
