// Draws every image of the UI resource set, at 1x and at 2x ("NAME@2x.png"), into a folder (by
// default the resource set's own image folder, ui/res/image, when run from the repository root).
// The customer-service card carries a QR code of the link given with --link.
#include <QCommandLineParser>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <cstdio>

#include "tools/make_images/canvas.h"
#include "tools/offscreen_env.h"

int main(int argc, char* argv[]) {
    // Drawing needs no display.
    tools::OffscreenEnvironment environment;
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws the images of the UI resource set."));
    parser.addHelpOption();
    QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Folder to write to."),
                                 QStringLiteral("folder"), QStringLiteral("ui/res/image"));
    QCommandLineOption linkOption(
        QStringLiteral("link"),
        QStringLiteral("Link in the customer-service QR code (the service account's page)."),
        QStringLiteral("url"), QStringLiteral(QM_DEFAULT_SERVICE_LINK));
    parser.addOption(outOption);
    parser.addOption(linkOption);
    parser.process(app);

    const QString folder = parser.value(outOption);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", qUtf8Printable(folder));
        return 1;
    }
    images::Writer out(folder);
    bool ok = true;
    // Every image twice: for ordinary screens, and at twice the resolution for HiDPI ones.
    for (int scale : {1, 2}) {
        images::SetScale(scale);
        ok = ok && images::MakeChrome(out) && images::MakePanel(out) && images::MakeList(out) &&
             images::MakeDialogs(out, parser.value(linkOption));
    }
    std::printf("%d images written to %s\n", out.Count(), qUtf8Printable(folder));
    return ok ? 0 : 1;
}
