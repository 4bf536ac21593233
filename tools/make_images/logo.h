#pragma once

#include <QPainter>
#include <QRectF>

namespace images {

/// The program's logo: a red rounded square holding a white sheet with a folded corner and a
/// pencil that writes a new name on it, drawn into the square r. One drawing for the window
/// icon, the caption's logo and the desktop icons of every size.
void DrawLogo(QPainter& p, const QRectF& r);

}  // namespace images
