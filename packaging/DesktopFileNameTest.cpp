// The program tells the desktop which entry it was started from, by the same
// id the desktop entry and the metainfo are installed under.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "QtWidgetSet.h"

TEST(DesktopFileNameTest, TheWidgetSetNamesTheInstalledDesktopEntry) {
  int argc = 1;
  char name[] = "Zorvanta";
  char* argv[] = {name, nullptr};
  TQtWidgetSet widgetSet(argc, argv);
  EXPECT_EQ(QGuiApplication::desktopFileName().toStdString(), ZORVANTA_APP_ID);
}
