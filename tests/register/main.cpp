#include <QCoreApplication>

#include "TestMain.h"

// The register's tests without a window: the entry controller and the group editor run on Qt's
// core module.
int main(int argc, char** argv) {
    return RunRegisterTests<QCoreApplication>(argc, argv);
}
