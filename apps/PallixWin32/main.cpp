// PallixWin32: the instrument simulator's window program.
//
// Takes no arguments (any given are ignored). A failure while starting writes the
// reason to standard error and ends with status 1 (also when there is no display to
// show the windows on); the program otherwise ends when the
// user confirms the exit, with status 0. The files it writes (weighting.txt,
// batchResult.txt) go to the working directory it is started from.
//
// For unattended checks of an installation: when the environment variable
// PALLIXWIN32_SCREENSHOT names a file, the program shows its main window, saves a
// picture of it there as PNG, and ends with status 0 (1 when the picture cannot be
// written).

#include <QApplication>
#include <QImage>
#include <QTimer>

#include <exception>
#include <iostream>
#include <string>

#include "pallix/ui/DialogPrompts.h"
#include "pallix/ui/PallixWin32.h"
#include "shared/ui/DisplayCheck.h"

int main(int argc, char** argv) {
  if (const std::string reason = sharedui::missingDisplayReason(argc, argv, "PallixWin32", "pallix"); !reason.empty()) {
    std::cerr << reason << std::endl;
    return 1;
  }
  try {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PallixWin32"));
    QApplication::setDesktopFileName(QStringLiteral("pallixwin32"));
    pallixui::DialogPrompts prompts;
    pallixui::PallixWin32 window(prompts);
    window.show();

    const QString screenshot = qEnvironmentVariable("PALLIXWIN32_SCREENSHOT");
    if (!screenshot.isEmpty()) {
      QTimer::singleShot(0, &window, [&window, screenshot] {
        const bool saved = window.grab().toImage().save(screenshot, "PNG");
        if (!saved) std::cerr << "PallixWin32: cannot write " << screenshot.toStdString() << std::endl;
        QCoreApplication::exit(saved ? 0 : 1);
      });
    }
    return app.exec();
  } catch (const std::exception& error) {
    std::cerr << "PallixWin32: " << error.what() << std::endl;
    return 1;
  } catch (...) {
    std::cerr << "PallixWin32: unknown failure while starting" << std::endl;
    return 1;
  }
}
