#include <QApplication>

#include "TestMain.h"

// The register's models and windows need an application, on the offscreen platform without a
// display.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return RunRegisterTests<QApplication>(argc, argv);
}
