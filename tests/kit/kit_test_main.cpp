// Runs the kit's tests on the offscreen platform with the program's resource set loaded.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "kit/core/application.h"
#include "ui/res/ui_resources.h"

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A runtime folder of our own: Qt wants one with mode 0700 and must not use the user's.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    QApplication app(argc, argv);
    kit::SApplication kitApp;
    QString error;
    if (!qm::InitUiKit(kitApp, &error)) {
        std::fprintf(stderr, "cannot load the resource set: %s\n", qUtf8Printable(error));
        return 1;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
