#pragma once
// A long computation of a dialog, kept off the window thread, with a small progress
// window in place of a message asking the user to wait.
//
// runWithProgress runs `work` on a worker thread while the window thread goes on
// painting (user input is held back until the work ends, so the dialog cannot start a
// second computation meanwhile). If the work is still going after `delayMs`
// milliseconds, a modal window over `parent` with a moving busy bar and `text` shows
// that the program is working; it closes when the work ends. An exception of `work` is
// rethrown on the window thread. `work` must not touch widgets.

#include <QString>

#include <functional>

class QProgressDialog;
class QWidget;

namespace pallixui {

// Shows the busy window from the start of the work when given 0.
inline constexpr int kProgressDelayMs = 300;

void runWithProgress(QWidget* parent, const QString& title, const QString& text, const std::function<void()>& work,
                     int delayMs = kProgressDelayMs);

// The busy window runWithProgress shows (hidden, not yet shown): titled `title`, a bar
// without end (it moves to and fro), `text` above it, no cancel button.
QProgressDialog* makeBusyWindow(QWidget* parent, const QString& title, const QString& text);

}  // namespace pallixui
