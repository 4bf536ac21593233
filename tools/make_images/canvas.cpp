/*
 * Draws the shared building blocks of the generated images and writes them out as PNG files. One
 * global scale, set through SetScale, decides two things: the device pixel size of every image
 * that Blank makes, and the "@Nx" suffix that Writer::Save adds. It must therefore be set before
 * any drawing and left unchanged until the last save. Images carry a device pixel ratio equal to
 * that scale, so callers paint in 1x coordinates while States, RoundRect and SoftShadow fill in
 * the pixels.
 */
#include "tools/make_images/canvas.h"

#include <QDir>
#include <QPainterPath>
#include <cmath>
#include <cstdio>

namespace images {
namespace {

int g_scale = 1;

// A transparent image of the given size in device pixels, with the ratio of `like`.
QImage BlankLike(const QImage& like) {
    // Sized from the device pixels of `like` and given its ratio, so a painter on it uses the same
    // logical coordinates and each scanline index matches the same pixel of `like`, which
    // SoftShadow relies on.
    QImage image(like.size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(like.devicePixelRatio());
    image.fill(Qt::transparent);
    return image;
}

}  // namespace

void SetScale(int scale) {
    // Values below 1 are raised to 1, so SetScale(0) or a negative scale draws at 1x.
    g_scale = std::max(1, scale);
}

int Scale() {
    return g_scale;
}

QImage Blank(int w, int h) {
    // Example: Blank(40, 40) at scale 2 gives 80 x 80 device pixels with ratio 2, so a point drawn
    // at (10, 10) lands on device pixel (20, 20). The fill is needed because a newly constructed
    // QImage holds uninitialised data.
    QImage image(w * g_scale, h * g_scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(g_scale);
    image.fill(Qt::transparent);
    return image;
}

void Prepare(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

QImage States(int count, int w, int h, bool vertical,
              const std::function<void(QPainter&, const QRectF&, int)>& draw) {
    // The strip is count tiles long in the stacking direction; e.g. States(4, 40, 40, true, ...)
    // gives a 40 x 160 image with state i at y = 40 * i.
    QImage image = Blank(vertical ? w : w * count, vertical ? h * count : h);
    QPainter p(&image);
    Prepare(p);
    for (int i = 0; i < count; ++i) {
        QRectF r(vertical ? 0 : i * w, vertical ? i * h : 0, w, h);
        // Saving, clipping and restoring around each call keeps a state's drawing inside its tile
        // and stops pen, brush or transform changes in `draw` from reaching the next state.
        p.save();
        p.setClipRect(r);
        draw(p, r, i);
        p.restore();
    }
    return image;
}

void RoundRect(QPainter& p, const QRectF& r, qreal radius, const QColor& fill,
               const QColor& border) {
    p.save();
    if (border.isValid()) {
        p.setPen(QPen(border, 1));
        p.setBrush(fill);
        // The half-pixel inset puts the 1 px border, which is stroked centred on the outline,
        // wholly inside `r` instead of half outside it.
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(r, radius, radius);
    }
    p.restore();
}

void SoftShadow(QImage& image, const QRect& body, int spread, int alpha, qreal radius) {
    // Draw the body's alpha, blur it with three box passes (close to a Gaussian), then paint
    // it in black under whatever the image holds. The passes work on device pixels.
    const int w = image.width();
    const int h = image.height();
    const qreal ratio = image.devicePixelRatio();
    // Alpha of the body, 0 to 1 per device pixel, stored row-major at index y * w + x; the blur
    // passes read and write this buffer.
    std::vector<float> a(static_cast<size_t>(w) * h, 0.f);
    {
        QImage mask = BlankLike(image);
        QPainter p(&mask);
        Prepare(p);
        RoundRect(p, body, radius, Qt::black);
        for (int y = 0; y < h; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                a[static_cast<size_t>(y) * w + x] = qAlpha(line[x]) / 255.f;
            }
        }
    }
    // The box radius is in device pixels: the spread is scaled by the ratio and shared out over
    // three passes, never below 1. Example: spread 12 at ratio 2 gives 24 / 3 = 8, a 17-pixel
    // window.
    const int r = std::max(1, static_cast<int>(spread * ratio) / 3);
    std::vector<float> tmp(a.size());
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                float sum = 0;
                int n = 0;
                for (int k = -r; k <= r; ++k) {
                    // Indexes past the edge are clamped to the border pixel, so every window
                    // counts 2r + 1 samples and the border value repeats rather than fading to
                    // zero.
                    int xx = std::clamp(x + k, 0, w - 1);
                    sum += a[static_cast<size_t>(y) * w + xx];
                    ++n;
                }
                tmp[static_cast<size_t>(y) * w + x] = sum / n;
            }
        }
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                float sum = 0;
                int n = 0;
                for (int k = -r; k <= r; ++k) {
                    int yy = std::clamp(y + k, 0, h - 1);
                    sum += tmp[static_cast<size_t>(yy) * w + x];
                    ++n;
                }
                a[static_cast<size_t>(y) * w + x] = sum / n;
            }
        }
    }
    QImage shadow = BlankLike(image);
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Blurred coverage times `alpha`, e.g. 0.5 * 70 = 35, kept in 0..255. With black
            // colour channels the pixel is a valid premultiplied value for any alpha.
            int v = static_cast<int>(std::lround(a[static_cast<size_t>(y) * w + x] * alpha));
            line[x] = qRgba(0, 0, 0, std::clamp(v, 0, 255));
        }
    }
    QImage result = shadow;
    QPainter p(&result);
    p.drawImage(0, 0, image);
    p.end();
    image = result;
}

// Sized in pixels, not points, so text follows the 1x coordinates and doubles with the device
// pixel ratio.
QFont UiFont(int pixelSize, bool bold) {
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

bool Writer::Save(const QString& name, const QImage& image) {
    const QString suffix = g_scale == 1 ? QString() : QStringLiteral("@%1x").arg(g_scale);
    const QString path = QDir(m_folder).filePath(name + suffix + QStringLiteral(".png"));
    if (!image.convertToFormat(QImage::Format_ARGB32).save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qUtf8Printable(path));
        m_ok = false;
        return false;
    }
    ++m_count;
    return true;
}

}  // namespace images
