// The program itself, started as a user starts it: from the build folder and from an
// installed copy (cmake --install), each from a working directory of its own, with its
// logo; and the installation's desktop entry and icon.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

#ifndef ORVELWIN_PROGRAM
#define ORVELWIN_PROGRAM ""
#define ORVELWIN_INSTALL_DIR ""
#define ORVELWIN_BIN_DIR ""
#define ORVELWIN_DATA_DIR ""
#endif

namespace {

// The window program is built (the command-line programs' folder is part of the build).
bool programBuilt() { return !QString::fromLatin1(ORVELWIN_PROGRAM).isEmpty(); }

// Starts `program` in `workingDirectory` with a request for a picture of its main
// window; returns the picture (null when the program failed).
QImage startAndPicture(const QString& program, const QString& workingDirectory, const QString& name) {
  const QString picture = QDir(workingDirectory).filePath(QStringLiteral("window.png"));
  QProcess process;
  process.setWorkingDirectory(workingDirectory);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("ORVELWIN_SCREENSHOT"), picture);
  process.setProcessEnvironment(environment);
  process.start(program, {});
  EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  QImage image(picture);
  QDir().mkpath(QStringLiteral(SUITE_SCREENSHOT_DIR));
  image.save(QDir(QStringLiteral(SUITE_SCREENSHOT_DIR)).filePath(name));
  return image;
}

// Distinct colours inside the logo panel (16, 24, 228 x 316): many with the logo, one
// (the background) without.
int logoColours(const QImage& window) {
  std::set<QRgb> colours;
  for (int y = 24; y < 340; y += 3) {
    for (int x = 16; x < 244; x += 3) colours.insert(window.pixel(x, y));
  }
  return static_cast<int>(colours.size());
}

TEST(Program, StartsFromTheBuildFolderWithItsLogoFromAnyWorkingDirectory) {
  if (!programBuilt()) GTEST_SKIP() << "OrvelWin is not part of this build";
  QTemporaryDir elsewhere;
  const QImage window = startAndPicture(QStringLiteral(ORVELWIN_PROGRAM), elsewhere.path(),
                                        QStringLiteral("program-build-tree.png"));
  ASSERT_FALSE(window.isNull());
  EXPECT_EQ(window.size(), QSize(428, 400));
  EXPECT_GT(logoColours(window), 20);
}

TEST(Program, InstallsWithItsDataDesktopEntryAndIcon) {
  if (!programBuilt()) GTEST_SKIP() << "OrvelWin is not part of this build";
  QTemporaryDir prefix;
  QProcess install;
  install.start(QStringLiteral(SUITE_CMAKE_COMMAND),
                {QStringLiteral("--install"), QStringLiteral(SUITE_BUILD_DIR), QStringLiteral("--prefix"), prefix.path(),
                 QStringLiteral("--component"), QStringLiteral("OrvelWin")});
  ASSERT_TRUE(install.waitForFinished(120000));
  ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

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
  QFile desktop(root.filePath(desktopEntry));
  ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
  const QByteArray entry = desktop.readAll();
  EXPECT_TRUE(entry.contains("Exec=OrvelWin"));
  EXPECT_TRUE(entry.contains("Icon=orvelwin"));
  EXPECT_FALSE(QImage(root.filePath(icon)).isNull());

  // Started through bin/ from an unrelated working directory, it finds its logo.
  QTemporaryDir elsewhere;
  const QImage window = startAndPicture(root.filePath(bin), elsewhere.path(),
                                        QStringLiteral("program-installed.png"));
  ASSERT_FALSE(window.isNull());
  EXPECT_GT(logoColours(window), 20);
}

}  // namespace
