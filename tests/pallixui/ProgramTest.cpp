// The program itself, started as a user starts it: from the build folder and from an
// installed copy (cmake --install), each from a working directory of its own, with its
// logo and toolbar pictures; and the installation's desktop entry and icon.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

#ifndef PALLIXWIN32_PROGRAM
#define PALLIXWIN32_PROGRAM ""
#define PALLIXWIN32_INSTALL_DIR ""
#define PALLIXWIN32_BIN_DIR ""
#define PALLIXWIN32_DATA_DIR ""
#endif

namespace {

bool programBuilt() { return !QString::fromLatin1(PALLIXWIN32_PROGRAM).isEmpty(); }

// Starts `program` in `workingDirectory` with a request for a picture of its main
// window; returns the picture (null when the program failed).
QImage startAndPicture(const QString& program, const QString& workingDirectory, const QString& name) {
  const QString picture = QDir(workingDirectory).filePath(QStringLiteral("window.png"));
  QProcess process;
  process.setWorkingDirectory(workingDirectory);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("PALLIXWIN32_SCREENSHOT"), picture);
  process.setProcessEnvironment(environment);
  process.start(program, {});
  EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  QImage image(picture);
  const QDir folder(QStringLiteral(SUITE_SCREENSHOT_DIR "/pallix"));
  QDir().mkpath(folder.path());
  image.save(folder.filePath(name));
  return image;
}

// Distinct colours in a rectangle of the picture, every third pixel.
int colours(const QImage& window, const QRect& area) {
  std::set<QRgb> seen;
  for (int y = area.top(); y <= area.bottom(); y += 3) {
    for (int x = area.left(); x <= area.right(); x += 3) seen.insert(window.pixel(x, y));
  }
  return static_cast<int>(seen.size());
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

TEST(Program, InstallsWithItsDataDesktopEntryAndIcon) {
  if (!programBuilt()) GTEST_SKIP() << "PallixWin32 is not part of this build";
  QTemporaryDir prefix;
  QProcess install;
  install.start(QStringLiteral(SUITE_CMAKE_COMMAND),
                {QStringLiteral("--install"), QStringLiteral(SUITE_BUILD_DIR), QStringLiteral("--prefix"),
                 prefix.path(), QStringLiteral("--component"), QStringLiteral("PallixWin32")});
  ASSERT_TRUE(install.waitForFinished(120000));
  ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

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
  QFile desktop(root.filePath(desktopEntry));
  ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
  const QByteArray entry = desktop.readAll();
  EXPECT_TRUE(entry.contains("Exec=PallixWin32"));
  EXPECT_TRUE(entry.contains("Icon=pallixwin32"));
  EXPECT_FALSE(QImage(root.filePath(icon)).isNull());

  // Started through bin/ from an unrelated working directory, it finds its pictures.
  QTemporaryDir elsewhere;
  const QImage window =
      startAndPicture(root.filePath(bin), elsewhere.path(), QStringLiteral("program-installed.png"));
  ASSERT_FALSE(window.isNull());
  expectLogoAndPictures(window);
}

}  // namespace
