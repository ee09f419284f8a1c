#pragma once
// Before a window program starts Qt: is there a display to show its windows on? Without
// one, Qt's desktop platforms end the process with an abort and the advice to reinstall
// the program, which is neither the reason nor the remedy.

#include <QByteArray>
#include <QtGlobal>

#include <string>
#include <string_view>

namespace sharedui {

// Empty when the windows can be shown: a display is named (DISPLAY or WAYLAND_DISPLAY),
// or a platform that needs none is chosen (QT_QPA_PLATFORM such as "offscreen", or a
// -platform argument). Otherwise the line to print, naming `program` and `commandLine`,
// the same simulator without windows.
inline std::string missingDisplayReason(int argc, char** argv, std::string_view program,
                                        std::string_view commandLine) {
#if defined(Q_OS_LINUX)
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "-platform" || std::string_view(argv[i]) == "--platform") return {};
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland")) return {};
  if (!qgetenv("DISPLAY").isEmpty() || !qgetenv("WAYLAND_DISPLAY").isEmpty()) return {};
  return std::string(program) +
         ": no display to show the windows on (neither DISPLAY nor WAYLAND_DISPLAY is set): start it in a "
         "desktop session, or over ssh -X; `" + std::string(commandLine) +
         "` is the same simulator without windows";
#else
  (void)argc;
  (void)argv;
  (void)program;
  (void)commandLine;
  return {};
#endif
}

}  // namespace sharedui
