#include "pallix/ui/PreparationProgress.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <exception>
#include <memory>
#include <thread>

namespace pallixui {

QProgressDialog* makeBusyWindow(QWidget* parent, const QString& title, const QString& text) {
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

void runWithProgress(QWidget* parent, const QString& title, const QString& text, const std::function<void()>& work,
                     int delayMs) {
  QEventLoop loop;
  std::exception_ptr failure;
  std::atomic<bool> done{false};
  std::unique_ptr<QProgressDialog> busy(makeBusyWindow(parent, title, text));

  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    done = true;
    // Queued: the loop ends once the window thread gets to it, even when the work ends
    // before the loop starts.
    QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
  });
  QTimer showLater;
  showLater.setSingleShot(true);
  QObject::connect(&showLater, &QTimer::timeout, busy.get(), [&] {
    if (!done) busy->show();
  });
  showLater.start(delayMs);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  worker.join();
  showLater.stop();
  busy->hide();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace pallixui
