// Runs the main window's tests on the offscreen platform with the program's resource set.
#include <gtest/gtest.h>

#include "tests/ui/ui_fixture.h"

int main(int argc, char* argv[]) {
    qm::test::UiProcess process(argc, argv, "offscreen");
    if (!process.ok()) {
        return 1;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
