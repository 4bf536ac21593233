/*
 * Encodes the text with libqrencode at level M in 8-bit mode and paints each dark module as a
 * square of whole pixels on white, leaving a four-module quiet zone.
 */
#include "tools/make_images/qr_code.h"

#include <qrencode.h>

#include <QPainter>
#include <memory>

namespace images {

QImage QrCode(const QString& text, int maxSide) {
    const QByteArray utf8 = text.toUtf8();
    // The deleter frees the code on every return. Version 0 lets the library pick the smallest
    // version that fits.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
    if (!code) {
        return {};
    }
    constexpr int kQuiet = 4;
    const int modules = code->width + 2 * kQuiet;
    // Integer division keeps modules whole. A 29-module code needs 37 modules with the zone; with
    // maxSide 200 that gives scale 5 and a 185-pixel image. If maxSide is below the module count,
    // the result is null.
    const int scale = maxSide / modules;
    if (scale < 1) {
        return {};
    }
    QImage image(modules * scale, modules * scale, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // Bit 0 of each data byte marks a dark module.
            if (code->data[y * code->width + x] & 1) {
                p.fillRect((x + kQuiet) * scale, (y + kQuiet) * scale, scale, scale, Qt::black);
            }
        }
    }
    return image;
}

}  // namespace images
