#pragma once
// Running a window program as a user does, for the tests of the program itself: started
// on the offscreen platform with a request for a picture of its main window, and
// installed with cmake --install; and counting the colours of a picture.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <set>

namespace uisupport {

// Starts `program` in `workingDirectory` with the environment variable
// `screenshotVariable` naming a file there, where the program saves a picture of its
// main window and ends. Returns the picture (null when the program failed) and keeps a
// copy as `keptAs` in the folder `keptIn`.
inline QImage startAndPicture(const QString& program, const QString& screenshotVariable,
                              const QString& workingDirectory, const QString& keptIn, const QString& keptAs) {
  const QString picture = QDir(workingDirectory).filePath(QStringLiteral("window.png"));
  QProcess process;
  process.setWorkingDirectory(workingDirectory);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(screenshotVariable, picture);
  process.setProcessEnvironment(environment);
  process.start(program, {});
  EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  QImage image(picture);
  QDir().mkpath(keptIn);
  image.save(QDir(keptIn).filePath(keptAs));
  return image;
}

// Starts `program` as from a terminal with no display (no DISPLAY, WAYLAND_DISPLAY or
// QT_QPA_PLATFORM) and `arguments`: a failure unless it ends at once with status 1 and
// one line on standard error saying there is no display and naming `commandLine`.
inline void expectRefusalWithoutDisplay(const QString& program, const QStringList& arguments,
                                        const QString& commandLine) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(QString::fromLatin1(name));
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  ASSERT_TRUE(process.waitForFinished(60000)) << program.toStdString();
  const QString errors = QString::fromUtf8(process.readAllStandardError());
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "not an abort: " << errors.toStdString();
  EXPECT_EQ(process.exitCode(), 1) << errors.toStdString();
  EXPECT_EQ(errors.count(QLatin1Char('\n')), 1) << errors.toStdString();
  EXPECT_TRUE(errors.contains(QStringLiteral(": no display to show the windows on"))) << errors.toStdString();
  EXPECT_TRUE(errors.contains(QLatin1Char('`') + commandLine + QLatin1Char('`'))) << errors.toStdString();
}

// Installs the build's install component `component` under `prefix` (a failure when it
// does not install).
inline void installComponent(const QString& component, const QString& prefix) {
  QProcess install;
  install.start(QStringLiteral(SUITE_CMAKE_COMMAND),
                {QStringLiteral("--install"), QStringLiteral(SUITE_BUILD_DIR), QStringLiteral("--prefix"), prefix,
                 QStringLiteral("--component"), component});
  ASSERT_TRUE(install.waitForFinished(120000));
  ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
}

// The installed desktop entry `desktopEntry` starts `program` and names the icon
// `iconName`, and the installed `icon` is a picture (both relative to `root`).
inline void expectDesktopEntryAndIcon(const QDir& root, const QString& desktopEntry, const QString& icon,
                                      const QByteArray& program, const QByteArray& iconName) {
  QFile desktop(root.filePath(desktopEntry));
  ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
  const QByteArray entry = desktop.readAll();
  EXPECT_TRUE(entry.contains("Exec=" + program));
  EXPECT_TRUE(entry.contains("Icon=" + iconName));
  EXPECT_FALSE(QImage(root.filePath(icon)).isNull());
}

// Distinct colours in a rectangle of the picture, every third pixel.
inline int colours(const QImage& window, const QRect& area) {
  std::set<QRgb> seen;
  for (int y = area.top(); y <= area.bottom(); y += 3) {
    for (int x = area.left(); x <= area.right(); x += 3) seen.insert(window.pixel(x, y));
  }
  return static_cast<int>(seen.size());
}

}  // namespace uisupport
