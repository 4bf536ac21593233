// The main window's chrome: background with shadow, caption, logo and icon, caption buttons,
// toolbar and bottom bar with their buttons, and the dimming mask.
#include <QLinearGradient>
#include <QPainterPath>

#include "tools/make_images/canvas.h"
#include "tools/make_images/logo.h"

namespace images {
namespace {

using namespace palette;

// Glyphs of the caption buttons, 12 px wide around the centre of a 40 x 40 state.
enum class Glyph { Close, Maximize, Restore, Minimize, Menu };

// Every glyph spans 12 px, from -6 to +6 around the centre of `r`. QPainter keeps its own copy of
// the pen, so the Close and Menu cases set `pen` again after changing its cap style.
void DrawCaptionGlyph(QPainter& p, const QRectF& r, Glyph glyph, const QColor& color) {
    const QPointF c = r.center();
    QPen pen(color, 1.4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    p.save();
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
        case Glyph::Close:
            pen.setCapStyle(Qt::RoundCap);
            p.setPen(pen);
            p.drawLine(c + QPointF(-6, -6), c + QPointF(6, 6));
            p.drawLine(c + QPointF(6, -6), c + QPointF(-6, 6));
            break;
        case Glyph::Maximize:
            p.drawRect(QRectF(c.x() - 6, c.y() - 6, 12, 12));
            break;
        case Glyph::Restore: {
            // The front square spans -6..3 by -3..6. The back path traces only the top and right
            // sides of a second square shifted 3 px up and right, starting and ending on the front
            // square's edges so that no line crosses it.
            p.drawRect(QRectF(c.x() - 6, c.y() - 3, 9, 9));
            QPainterPath back;
            back.moveTo(c + QPointF(-3, -3));
            back.lineTo(c + QPointF(-3, -6));
            back.lineTo(c + QPointF(6, -6));
            back.lineTo(c + QPointF(6, 3));
            back.lineTo(c + QPointF(3, 3));
            p.drawPath(back);
            break;
        }
        case Glyph::Minimize:
            // The 0.5 offset centres the stroke in a pixel row when the centre lies on a pixel
            // edge, as with the (20, 20) centre of a 40 x 40 state.
            p.drawLine(c + QPointF(-6, 0.5), c + QPointF(6, 0.5));
            break;
        case Glyph::Menu:
            pen.setCapStyle(Qt::RoundCap);
            p.setPen(pen);
            for (int dy : {-5, 0, 5}) {
                p.drawLine(c + QPointF(-6, dy + 0.5), c + QPointF(6, dy + 0.5));
            }
            break;
    }
    p.restore();
}

QImage CaptionButton(Glyph glyph) {
    // Close turns red under the mouse; the others grey.
    const bool close = glyph == Glyph::Close;
    // Both colour tables are indexed by state. State 0 is the same for every glyph; only states 1
    // to 3 differ between Close and the other glyphs.
    const QColor back[4] = {Qt::white, close ? kRed : QColor(0xF5, 0xF5, 0xF5),
                            close ? kDarkRed : QColor(0xDD, 0xDD, 0xDD),
                            close ? kGrey : QColor(0x55, 0x55, 0x55)};
    const QColor fore[4] = {QColor(0x55, 0x55, 0x55), close ? Qt::white : kText,
                            close ? Qt::white : kText,
                            close ? QColor(0xEE, 0xEE, 0xEE) : QColor(0xBB, 0xBB, 0xBB)};
    return States(4, 40, 40, true, [&](QPainter& p, const QRectF& r, int i) {
        p.fillRect(r, back[i]);
        DrawCaptionGlyph(p, r, glyph, fore[i]);
    });
}

// A monitor, 18 x 14, with its stand.
void DrawMonitor(QPainter& p, const QPointF& o, const QColor& color) {
    p.save();
    p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(o.x(), o.y(), 18, 12.5), 2, 2);
    p.drawLine(o + QPointF(9, 12.5), o + QPointF(9, 15.5));
    p.drawLine(o + QPointF(5, 16), o + QPointF(13, 16));
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRect(QRectF(o.x() + 3, o.y() + 3, 12, 1.6));
    p.restore();
}

// A penguin, 16 wide and 20 high: the QQ messenger's mascot.
void DrawPenguin(QPainter& p, const QPointF& o, const QColor& color) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // Shapes are painted in order with no pen, each over the last, so the white belly and eyes and
    // the beak must come after the coloured body and head they sit on.
    p.drawEllipse(QRectF(o.x() + 2, o.y() + 4, 12, 15));  // body
    p.drawEllipse(QRectF(o.x() + 3, o.y(), 10, 10));      // head
    p.drawEllipse(QRectF(o.x(), o.y() + 9, 4, 7));        // wings
    p.drawEllipse(QRectF(o.x() + 12, o.y() + 9, 4, 7));
    p.drawEllipse(QRectF(o.x() + 2, o.y() + 17, 6, 3));  // feet
    p.drawEllipse(QRectF(o.x() + 8, o.y() + 17, 6, 3));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(o.x() + 4.5, o.y() + 8, 7, 10));  // belly
    p.drawEllipse(QRectF(o.x() + 5, o.y() + 3, 2.4, 3));   // eyes
    p.drawEllipse(QRectF(o.x() + 8.6, o.y() + 3, 2.4, 3));
    p.setBrush(QColor(0xFF, 0xB3, 0x2B));
    p.drawEllipse(QRectF(o.x() + 6.4, o.y() + 6, 3.2, 1.8));  // beak
    p.restore();
}

