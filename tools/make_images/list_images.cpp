// The file list: header, separators, state icons, remove button, scroll bar and menu items.
#include <QPainterPath>

#include "tools/make_images/canvas.h"

namespace images {
namespace {

using namespace palette;

// A 16 x 16 bin at `o`, stroked only. The can is an open path with no brush, tapering from 9 px
// wide at the lid to 7 px at the bottom, with two slightly converging inner strokes.
void DrawBin(QPainter& p, const QPointF& o, const QColor& color) {
    p.save();
    p.setPen(QPen(color, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawLine(o + QPointF(2, 3.5), o + QPointF(14, 3.5));  // lid
    p.drawLine(o + QPointF(6, 1.5), o + QPointF(10, 1.5));  // handle
    QPainterPath can;
    can.moveTo(o + QPointF(3.5, 3.5));
    can.lineTo(o + QPointF(4.5, 14.5));
    can.lineTo(o + QPointF(11.5, 14.5));
    can.lineTo(o + QPointF(12.5, 3.5));
    p.drawPath(can);
    p.drawLine(o + QPointF(6.6, 6.5), o + QPointF(6.9, 12));
    p.drawLine(o + QPointF(9.4, 6.5), o + QPointF(9.1, 12));
    p.restore();
}

// One 16 x 16 cell of the scroll bar grid.
void ScrollCell(QPainter& p, int column, int row, const std::function<void(const QRectF&)>& draw) {
    // The cell position comes from grid coordinates, e.g. column 8, row 0 is at x 128; the clip
    // keeps each part inside its 16 px cell.
    const QRectF cell(column * 16, row * 16, 16, 16);
    p.save();
    p.setClipRect(cell);
    draw(cell);
    p.restore();
}

}  // namespace

bool MakeList(Writer& out) {
    QImage top = Blank(700, 40);
    top.fill(QColor(0xEE, 0xEE, 0xEE));
    out.Save(QStringLiteral("LIST_TOPBG"), top);

    QImage sep = Blank(1, 20);
    // These are 1 px wide in 1x pixels, so at scale 2 the separators are 2 device pixels wide.
    sep.fill(kLine);
    out.Save(QStringLiteral("LINE_LIST"), sep);
    QImage vline = Blank(1, 40);
    vline.fill(kLine);
    out.Save(QStringLiteral("LINE_VERTICAL"), vline);

    QImage ok = Blank(16, 16);
    {
        QPainter p(&ok);
        Prepare(p);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x0A, 0xD0, 0x00));
        // A 15 px circle offset by half a pixel sits centred in the 16 px image, with its
        // antialiased edge inside it.
        p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(4.3, 8.3);
        tick.lineTo(7, 10.9);
        tick.lineTo(11.8, 5.6);
        // The brush still holds the circle's green until here; without clearing it, the open tick
        // path would be filled as well as stroked.
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
    out.Save(QStringLiteral("RENAME_TRUE"), ok);

    QImage fail = Blank(16, 16);
    {
        QPainter p(&fail);
        Prepare(p);
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(7, 3.5, 2, 6.5), 1, 1);
        // An exclamation mark: a 2 px bar from y 3.5 to 10 and a dot from 11.2 to 13.2, both
        // centred on x 8.
        p.drawEllipse(QRectF(7, 11.2, 2, 2));
    }
    out.Save(QStringLiteral("RENAME_FALSE"), fail);

    // A new name that conflicts, before any run: an amber warning triangle, apart from the
    // red of a failed rename.
    QImage conflict = Blank(16, 16);
    {
        QPainter p(&conflict);
        Prepare(p);
        p.setPen(QPen(QColor(0xD4, 0x88, 0x0F), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(0xF5, 0xA6, 0x23));
        QPainterPath triangle;
        // The apex is on the centre line x = 8, and the base stays 0.8 px inside each side,
        // leaving room for half of the 1.2 px outline.
        triangle.moveTo(8, 1.2);
        triangle.lineTo(15.2, 14.6);
        triangle.lineTo(0.8, 14.6);
        triangle.closeSubpath();
        p.drawPath(triangle);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(7.1, 5, 1.8, 5.6), 0.9, 0.9);
        p.drawEllipse(QRectF(7.1, 11.5, 1.8, 1.8));
    }
    out.Save(QStringLiteral("RENAME_CONFLICT"), conflict);

