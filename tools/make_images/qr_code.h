#pragma once

#include <QImage>
#include <QString>

namespace images {

/// A QR code of `text` (error correction level M) as a black-on-white image whose modules are
/// whole pixels, with a quiet zone of four modules, as large as fits in `maxSide` pixels.
/// Returns a null image when the text cannot be encoded.
QImage QrCode(const QString& text, int maxSide);

}  // namespace images
