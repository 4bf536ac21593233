// Draws the program's desktop icons from the window icon's drawing into an icon theme folder:
// hicolor/<n>x<n>/apps/<id>.png for every size a desktop asks for, and the scalable
// hicolor/scalable/apps/<id>.svg. Not part of the build's output: run it by hand from the
// repository root after changing the logo, and commit what it writes:
//   build/<dir>/bin/make_app_icons --out packaging/icons --id com.tarvo.Quillmark
#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QSvgGenerator>
#include <cstdio>

#include "tools/make_images/logo.h"
#include "tools/offscreen_env.h"

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

// The logo fills the icon as it fills the 48-pixel window icon: one pixel in 48 stays free on
// every side.
QRectF LogoArea(qreal size) {
    const qreal margin = size / 48.0;
    return QRectF(margin, margin, size - 2 * margin, size - 2 * margin);
}

bool WritePng(const QString& root, const QString& id, int size) {
    const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(root).arg(size);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        images::DrawLogo(p, LogoArea(size));
    }
    return QDir().mkpath(folder) && image.save(folder + QLatin1Char('/') + id + ".png");
}

bool WriteSvg(const QString& root, const QString& id) {
    const QString folder = root + QStringLiteral("/hicolor/scalable/apps");
    if (!QDir().mkpath(folder)) {
        return false;
    }
    constexpr int kSize = 128;
    QSvgGenerator svg;
    svg.setFileName(folder + QLatin1Char('/') + id + ".svg");
    svg.setSize(QSize(kSize, kSize));
    svg.setViewBox(QRect(0, 0, kSize, kSize));
    svg.setTitle(QStringLiteral("Quillmark"));
    QPainter p;
    if (!p.begin(&svg)) {
        return false;
    }
    p.setRenderHint(QPainter::Antialiasing);
    images::DrawLogo(p, LogoArea(kSize));
    return p.end();
}

}  // namespace

int main(int argc, char* argv[]) {
    tools::OffscreenEnvironment environment;
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws the program's desktop icons."));
    parser.addHelpOption();
    QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Icon theme root."),
                                 QStringLiteral("folder"), QStringLiteral("packaging/icons"));
    QCommandLineOption idOption(QStringLiteral("id"), QStringLiteral("Application id."),
                                QStringLiteral("id"), QStringLiteral("com.tarvo.Quillmark"));
    parser.addOption(outOption);
    parser.addOption(idOption);
    parser.process(app);
    const QString root = parser.value(outOption);
    const QString id = parser.value(idOption);
    bool ok = WriteSvg(root, id);
    for (int size : kSizes) {
        ok = WritePng(root, id, size) && ok;
    }
    std::printf("%s icons in %s\n", ok ? "wrote" : "could not write all", qUtf8Printable(root));
    return ok ? 0 : 1;
}
