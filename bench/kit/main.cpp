// Benchmarks of the window kit on the offscreen platform: the list view's redraw after a
// data-set notification at many rows against few, and building the main window's layout.
//   qm_kit_bench [--quick]
#include <QApplication>
#include <QTemporaryDir>
#include <cstring>

#include "bench/kit/bench_support.h"
#include "kit/core/application.h"
#include "ui/res/ui_resources.h"

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    kit::bench::Options options;
    for (int i = 1; i < argc; ++i) {
        options.quick = options.quick || std::strcmp(argv[i], "--quick") == 0;
    }
    QApplication app(argc, argv);
    kit::SApplication kitApp;
    QString error;
    if (!qm::InitUiKit(kitApp, &error)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error));
        return 1;
    }
    kit::bench::RunListBench(options);
    kit::bench::RunLayoutBench(options);
    return 0;
}
