// The program itself, started as a user starts it: from the build folder and from an
// installed copy (cmake --install), each from a working directory of its own, with its
// logo; and the installation's desktop entry and icon.

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "uisupport/ProgramRunning.h"

#ifndef ORVELWIN_PROGRAM
#define ORVELWIN_PROGRAM ""
#define ORVELWIN_INSTALL_DIR ""
#define ORVELWIN_BIN_DIR ""
#define ORVELWIN_DATA_DIR ""
#endif

namespace {

using uisupport::colours;

// The window program is built (the command-line programs' folder is part of the build).
bool programBuilt() { return !QString::fromLatin1(ORVELWIN_PROGRAM).isEmpty(); }

// Starts `program` in `workingDirectory` and returns the picture of its main window
// (null when the program failed); a copy is kept as `name` among the screenshots.
QImage startAndPicture(const QString& program, const QString& workingDirectory, const QString& name) {
  return uisupport::startAndPicture(program, QStringLiteral("ORVELWIN_SCREENSHOT"), workingDirectory,
                                    QStringLiteral(SUITE_SCREENSHOT_DIR), name);
}

// Distinct colours inside the logo panel (16, 24, 228 x 316): many with the logo, one
// (the background) without.
int logoColours(const QImage& window) { return colours(window, QRect(16, 24, 228, 316)); }

TEST(Program, StartsFromTheBuildFolderWithItsLogoFromAnyWorkingDirectory) {
  if (!programBuilt()) GTEST_SKIP() << "OrvelWin is not part of this build";
  QTemporaryDir elsewhere;
  const QImage window = startAndPicture(QStringLiteral(ORVELWIN_PROGRAM), elsewhere.path(),
                                        QStringLiteral("program-build-tree.png"));
  ASSERT_FALSE(window.isNull());
  EXPECT_EQ(window.size(), QSize(428, 400));
  EXPECT_GT(logoColours(window), 20);
}

TEST(Program, StartsWithoutALogoWhereANamedPipeStandsInItsPlace) {
  // A pipe where the logo and the icon are looked up would hold a load for ever: the
  // window starts without them and says why.
  if (!programBuilt()) GTEST_SKIP() << "OrvelWin is not part of this build";
  QTemporaryDir elsewhere;
  for (const char* name : {"varno.gif", "orvelwin.png"})
    ASSERT_EQ(::mkfifo(QDir(elsewhere.path()).filePath(QString::fromLatin1(name)).toLocal8Bit().constData(), 0600), 0);
  const QImage window = startAndPicture(QStringLiteral(ORVELWIN_PROGRAM), elsewhere.path(),
                                        QStringLiteral("program-pipe-for-logo.png"));
  ASSERT_FALSE(window.isNull());
  EXPECT_EQ(logoColours(window), 1) << "the panel's background alone";
}

// Started where there is no display (a terminal over ssh without -X), it says so and
// ends with status 1, where Qt aborted with the advice to reinstall.
TEST(Program, WithoutADisplaySaysSoAndEndsWithStatusOne) {
  if (!programBuilt()) GTEST_SKIP() << "OrvelWin is not part of this build";
  uisupport::expectRefusalWithoutDisplay(QStringLiteral(ORVELWIN_PROGRAM), {}, QStringLiteral("orvel"));
}

TEST(Program, InstallsWithItsDataDesktopEntryAndIcon) {
  if (!programBuilt()) GTEST_SKIP() << "OrvelWin is not part of this build";
  QTemporaryDir prefix;
  ASSERT_NO_FATAL_FAILURE(uisupport::installComponent(QStringLiteral("OrvelWin"), prefix.path()));

  const QDir root(prefix.path());
  const QString folder = QStringLiteral(ORVELWIN_INSTALL_DIR) + QLatin1Char('/');
  const QString bin = QStringLiteral(ORVELWIN_BIN_DIR) + QStringLiteral("/OrvelWin");
  const QString share = QStringLiteral(ORVELWIN_DATA_DIR) + QLatin1Char('/');
  const QString icon = share + QStringLiteral("icons/hicolor/128x128/apps/orvelwin.png");
  const QString desktopEntry = share + QStringLiteral("applications/orvelwin.desktop");
  for (const QString& file : {bin, folder + QStringLiteral("OrvelWin"), folder + QStringLiteral("varno.gif"),
                              folder + QStringLiteral("phaseFunction/petzold.txt"), desktopEntry, icon}) {
    EXPECT_TRUE(QFileInfo::exists(root.filePath(file))) << file.toStdString();
  }
  EXPECT_TRUE(QFileInfo(root.filePath(bin)).isSymLink());
  ASSERT_NO_FATAL_FAILURE(uisupport::expectDesktopEntryAndIcon(root, desktopEntry, icon, "OrvelWin", "orvelwin"));

  // Started through bin/ from an unrelated working directory, it finds its logo.
  QTemporaryDir elsewhere;
  const QImage window = startAndPicture(root.filePath(bin), elsewhere.path(),
                                        QStringLiteral("program-installed.png"));
  ASSERT_FALSE(window.isNull());
  EXPECT_GT(logoColours(window), 20);
}

}  // namespace
