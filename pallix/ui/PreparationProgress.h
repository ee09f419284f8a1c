#pragma once
// A long computation of a dialog, kept off the window thread, with a small progress
// window in place of a message asking the user to wait.
//
// startPreparation runs `work` on a worker thread (QtConcurrent) watched by a
// QFutureWatcher, and returns at once: the window thread goes on with its own event loop.
// If the work is still going after `delayMs` milliseconds, a modal window over `parent`
// with a moving busy bar and `text` shows that the program is working. When the work
// ends, the window closes and `done` is called on the window thread with what the work
// threw (null when it completed). `work` must not touch widgets; the caller keeps its
// dialog from starting a second computation meanwhile.

#include <QString>

#include <exception>
#include <functional>

class QProgressDialog;
class QWidget;

namespace pallixui {

// Shows the busy window from the start of the work when given 0.
inline constexpr int kProgressDelayMs = 300;

void startPreparation(QWidget* parent, const QString& title, const QString& text, std::function<void()> work,
                      std::function<void(std::exception_ptr failure)> done, int delayMs = kProgressDelayMs);

// The busy window startPreparation shows (hidden, not yet shown): titled `title`, a bar
// without end (it moves to and fro), `text` above it, no cancel button.
QProgressDialog* makeBusyWindow(QWidget* parent, const QString& title, const QString& text);

}  // namespace pallixui