    const QColor bin[4] = {QColor(0xAA, 0xAA, 0xAA), kRed, kDarkRed, kGrey};
    out.Save(QStringLiteral("BTN_REMOVE"),
             States(4, 16, 16, true,
                    [&](QPainter& p, const QRectF& r, int i) { DrawBin(p, r.topLeft(), bin[i]); }));

    // Scroll bar parts, as the kit reads them: row 0 the vertical thumb in four states and
    // the rail in four, then the corner; row 1 the arrows; row 2 the horizontal thumb and
    // rail. The thumb is a slim grey pill without gripper; the rail is nearly invisible.
    QImage bar = Blank(144, 48);
    {
        QPainter p(&bar);
        // The grid is 9 columns by 3 rows of 16 px cells (144 x 48). For each state s, columns s
        // and s + 4 are filled. Column 8 holds only the corner in row 0, and cells (8, 1) and (8,
        // 2) stay transparent.
        Prepare(p);
        const QColor thumb[4] = {QColor(0xCF, 0xD1, 0xD3), QColor(0xB6, 0xB8, 0xBB),
                                 QColor(0x9E, 0xA1, 0xA4), QColor(0xE6, 0xE7, 0xE8)};
        const QColor rail[4] = {QColor(0xF7, 0xF7, 0xF7), QColor(0xF2, 0xF2, 0xF2),
                                QColor(0xEE, 0xEE, 0xEE), QColor(0xFA, 0xFA, 0xFA)};
        for (int s = 0; s < 4; ++s) {
            ScrollCell(p, s, 0, [&](const QRectF& c) {
                // A 6 px wide thumb centred in the cell (x + 5 to x + 11) with radius 3, half its
                // width, so its ends are fully round.
                RoundRect(p, QRectF(c.x() + 5, c.y(), 6, 16), 3, thumb[s]);
            });
            ScrollCell(p, s + 4, 0, [&](const QRectF& c) { p.fillRect(c, rail[s]); });
            ScrollCell(p, s, 1, [&](const QRectF& c) {
                QPainterPath up;
                // The arrow triangles are 7 px wide and 4 px tall around the cell centre, filled
                // with the same state's thumb colour; the up arrow's apex is at -2 and the down
                // arrow's at +2.
                up.moveTo(c.center() + QPointF(-3.5, 2));
                up.lineTo(c.center() + QPointF(3.5, 2));
                up.lineTo(c.center() + QPointF(0, -2));
                up.closeSubpath();
                p.fillPath(up, thumb[s]);
            });
            ScrollCell(p, s + 4, 1, [&](const QRectF& c) {
                QPainterPath down;
                down.moveTo(c.center() + QPointF(-3.5, -2));
                down.lineTo(c.center() + QPointF(3.5, -2));
                down.lineTo(c.center() + QPointF(0, 2));
                down.closeSubpath();
                p.fillPath(down, thumb[s]);
            });
            ScrollCell(p, s, 2, [&](const QRectF& c) {
                // The horizontal thumb is the vertical one turned: 16 x 6 at y + 5.
                RoundRect(p, QRectF(c.x(), c.y() + 5, 16, 6), 3, thumb[s]);
            });
            ScrollCell(p, s + 4, 2, [&](const QRectF& c) { p.fillRect(c, rail[s]); });
        }
        // The corner uses the rail colour of state 0.
        ScrollCell(p, 8, 0, [&](const QRectF& c) { p.fillRect(c, rail[0]); });
    }
    out.Save(QStringLiteral("SCROLL_BAR_PNG"), bar);

    out.Save(QStringLiteral("BG_MENU_PNG"),
             States(2, 150, 56, true, [&](QPainter& p, const QRectF& r, int i) {
                 // Two 150 x 56 states, white then light grey, in a 150 x 112 strip.
                 p.fillRect(r, i == 0 ? QColor(Qt::white) : QColor(0xEE, 0xEE, 0xEE));
             }));
    // Reports any failed save through the shared Writer, including failures from earlier groups.
    return out.Ok();
}

}  // namespace images