// Two overlapping speech bubbles, 22 x 18: the WeChat messenger.
void DrawBubbles(QPainter& p, const QPointF& o, const QColor& color) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    QPainterPath big;
    // The tail triangle is added to the same path as the ellipse. Under the path's default
    // odd-even fill their overlap would be left empty, so simplified() merges them into one
    // outline before filling.
    big.addEllipse(QRectF(o.x(), o.y(), 15, 12.5));
    big.moveTo(o + QPointF(3, 10));
    big.lineTo(o + QPointF(2, 14));
    big.lineTo(o + QPointF(6.5, 11.5));
    p.drawPath(big.simplified());
    // The small bubble is cut out of the big one by a white rim.
    QPainterPath small;
    small.addEllipse(QRectF(o.x() + 8.5, o.y() + 6.5, 13.5, 11));
    small.moveTo(o + QPointF(19.5, 15.5));
    small.lineTo(o + QPointF(21, 18.5));
    small.lineTo(o + QPointF(16.5, 16.8));
    // The brush still holds `color`, so the small bubble is filled in that colour and stroked with
    // the white pen.
    p.setPen(QPen(Qt::white, 1.6));
    p.drawPath(small.simplified());
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(o.x() + 4.8, o.y() + 5.2), 1.2, 1.2);
    p.drawEllipse(QPointF(o.x() + 9.2, o.y() + 5.2), 1.2, 1.2);
    p.drawEllipse(QPointF(o.x() + 12.8, o.y() + 11.8), 1.0, 1.0);
    p.drawEllipse(QPointF(o.x() + 17.2, o.y() + 11.8), 1.0, 1.0);
    p.restore();
}

// An arrow going down into a tray, 12 x 13.
void DrawDownload(QPainter& p, const QPointF& o, const QColor& color) {
    p.save();
    // The tray is an open path drawn with no brush, so its top stays open; the two head strokes
    // meet the shaft at (6, 8.2).
    p.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawLine(o + QPointF(6, 0.5), o + QPointF(6, 8));
    p.drawLine(o + QPointF(2.8, 5), o + QPointF(6, 8.2));
    p.drawLine(o + QPointF(9.2, 5), o + QPointF(6, 8.2));
    QPainterPath tray;
    tray.moveTo(o + QPointF(0.5, 8));
    tray.lineTo(o + QPointF(0.5, 12));
    tray.lineTo(o + QPointF(11.5, 12));
    tray.lineTo(o + QPointF(11.5, 8));
    p.drawPath(tray);
    p.restore();
}

// State colours by index, shared by the monitor, penguin and bubble strips so that all three
// change colour alike.
const QColor kLinkStates[4] = {kRed, kLightRed, kDarkRed, kGrey};

}  // namespace

