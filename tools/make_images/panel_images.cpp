// The start page and the settings panel: frame, file picture, add tile, panel backgrounds,
// gear, radios, edits, combo box and the two toggle buttons.
#include <QPainterPath>
#include <cmath>

#include "tools/make_images/canvas.h"

namespace images {
namespace {

using namespace palette;

// A sheet with a folded top-right corner.
QPainterPath Sheet(const QRectF& r, qreal fold) {
    // Traces the outline clockwise from the top-left and replaces the top-right corner with one
    // diagonal running from fold pixels left of the corner to fold pixels below it. For the front
    // sheet at (58, 22, 66, 86) with fold 18.48, the diagonal runs from (105.52, 22) to (124,
    // 40.48).
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    return path;
}

void DrawSheet(QPainter& p, const QRectF& r, const QColor& body, const QColor& corner) {
    // The fold is 28% of the width, so the cut corner grows with the sheet. The flap is the
    // triangle just inside the diagonal, with its right angle at (right − fold, top + fold), so
    // the corner reads as folded down onto the sheet.
    const qreal fold = r.width() * 0.28;
    // The pen and brush change here, and save/restore hands the caller's painter back unchanged.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    QPainterPath sheet = Sheet(r, fold);
    p.drawPath(sheet);
    QPainterPath flap;
    flap.moveTo(r.right() - fold, r.top());
    flap.lineTo(r.right() - fold, r.top() + fold);
    flap.lineTo(r.right(), r.top() + fold);
    flap.closeSubpath();
    // The flap is painted after the body so that its corner colour covers the body inside the
    // triangle.
    p.setBrush(corner);
    p.drawPath(flap);
    p.restore();
}

// Builds 16 steps. Even steps lie on the outer radius (teeth) and odd steps on 0.72 × outer
// (gaps), and consecutive steps join with radial edges. A central hole of 0.32 × outer is cut out.
// For the settings gear, outer 8.5 gives teeth at 8.5, gaps at 6.12 and a hole of radius 2.72.
void DrawGear(QPainter& p, const QPointF& c, qreal outer, const QColor& color) {
    QPainterPath gear;
    const int teeth = 8;
    const qreal inner = outer * 0.72;
    for (int i = 0; i < teeth * 2; ++i) {
        // Each step spans π/8 (22.5°) centred on i·22.5°, so tooth 0 is centred on the positive x
        // axis.
        const qreal a0 = (i - 0.5) * M_PI / teeth;
        const qreal a1 = (i + 0.5) * M_PI / teeth;
        const qreal radius = i % 2 == 0 ? outer : inner;
        QPointF p0 = c + QPointF(std::cos(a0) * radius, std::sin(a0) * radius);
        QPointF p1 = c + QPointF(std::cos(a1) * radius, std::sin(a1) * radius);
        // Only the first point opens the subpath. Every later point is joined with lineTo, which
        // draws the radial edge between a tooth and a gap. closeSubpath then adds the last radial
        // edge back to the start.
        if (i == 0) {
            gear.moveTo(p0);
        } else {
            gear.lineTo(p0);
        }
        gear.lineTo(p1);
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(c, outer * 0.32, outer * 0.32);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // The subtracted path has no fill inside the hole, so the centre stays transparent on the
    // blank image.
    p.drawPath(gear.subtracted(hole));
    p.restore();
}

// Every edit background and the combo background share this 20-pixel-high white box with a kLine
// border and radius 2; only the width differs.
QImage EditBox(int w) {
    QImage image = Blank(w, 20);
    QPainter p(&image);
    Prepare(p);
    RoundRect(p, QRectF(0, 0, w, 20), 2, Qt::white, kLine);
    return image;
}

}  // namespace

// Draws each start-page and settings-panel image on its own canvas, saves it under its resource
// name, and returns out.Ok() once all of them are handed over.
bool MakePanel(Writer& out) {
    // The start page's drop zone: white, with a dashed rounded border.
    QImage frame = Blank(480, 320);
    {
        QPainter p(&frame);
        Prepare(p);
        RoundRect(p, QRectF(0, 0, 480, 320), 10, Qt::white);
        // The border is inset by one pixel with radius 9 against the fill's 10, so the 1.5-wide
        // stroke stays inside the 480×320 image and follows the fill's curve. The dash pattern
        // counts in pen widths: 7.5-pixel dashes and 6-pixel gaps.
        QPen dash(QColor(0xD6, 0xD6, 0xD6), 1.5, Qt::CustomDashLine, Qt::RoundCap);
        dash.setDashPattern({5, 4});
        p.setPen(dash);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(1, 1, 478, 318), 9, 9);
    }
    out.Save(QStringLiteral("BIG_FRAME_BG"), frame);

