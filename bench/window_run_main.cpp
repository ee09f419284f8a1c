// `window-run`: one run of a window program as its user starts it, for the comparison of
// its CPU time with the command line's (window_cpu.sh). The real main window is made on
// the offscreen platform, its run started by its own command with a given seed, and the
// finished run saved as a result folder through its own "Save result folder..."; the
// program then ends. Usage:
//   window-run orvel SEED FOLDER           OrvelWin "Run  MC" at the initial settings
//   window-run pallix-a SEED K FOLDER      PallixWin32 RUN of the a channel with k = K
//   window-run pallix-sweep SEED K FOLDER  PallixWin32 w0 sweep of the a channel
//   window-run idle orvel|pallix|qt        no run: OrvelWin's or PallixWin32's main window
//                                          shown (its start-up alone), or an empty Qt main
//                                          window (the start-up every Qt program pays)
// Runs trace on 2 threads, as `orvel run --threads 2` and `pallix ... --threads 2`. At the
// end it writes on standard error the process's CPU time (user and system, every thread)
// before the run started and during the run:
//   window-run: CPU start-up 0.152 s, run 0.703 s
// (idle: the CPU time until the window has been shown, "window-run: CPU start-up 0.120 s").

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTimer>

#include <sys/resource.h>

#include <charconv>
#include <cstdio>
#include <cstdint>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "orvel/ui/Orvel.h"
#include "orvel/ui/UserPrompts.h"
#include "pallix/ui/PallixWin32.h"
#include "pallix/ui/UserPrompts.h"

namespace {

constexpr int kThreads = 2;

// CPU time of the process so far [s], user and system, of every thread.
double processCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The CPU split of the process: before the run and during it.
struct CpuSplit {
  double started = 0.0;
  double ended = 0.0;
  void report() const {
    std::fprintf(stderr, "window-run: CPU start-up %.3f s, run %.3f s\n", started, ended - started);
  }
};

// The file choosers answer the result folder; any message but the one saying where the
// results were saved is a failure of the run.
template <class Prompts>
class FolderAnswer : public Prompts {
 public:
  explicit FolderAnswer(QString folder) : folder_(std::move(folder)) {}
  QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
  QString openFileName(QWidget*, const QString&, const QString&) override { return {}; }
  QString folderName(QWidget*, const QString&, const QString&) override { return folder_; }
  QString said;

 private:
  QString folder_;
};

class OrvelAnswers : public FolderAnswer<orvelui::UserPrompts> {
 public:
  using FolderAnswer::FolderAnswer;
  void warning(QWidget*, const QString& line1, const QString& line2) override { said += line1 + " " + line2 + "\n"; }
};

class PallixAnswers : public FolderAnswer<pallixui::UserPrompts> {
 public:
  using FolderAnswer::FolderAnswer;
  void message(QWidget*, const QString& title, const QString& text) override {
    if (!text.startsWith(QStringLiteral("Results saved in "))) said += title + ": " + text + "\n";
  }
  bool question(QWidget*, const QString&, const QString&) override { return false; }
};

std::uint64_t seedOf(const std::string& text) {
  std::uint64_t seed = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
  if (ec != std::errc{} || end != text.data() + text.size()) throw std::invalid_argument("not a seed: " + text);
  return seed;
}

int usage() {
  std::cerr << "usage: window-run orvel SEED FOLDER | window-run pallix-a|pallix-sweep SEED K FOLDER | "
               "window-run idle orvel|pallix|qt\n";
  return 2;
}

int runOrvel(std::uint64_t seed, const QString& folder) {
  OrvelAnswers prompts(folder);
  orvelui::Orvel window(prompts);
  std::ostringstream console;
  window.setConsole(console, console);
  window.setSeedSource([seed] { return seed; });
  window.setRunThreads(kThreads);
  CpuSplit cpu;
  QObject::connect(&window, &orvelui::Orvel::runEnded, &window, [&window, &cpu] {
    cpu.ended = processCpuSeconds();
    window.saveResultFolder();
    QCoreApplication::exit(window.lastResults() ? 0 : 1);
  });
  window.show();
  QTimer::singleShot(0, &window, [&window, &cpu] {
    cpu.started = processCpuSeconds();
    window.runMonteCarlo();
  });
  const int status = QApplication::exec();
  cpu.report();
  if (!prompts.said.isEmpty()) std::cerr << prompts.said.toStdString();
  return status != 0 || !prompts.said.isEmpty() ? 1 : 0;
}

int runPallix(bool sweep, std::uint64_t seed, const QString& k, const QString& folder) {
  PallixAnswers prompts(folder);
  pallixui::PallixWin32 window(prompts);
  std::ostringstream console;
  window.setConsole(console, console);
  window.setSeedSource([seed] { return seed; });
  window.setRunThreads(kThreads);
  window.aCheckBox()->setChecked(true);
  window.betaCheckBox()->setChecked(false);
  window.kField()->setText(k);
  window.settings().isBatchRun = sweep;  // as the batch run setting's OK arms it
  CpuSplit cpu;
  QObject::connect(&window, &pallixui::PallixWin32::runEnded, &window, [&window, &cpu] {
    cpu.ended = processCpuSeconds();
    window.saveResultFolder();
    QCoreApplication::exit(window.lastResult() ? 0 : 1);
  });
  window.show();
  QTimer::singleShot(0, &window, [&window, &cpu] {
    cpu.started = processCpuSeconds();
    window.runMonteCarlo();
  });
  const int status = QApplication::exec();
  cpu.report();
  if (!prompts.said.isEmpty()) std::cerr << prompts.said.toStdString();
  return status != 0 || !prompts.said.isEmpty() ? 1 : 0;
}

// The main window shown and its first events handled, then the end: the start-up's CPU.
int idle(const std::string& which) {
  std::ostringstream console;
  std::unique_ptr<QWidget> window;
  OrvelAnswers orvelPrompts{QString()};
  PallixAnswers pallixPrompts{QString()};
  if (which == "orvel") {
    auto orvel = std::make_unique<orvelui::Orvel>(orvelPrompts);
    orvel->setConsole(console, console);
    window = std::move(orvel);
  } else if (which == "pallix") {
    auto pallix = std::make_unique<pallixui::PallixWin32>(pallixPrompts);
    pallix->setConsole(console, console);
    window = std::move(pallix);
  } else if (which == "qt") {
    auto plain = std::make_unique<QMainWindow>();
    plain->setCentralWidget(new QLabel(QStringLiteral("Pallix  Monte  Carlo  simulation")));
    window = std::move(plain);
  } else {
    return usage();
  }
  window->show();
  QTimer::singleShot(0, window.get(), [] { QCoreApplication::exit(0); });
  const int status = QApplication::exec();
  std::fprintf(stderr, "window-run: CPU start-up %.3f s\n", processCpuSeconds());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  try {
    const std::string program = argc > 1 ? argv[1] : "";
    if (program == "idle" && argc == 3) return idle(argv[2]);
    if (program == "orvel" && argc == 4) return runOrvel(seedOf(argv[2]), QString::fromLocal8Bit(argv[3]));
    if ((program == "pallix-a" || program == "pallix-sweep") && argc == 5)
      return runPallix(program == "pallix-sweep", seedOf(argv[2]), QString::fromLocal8Bit(argv[3]),
                       QString::fromLocal8Bit(argv[4]));
    return usage();
  } catch (const std::exception& error) {
    std::cerr << "window-run: " << error.what() << '\n';
    return 1;
  }
}