// Each Save result is ignored here. A failure is recorded in the Writer and reported by the final
// out.Ok(), so one failed file does not stop the rest from being written.
bool MakeChrome(Writer& out) {
    // The window: a white body inset 10 px, on a soft shadow that fades out at the edges.
    QImage bg = Blank(1000, 650);
    {
        QPainter p(&bg);
        // The white body is painted before SoftShadow, whose mask uses a rect one pixel lower, so
        // the shadow reaches one pixel further below the body than above it; radius 0 gives square
        // shadow corners.
        p.fillRect(QRect(10, 10, 980, 630), Qt::white);
    }
    SoftShadow(bg, QRect(10, 11, 980, 630), 12, 70);
    out.Save(QStringLiteral("ALL_BG"), bg);

    QImage top = Blank(1000, 61);
    top.fill(Qt::white);
    {
        QPainter p(&top);
        // The image is 61 px tall, so row 60 is its last row and holds the separator line.
        p.fillRect(QRect(0, 60, 1000, 1), QColor(0xE3, 0xE3, 0xE3));
    }
    out.Save(QStringLiteral("TOP_PNG_BG"), top);

    QImage logo = Blank(40, 40);
    {
        QPainter p(&logo);
        Prepare(p);
        // The mark is inset by 2 px in the 40 px image and by 1 px in the 48 px icon.
        DrawLogo(p, QRectF(2, 2, 36, 36));
    }
    out.Save(QStringLiteral("LOGO_PNG"), logo);
    QImage icon = Blank(48, 48);
    {
        QPainter p(&icon);
        Prepare(p);
        DrawLogo(p, QRectF(1, 1, 46, 46));
    }
    out.Save(QStringLiteral("ICON_LOGO"), icon);

    out.Save(QStringLiteral("BTN_CLOSE"), CaptionButton(Glyph::Close));
    out.Save(QStringLiteral("BTN_MAXIMIZE"), CaptionButton(Glyph::Maximize));
    out.Save(QStringLiteral("BTN_RESTORE"), CaptionButton(Glyph::Restore));
    out.Save(QStringLiteral("BTN_MINIMIZE"), CaptionButton(Glyph::Minimize));
    out.Save(QStringLiteral("BTN_MENU"), CaptionButton(Glyph::Menu));

    QImage toolbar = Blank(1000, 60);
    toolbar.fill(Qt::white);
    {
        QPainter p(&toolbar);
        p.fillRect(QRect(0, 59, 1000, 1), QColor(0xEE, 0xEE, 0xEE));
    }
    out.Save(QStringLiteral("BTN_PNG_BG"), toolbar);

    const QColor greyFill[4] = {QColor(0xF6, 0xF6, 0xF6), QColor(0xDD, 0xDD, 0xDD),
                                QColor(0xCC, 0xCC, 0xCC), QColor(0x55, 0x55, 0x55)};
    out.Save(QStringLiteral("BTN_BG"),
             States(4, 80, 32, true, [&](QPainter& p, const QRectF& r, int i) {
                 // Only state 0 gets a 1 px border; the invalid QColor in the other states makes
                 // RoundRect skip it.
                 RoundRect(p, r, 4, greyFill[i], i == 0 ? QColor(0xE4, 0xE4, 0xE4) : QColor());
             }));

    const QColor renameFill[4] = {kRed, kDarkRed, kRed, kGrey};
    out.Save(QStringLiteral("BTN_RENAME"),
             States(4, 120, 30, true, [&](QPainter& p, const QRectF& r, int i) {
                 RoundRect(p, r, 4, renameFill[i]);
                 // State 2 reuses state 0's fill. A 2 px translucent black line, centred 1 px
                 // below the top, sets it apart, and the 3 px inset keeps that line inside the 4
                 // px rounded outline.
                 if (i == 2) {
                     // Pressed: the same red, sunk by a darker inner edge.
                     p.setPen(QPen(QColor(0, 0, 0, 50), 2));
                     p.drawLine(r.topLeft() + QPointF(3, 1), r.topRight() + QPointF(-3, 1));
                 }
             }));

    QImage bottom = Blank(1000, 40);
    bottom.fill(Qt::white);
    {
        QPainter p(&bottom);
        // Unlike the title bar, the separator here is the first row, along the top edge.
        p.fillRect(QRect(0, 0, 1000, 1), QColor(0xEE, 0xEE, 0xEE));
    }
    out.Save(QStringLiteral("BOTTOM_PNG_BG"), bottom);

    out.Save(QStringLiteral("BTN_ICON1"),
             States(4, 82, 40, true, [&](QPainter& p, const QRectF& r, int i) {
                 // Each icon is placed by an offset from its tile's top-left corner. For example,
                 // the 18 x 16 monitor at (7, 12) in a 40 px tall tile runs from y 12 to about 28,
                 // centred vertically.
                 DrawMonitor(p, r.topLeft() + QPointF(7, 12), kLinkStates[i]);
             }));
    out.Save(QStringLiteral("BTN_QQ"),
             States(4, 70, 40, true, [&](QPainter& p, const QRectF& r, int i) {
                 DrawPenguin(p, r.topLeft() + QPointF(4, 10), kLinkStates[i]);
             }));
    out.Save(QStringLiteral("BG_WEIXIN"),
             States(4, 82, 40, true, [&](QPainter& p, const QRectF& r, int i) {
                 DrawBubbles(p, r.topLeft() + QPointF(4, 11), kLinkStates[i]);
             }));
    // Unlike kLinkStates, state 0 of this icon uses the text colour instead of red.
    const QColor versionStates[4] = {kText, kRed, kDarkRed, kGrey};
    out.Save(QStringLiteral("IMG_VERSION1"),
             States(4, 16, 17, true, [&](QPainter& p, const QRectF& r, int i) {
                 DrawDownload(p, r.topLeft() + QPointF(2, 2), versionStates[i]);
             }));

    QImage mask = Blank(1000, 650);
    // A uniform translucent black, alpha 153 of 255, over the whole 1000 x 650 area.
    mask.fill(QColor(0, 0, 0, 153));
    out.Save(QStringLiteral("BG_HM_PNG"), mask);
    // m_ok is never reset, so a failure in any earlier use of the same Writer also makes this
    // return false.
    return out.Ok();
}

}  // namespace images
