// The program itself, started as a user starts it: from the build folder and from an
// installed copy (cmake --install), each from a working directory of its own, with its
// logo and toolbar pictures; and the installation's desktop entry and icon.

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "uisupport/ProgramRunning.h"

#ifndef PALLIXWIN32_PROGRAM
#define PALLIXWIN32_PROGRAM ""
#define PALLIXWIN32_INSTALL_DIR ""
#define PALLIXWIN32_BIN_DIR ""
#define PALLIXWIN32_DATA_DIR ""
#endif

namespace {

using uisupport::colours;

bool programBuilt() { return !QString::fromLatin1(PALLIXWIN32_PROGRAM).isEmpty(); }

// Starts `program` in `workingDirectory` and returns the picture of its main window
// (null when the program failed); a copy is kept as `name` among the screenshots.
QImage startAndPicture(const QString& program, const QString& workingDirectory, const QString& name) {
  return uisupport::startAndPicture(program, QStringLiteral("PALLIXWIN32_SCREENSHOT"), workingDirectory,
                                    QStringLiteral(SUITE_SCREENSHOT_DIR "/pallix"), name);
}

// The logo panel and the toolbar, found from the bottom of the window (the menu bar's
// height depends on the style): the content area is 350 x 341 at the bottom.
void expectLogoAndPictures(const QImage& window) {
  ASSERT_EQ(window.width(), 350);
  const int top = window.height() - 341;
  EXPECT_GT(colours(window, QRect(25, top + 41, 300, 130)), 20) << "the logo";
  EXPECT_GT(colours(window, QRect(0, top + 2, 220, 28)), 12) << "the toolbar pictures";
}

TEST(Program, StartsFromTheBuildFolderWithItsPicturesFromAnyWorkingDirectory) {
  if (!programBuilt()) GTEST_SKIP() << "PallixWin32 is not part of this build";
  QTemporaryDir elsewhere;
  const QImage window = startAndPicture(QStringLiteral(PALLIXWIN32_PROGRAM), elsewhere.path(),
                                        QStringLiteral("program-build-tree.png"));
  ASSERT_FALSE(window.isNull());
  expectLogoAndPictures(window);
  EXPECT_TRUE(QDir(elsewhere.path()).entryList(QDir::Files) == QStringList{QStringLiteral("window.png")})
      << "writes nothing by starting";
}

TEST(Program, StartsWithoutALogoWhereANamedPipeStandsInItsPlace) {
  // A pipe where the logo (also the window's icon) is looked up would hold a load for
  // ever: the window starts without it and says why.
  if (!programBuilt()) GTEST_SKIP() << "PallixWin32 is not part of this build";
  QTemporaryDir elsewhere;
  ASSERT_EQ(::mkfifo(QDir(elsewhere.path()).filePath(QStringLiteral("pallix.gif")).toLocal8Bit().constData(), 0600), 0);
  const QImage window = startAndPicture(QStringLiteral(PALLIXWIN32_PROGRAM), elsewhere.path(),
                                        QStringLiteral("program-pipe-for-logo.png"));
  ASSERT_EQ(window.width(), 350);
  EXPECT_EQ(colours(window, QRect(25, window.height() - 341 + 41, 300, 130)), 1) << "no logo";
}

// Started where there is no display (a terminal over ssh without -X), it says so and
// ends with status 1, where Qt aborted with the advice to reinstall.
TEST(Program, WithoutADisplaySaysSoAndEndsWithStatusOne) {
  if (!programBuilt()) GTEST_SKIP() << "PallixWin32 is not part of this build";
  uisupport::expectRefusalWithoutDisplay(QStringLiteral(PALLIXWIN32_PROGRAM), {}, QStringLiteral("pallix"));
}

TEST(Program, InstallsWithItsDataDesktopEntryAndIcon) {
  if (!programBuilt()) GTEST_SKIP() << "PallixWin32 is not part of this build";
  QTemporaryDir prefix;
  ASSERT_NO_FATAL_FAILURE(uisupport::installComponent(QStringLiteral("PallixWin32"), prefix.path()));

  const QDir root(prefix.path());
  const QString folder = QStringLiteral(PALLIXWIN32_INSTALL_DIR) + QLatin1Char('/');
  const QString bin = QStringLiteral(PALLIXWIN32_BIN_DIR) + QStringLiteral("/PallixWin32");
  const QString share = QStringLiteral(PALLIXWIN32_DATA_DIR) + QLatin1Char('/');
  const QString icon = share + QStringLiteral("icons/hicolor/128x128/apps/pallixwin32.png");
  const QString desktopEntry = share + QStringLiteral("applications/pallixwin32.desktop");
  QStringList files = {bin, folder + QStringLiteral("PallixWin32"), folder + QStringLiteral("pallix.gif"),
                       folder + QStringLiteral("phaseFunction/petzold.txt"), desktopEntry, icon};
  for (const char* picture : {"setting", "phaseFunction", "aSensor", "betaSensor", "run", "batchRun", "quit"})
    files << folder + QStringLiteral("images/") + QString::fromLatin1(picture) + QStringLiteral(".gif");
  for (const QString& file : files) {
    EXPECT_TRUE(QFileInfo::exists(root.filePath(file))) << file.toStdString();
  }
  EXPECT_TRUE(QFileInfo(root.filePath(bin)).isSymLink());
  ASSERT_NO_FATAL_FAILURE(
      uisupport::expectDesktopEntryAndIcon(root, desktopEntry, icon, "PallixWin32", "pallixwin32"));

  // Started through bin/ from an unrelated working directory, it finds its pictures.
  QTemporaryDir elsewhere;
  const QImage window =
      startAndPicture(root.filePath(bin), elsewhere.path(), QStringLiteral("program-installed.png"));
  ASSERT_FALSE(window.isNull());
  expectLogoAndPictures(window);
}

}  // namespace
