// The window tests need a QApplication; without a display they run on Qt's offscreen platform (the default here,
// so that listing the tests at build time needs no display either).

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quillon"));
  QApplication::setOrganizationName(QStringLiteral("Brellmont"));
  return RUN_ALL_TESTS();
}
