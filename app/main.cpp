/*
 * Creates the Qt application and returns RunApplication's result as the exit code.
 */
#include <QApplication>

#include "app/gui/main_window/application.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  return quillfer::RunApplication(app);
}
