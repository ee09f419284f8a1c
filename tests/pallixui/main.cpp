// The instrument simulator's window tests: GoogleTest cases driving Qt widgets (QTest for
// clicks and typing) in one program with one QApplication, on the offscreen platform
// unless another one is asked for. Every file of this folder adds its TEST()s; none has a
// main of its own.

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
