#pragma once

#include <QString>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <functional>

#include "orvel/engine/Control.h"
#include "orvel/engine/ImageResults.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace orvelui {

class ImageRunController;
class ImageStrip;
class UserPrompts;

// The "Image" window: the camera's view of the target (what `orvel image` computes)
// with the main window's settings in force, among them the camera's distances, pixels,
// field of view and photons per pixel. A line over the images tells what "Run  image"
// will run with the settings in force (pixels, field of view, photons, distances). "Run
// image" hands a copy of the settings to a run on a worker thread (ImageRunController);
// the status line shows its progress with the time left, and the stop control or Escape
// ends it, keeping the images shown. The strip shows the images side by side on one
// scale (ImageStrip); the line under it gives the run's seed and, at each distance, the
// contrast of the image's centre against its edge (as `orvel image` prints it); a
// pixel's value and error show under the mouse; the picture saves as PNG or SVG
// (right-click, or Ctrl+S).
class ImageWindow : public QWidget {
  Q_OBJECT

 public:
  ImageWindow(QWidget* parent, const orvel::Control& control, UserPrompts& prompts);
  ~ImageWindow() override;

  void setSeedSource(std::function<std::uint64_t()> seeds) { seeds_ = std::move(seeds); }
  void setRunThreads(int threads);

  bool isRunning() const;
  QString status() const;
  ImageStrip* strip() const { return strip_; }
  QPushButton* runButton() const { return runButton_; }
  QToolButton* stopControl() const { return stopButton_; }
  QLabel* hoverLabel() const { return hover_; }
  // What a run would run now: "64 x 64 pixels over 100 degrees, 2000 photons per pixel,
  // at 1, 2 and 4 od".
  QLabel* planLabel() const { return plan_; }
  // The seed of the run shown or going, and the centre/edge contrasts of the one shown.
  QLabel* resultLabel() const { return result_; }
  // Writes the strip's picture to `path` (SVG for ".svg", PNG otherwise); the reason
  // when it fails, or an empty string.
  QString savePicture(const QString& path) const;

 public slots:
  void runImage();
  void stopRun();
  void savePictureAs();

 signals:
  // A run has ended: finished, stopped or failed (after the window has shown it).
  void runEnded();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // The plan follows the settings in force whenever the window is shown or activated.
  bool event(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void setRunning(bool running);
  void showPlan();
  void onProgress(qint64 done, qint64 total);
  void onFinished(const orvel::ImageResults& results);
  void onStopped();
  void onFailed(const QString& reason);

  const orvel::Control& control_;
  UserPrompts& prompts_;
  std::function<std::uint64_t()> seeds_;
  ImageRunController* runner_;
  QPushButton* runButton_;
  QToolButton* stopButton_;
  QLabel* status_;
  QLabel* plan_;
  QLabel* result_;
  QString shownResult_;  // the result line of the images shown
  std::chrono::steady_clock::time_point started_;
  ImageStrip* strip_;
  QLabel* hover_;
};

}  // namespace orvelui