    // Two sheets, the front one red with white lines.
    QImage files = Blank(160, 120);
    {
        QPainter p(&files);
        Prepare(p);
        // The pale sheet is drawn first. The red one, 14 pixels right and down, overlaps it. The
        // white lines lie inside the front sheet (x 58–124, y 22–108), and the last line is
        // shorter.
        DrawSheet(p, QRectF(44, 8, 66, 86), QColor(0xFF, 0xD6, 0xD5), QColor(0xFF, 0xB5, 0xB3));
        DrawSheet(p, QRectF(58, 22, 66, 86), kRed, QColor(0xF2, 0x8C, 0x8A));
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(70, 58), QPointF(112, 58));
        p.drawLine(QPointF(70, 72), QPointF(112, 72));
        p.drawLine(QPointF(70, 86), QPointF(98, 86));
    }
    out.Save(QStringLiteral("FILE_ICON_BG"), files);

    // The callback receives a frame index i that picks the fill. Frame 2 also gets a translucent
    // dark ring one pixel inside the tile.
    const QColor addFill[4] = {kRed, kDarkRed, kRed, kGrey};
    out.Save(QStringLiteral("BTN_ADD_TO"),
             States(4, 100, 120, true, [&](QPainter& p, const QRectF& r, int i) {
                 // The tile is inset 2 pixels in every frame. The plus sign, 36 pixels across with
                 // 6-pixel round-capped strokes, is centred on the tile.
                 const QRectF tile = r.adjusted(2, 2, -2, -2);
                 RoundRect(p, tile, 10, addFill[i]);
                 if (i == 2) {
                     p.setPen(QPen(QColor(0, 0, 0, 60), 2));
                     p.setBrush(Qt::NoBrush);
                     p.drawRoundedRect(tile.adjusted(1, 1, -1, -1), 9, 9);
                 }
                 const QPointF c = tile.center();
                 p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
                 p.drawLine(c + QPointF(-18, 0), c + QPointF(18, 0));
                 p.drawLine(c + QPointF(0, -18), c + QPointF(0, 18));
             }));

    // A white background whose first pixel column is painted kLine, giving a one-pixel left
    // divider down the full 490-pixel height.
    QImage setup = Blank(300, 490);
    setup.fill(Qt::white);
    {
        QPainter p(&setup);
        p.fillRect(QRect(0, 0, 1, 490), kLine);
    }
    out.Save(QStringLiteral("BG_SETUP"), setup);

    // The header is 299 pixels wide, one less than BG_SETUP's 300.
    QImage header = Blank(299, 40);
    header.fill(QColor(0xEE, 0xEE, 0xEE));
    out.Save(QStringLiteral("BG_SET_TO_UP"), header);

    QImage gear = Blank(20, 20);
    {
        QPainter p(&gear);
        Prepare(p);
        DrawGear(p, QPointF(10, 10), 8.5, QColor(0x80, 0x80, 0x80));
    }
    out.Save(QStringLiteral("IMG_SETUP"), gear);

