/*
 * Draws a square mark into `r`: a red gradient rounded square, a white sheet with a folded corner
 * and two short lines, then the pencil across the sheet's corner. Every coordinate goes through
 * `at` as a fraction of the width, so the same drawing fits the 36 px logo and the 46 px icon; the
 * height of `r` is never read.
 */
#include "tools/make_images/logo.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <algorithm>

namespace images {

void DrawLogo(QPainter& p, const QRectF& r) {
    const qreal s = r.width();
    auto at = [&](qreal x, qreal y) { return QPointF(r.x() + x * s, r.y() + y * s); };
    QLinearGradient g(at(0, 0), at(1, 1));
    g.setColorAt(0, QColor(0xF0, 0x3E, 0x3A));
    g.setColorAt(1, QColor(0xC4, 0x1A, 0x17));
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(r, s * 0.22, s * 0.22);

    QPainterPath sheet;
    sheet.moveTo(at(0.24, 0.20));
    sheet.lineTo(at(0.56, 0.20));
    sheet.lineTo(at(0.70, 0.34));
    sheet.lineTo(at(0.70, 0.80));
    sheet.lineTo(at(0.24, 0.80));
    sheet.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    QPainterPath fold;
    fold.moveTo(at(0.56, 0.20));
    fold.lineTo(at(0.56, 0.34));
    fold.lineTo(at(0.70, 0.34));
    fold.closeSubpath();
    p.setBrush(QColor(0xF6, 0xB8, 0xB6));
    p.drawPath(fold);

    // Widths scale with s but never go below 1 px; at s = 36 the lines are 1.62 px wide.
    QPen line(QColor(0xE8, 0x8A, 0x88), std::max(1.0, s * 0.045), Qt::SolidLine, Qt::RoundCap);
    p.setPen(line);
    p.drawLine(at(0.32, 0.42), at(0.58, 0.42));
    p.drawLine(at(0.32, 0.53), at(0.52, 0.53));

    // The pencil, drawn across the sheet's lower right corner.
    p.translate(at(0.62, 0.70));
    // Rotating after the translation turns the pencil around the point (0.62, 0.70) of the mark;
    // the final restore undoes both for the caller.
    p.rotate(-45);
    const qreal pw = s * 0.11;
    const qreal pl = s * 0.34;
    p.setPen(QPen(QColor(0xC4, 0x1A, 0x17), std::max(1.0, s * 0.03)));
    p.setBrush(QColor(0xFF, 0xD9, 0x5A));
    // Along the pencil, the body runs from -0.45 to 0.30 of pl, the tip reaches -0.70 and the
    // white end covers 0.30 to 0.46; at s = 36, pl is 12.24 and pw is 3.96.
    p.drawRect(QRectF(-pl * 0.45, -pw / 2, pl * 0.75, pw));
    QPainterPath tip;
    tip.moveTo(-pl * 0.45, -pw / 2);
    tip.lineTo(-pl * 0.70, 0);
    tip.lineTo(-pl * 0.45, pw / 2);
    tip.closeSubpath();
    p.setBrush(QColor(0xFF, 0xF1, 0xD6));
    p.drawPath(tip);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(pl * 0.30, -pw / 2, pl * 0.16, pw));
    p.restore();
}

}  // namespace images
