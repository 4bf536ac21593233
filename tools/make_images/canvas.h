#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>
#include <functional>
#include <vector>

// Drawing helpers shared by the image groups: blank transparent images, state strips, rounded
// fills, soft shadows and the palette of the interface.
namespace images {

namespace palette {
inline const QColor kRed(0xDD, 0x24, 0x21);
inline const QColor kLightRed(0xFF, 0x60, 0x5D);
inline const QColor kDarkRed(0xAA, 0x03, 0x00);
inline const QColor kGrey(0x99, 0x99, 0x99);
inline const QColor kText(0x33, 0x33, 0x33);
inline const QColor kLine(0xDD, 0xDD, 0xDD);
}  // namespace palette

/// The scale the images are drawn at: 1, or 2 for the "@2x" set of HiDPI screens. Images are
/// described in 1x pixels either way; at 2 they carry a device pixel ratio of 2, so every
/// painter on them draws at twice the resolution.
void SetScale(int scale);
int Scale();

/// A transparent image of the given size (in 1x pixels).
QImage Blank(int w, int h);
/// A painter with antialiasing on.
void Prepare(QPainter& p);
/// Draws each state with `draw(painter, stateRect, index)` and stacks them vertically or side
/// by side into one image.
QImage States(int count, int w, int h, bool vertical,
              const std::function<void(QPainter&, const QRectF&, int)>& draw);
/// A filled rounded rectangle, optionally with a 1 px border.
void RoundRect(QPainter& p, const QRectF& r, qreal radius, const QColor& fill,
               const QColor& border = QColor());
/// A soft shadow under `body` (blurred by `spread` pixels) on a transparent image.
void SoftShadow(QImage& image, const QRect& body, int spread, int alpha, qreal radius = 0);
/// The font of the interface at a pixel size.
QFont UiFont(int pixelSize, bool bold = false);

/// Where the generated images go, and how they are written.
class Writer {
public:
    explicit Writer(const QString& folder) : m_folder(folder) {}
    /// Writes NAME.png (NAME@2x.png at scale 2); returns false (with a message) on failure.
    bool Save(const QString& name, const QImage& image);
    int Count() const { return m_count; }
    bool Ok() const { return m_ok; }

private:
    QString m_folder;
    int m_count = 0;
    bool m_ok = true;
};

// The image groups; each writes its images and returns false on failure.
bool MakeChrome(Writer& out);
bool MakePanel(Writer& out);
bool MakeList(Writer& out);
bool MakeDialogs(Writer& out, const QString& serviceLink);

}  // namespace images
