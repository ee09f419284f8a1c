/*
 * Runs a callable on a QtConcurrent worker and reports back on the window thread. The busy window
 * is the parent of the watcher and the delay timer, so deleting it after the finished signal frees
 * all three. The worker stores any exception in a shared slot, and the finished handler hands that
 * slot to done.
 */
#include "pallix/ui/PreparationProgress.h"

#include <QFutureWatcher>
#include <QProgressDialog>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <utility>

namespace pallixui {

QProgressDialog* makeBusyWindow(QWidget* parent, const QString& title, const QString& text) {
  // A range of 0 to 0 makes the bar indeterminate. Minimum duration 0 and no auto close or reset
  // leave all showing and hiding to startPreparation.
  auto* window = new QProgressDialog(text, QString(), 0, 0, parent);
  window->setObjectName("busyWindow");
  window->setWindowTitle(title);
  window->setCancelButton(nullptr);
  window->setWindowModality(Qt::WindowModal);
  window->setMinimumDuration(0);
  window->setAutoClose(false);
  window->setAutoReset(false);
  window->setFixedWidth(300);
  window->hide();
  return window;
}

void startPreparation(QWidget* parent, const QString& title, const QString& text, std::function<void()> work,
                      std::function<void(std::exception_ptr failure)> done, int delayMs) {
  auto* busy = makeBusyWindow(parent, title, text);
  auto* watcher = new QFutureWatcher<void>(busy);
  auto* showLater = new QTimer(busy);
  showLater->setSingleShot(true);
  QObject::connect(showLater, &QTimer::timeout, busy, [busy, watcher] {
    // Shows the window only if the work is still running, so short work never flashes it.
    if (!watcher->isFinished()) busy->show();
  });
  // What the work threw, handed from the worker to the window thread by the future.
  auto failure = std::make_shared<std::exception_ptr>();
  QObject::connect(watcher, &QFutureWatcher<void>::finished, busy, [busy, failure, done = std::move(done)] {
    busy->hide();
    busy->deleteLater();
    if (done) done(*failure);
  });
  watcher->setFuture(QtConcurrent::run([work = std::move(work), failure] {
    try {
      work();
    } catch (...) {
      *failure = std::current_exception();
    }
  }));
  showLater->start(delayMs);
}

}  // namespace pallixui