    // Unchecked: normal, hover, pressed, disabled; then the same four checked.
    const QColor ring[4] = {QColor(0xB4, 0xB4, 0xB4), kRed, kDarkRed, QColor(0xD8, 0xD8, 0xD8)};
    const QColor dot[4] = {kRed, kLightRed, kDarkRed, QColor(0xC0, 0xC0, 0xC0)};
    // Eight frames: i % 4 picks the colour column and i ≥ 4 marks the checked half. For example, i
    // = 6 draws the kDarkRed ring with a kDarkRed dot of radius 2.4. Frames 3 and 7 also fill the
    // disc light grey.
    out.Save(QStringLiteral("BG_RADIO_PNG"),
             States(8, 10, 10, false, [&](QPainter& p, const QRectF& r, int i) {
                 const int state = i % 4;
                 const bool checked = i >= 4;
                 // Only the checked normal frame overrides the ring colour, with kRed. The checked
                 // hover, pressed and disabled frames reuse the unchecked ring colours.
                 const QColor edge = checked && state == 0 ? kRed : ring[state];
                 p.setPen(QPen(edge, 1));
                 p.setBrush(state == 3 ? QColor(0xF4, 0xF4, 0xF4) : QColor(Qt::white));
                 p.drawEllipse(r.center(), 4.4, 4.4);
                 if (checked) {
                     p.setPen(Qt::NoPen);
                     p.setBrush(dot[state]);
                     p.drawEllipse(r.center(), 2.4, 2.4);
                 }
             }));

    QImage focus = Blank(15, 15);
    {
        QPainter p(&focus);
        Prepare(p);
        // The 1.2-pixel ring of radius 6.6 reaches 7.2 from the centre, inside the 7.5 half-width
        // of the 15-pixel image. Alpha 150 makes it translucent.
        p.setPen(QPen(QColor(0xDD, 0x24, 0x21, 150), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(7.5, 7.5), 6.6, 6.6);
    }
    out.Save(QStringLiteral("RADIO_FOCUS_PNG"), focus);

    // Widths only. EDIT_INSERT (200) and EDIT_INSERT_INDEX (60) match the "200,20" and "60,20"
    // sizes the layout renderer gives edit_RItop and edit_RIbot in the insert state.
    out.Save(QStringLiteral("EDIT_FRONT"), EditBox(60));
    out.Save(QStringLiteral("EDIT_BACK"), EditBox(96));
    out.Save(QStringLiteral("EDIT_REPLACE"), EditBox(210));
    out.Save(QStringLiteral("EDIT_INSERT"), EditBox(200));
    out.Save(QStringLiteral("EDIT_INSERT_INDEX"), EditBox(60));
    out.Save(QStringLiteral("BG_COMBOBOX_PNG"), EditBox(90));

    const QColor arrow[4] = {QColor(0xB0, 0xB0, 0xB0), kRed, kDarkRed, kGrey};
    out.Save(QStringLiteral("BTN_COMBOBOX_PNG"),
             States(4, 30, 20, true, [&](QPainter& p, const QRectF& r, int i) {
                 // A downward triangle 9 wide and 5 tall, centred one pixel below the frame
                 // centre; only its colour changes per frame.
                 const QPointF c = r.center() + QPointF(0, 1);
                 QPainterPath tri;
                 tri.moveTo(c + QPointF(-4.5, -2.5));
                 tri.lineTo(c + QPointF(4.5, -2.5));
                 tri.lineTo(c + QPointF(0, 2.5));
                 tri.closeSubpath();
                 p.setPen(Qt::NoPen);
                 p.setBrush(arrow[i]);
                 p.drawPath(tri);
             }));

    // Three flat fills with no border or rounding, one per frame index.
    const QColor item[3] = {Qt::white, QColor(0xF2, 0xF2, 0xF2), QColor(0xCE, 0xEF, 0xFF)};
    out.Save(QStringLiteral("TAB_LEFT"),
             States(3, 100, 30, false,
                    [&](QPainter& p, const QRectF& r, int i) { p.fillRect(r, item[i]); }));

    // A one-pixel-high kLine strip, 700 pixels long.
    QImage line = Blank(700, 1);
    line.fill(kLine);
    out.Save(QStringLiteral("HLINE_BG_PNG"), line);

    const QColor toggle[4] = {QColor(0xEF, 0xEF, 0xEF), kDarkRed, QColor(0x86, 0x02, 0x00),
                              QColor(0x88, 0x88, 0x88)};
    out.Save(QStringLiteral("BTN_RI"),
             States(4, 100, 28, true, [&](QPainter& p, const QRectF& r, int i) {
                 // Only frame 0 passes a border colour. The other frames pass a
                 // default-constructed QColor.
                 RoundRect(p, r, 4, toggle[i], i == 0 ? QColor(0xE0, 0xE0, 0xE0) : QColor());
             }));
    return out.Ok();
}

}  // namespace images
