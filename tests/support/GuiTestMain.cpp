#include "support/GuiTests.h"

// The window tests of a folder run inside an application (see RunGuiTests).
int main(int argc, char** argv) {
    return tavotest::RunGuiTests(argc, argv);
}
