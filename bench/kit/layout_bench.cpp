// Building the main window from its layout (about 150 controls) and placing them again when
// the window is resized.
#include <QCoreApplication>

#include "bench/kit/bench_support.h"
#include "kit/host/host_wnd.h"

namespace kit::bench {

void RunLayoutBench(const Options& options) {
    const int rounds = options.quick ? 2 : 30;
    const double buildMs = MsPerRound(rounds, [] {
        SHostWnd main(QStringLiteral("LAYOUT:XML_MAINWND"));
        main.Create();
    });
    PrintValue("main_window_build", buildMs, "ms");

    SHostWnd main(QStringLiteral("LAYOUT:XML_MAINWND"));
    main.Create();
    main.show();
    QCoreApplication::processEvents();
    int step = 0;
    const double resizeMs = MsPerRound(rounds * 10, [&] {
        main.resize(1020 + (++step % 2) * 200, 672);
        main.RootWindow()->UpdateChildrenPosition();
    });
    PrintValue("main_window_relayout", resizeMs, "ms");
}

}  // namespace kit::bench
