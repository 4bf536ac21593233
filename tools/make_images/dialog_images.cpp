// The dialogs: shadow border, body, caption, close boxes, buttons, and the customer-service
// card with its QR code.
#include <QPainterPath>

#include "tools/make_images/canvas.h"
#include "tools/make_images/qr_code.h"

namespace images {
namespace {

using namespace palette;

// Draws two diagonals from -half to +half on both axes with round caps; saving and restoring keeps
// the pen from reaching the caller.
void DrawCross(QPainter& p, const QPointF& c, qreal half, const QColor& color, qreal width) {
    p.save();
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-half, -half), c + QPointF(half, half));
    p.drawLine(c + QPointF(half, -half), c + QPointF(-half, half));
    p.restore();
}

// `fills` must hold at least `count` colours, one per state. Only state 0 gets `border`, and the
// default invalid colour gives no border at all.
QImage Buttons(int count, int w, int h, bool vertical, const QColor* fills,
               const QColor& border = QColor()) {
    return States(count, w, h, vertical, [&](QPainter& p, const QRectF& r, int i) {
        RoundRect(p, r, 4, fills[i], i == 0 ? border : QColor());
    });
}

bool MakeCard(Writer& out, const QString& link) {
    const QImage qr = QrCode(link, 184);
    // A null image is the only failure checked. Nothing is saved in that case, so the Writer's
    // m_ok stays true and this false return is the only signal.
    if (qr.isNull()) {
        std::fprintf(stderr, "cannot encode the link as a QR code\n");
        return false;
    }
    QImage card = Blank(330, 460);
    QPainter p(&card);
    Prepare(p);
    RoundRect(p, QRectF(0, 0, 330, 460), 8, Qt::white);

    p.setPen(kText);
    p.setFont(UiFont(22, true));
    p.drawText(QRectF(0, 22, 330, 32), Qt::AlignCenter, QStringLiteral("微信客服"));
    p.setPen(kGrey);
    p.setFont(UiFont(12));
    p.drawText(QRectF(0, 54, 330, 20), Qt::AlignCenter,
               QStringLiteral("扫码添加客服，及时为您解答问题"));

    // The 196 px frame is centred on the 330 px card: 165 - 98 = 67, so it spans x 67 to 263 and y
    // 84 to 280.
    const QRectF qrFrame(330 / 2.0 - 98, 84, 196, 196);
    RoundRect(p, qrFrame, 8, Qt::white, QColor(0xE6, 0xE6, 0xE6));
    const QPointF qrAt(qrFrame.center().x() - qr.width() / 2.0,
                       qrFrame.center().y() - qr.height() / 2.0);
    // The code is placed on whole pixels and drawn with smooth transforms off, so its module edges
    // are not blended across pixels; smoothing is turned back on for later drawing.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QPointF(std::round(qrAt.x()), std::round(qrAt.y())), qr);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);

    p.setPen(kText);
    p.setFont(UiFont(14));
    p.drawText(QRectF(0, 290, 330, 22), Qt::AlignCenter,
               QStringLiteral("请使用微信扫一扫，添加客服微信"));

    const QRectF band(16, 324, 298, 120);
    // The band leaves 16 px on each side: 16 + 298 = 314 of 330.
    RoundRect(p, band, 8, QColor(0x07, 0xC1, 0x60));
    p.setPen(Qt::white);
    p.setFont(UiFont(14, true));
    p.drawText(QRectF(band.x() + 16, band.y() + 10, 200, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("添加方法"));
    const QString steps[3] = {QStringLiteral("打开微信，点击右上角的「+」"),
                              QStringLiteral("选择「扫一扫」，对准上方二维码"),
                              QStringLiteral("点击「添加到通讯录」即可咨询")};
    for (int i = 0; i < 3; ++i) {
        // Rows are 26 px apart, starting 40 below the band top: y = 364, 390 and 416. The last row
        // ends at 438, inside the band's bottom at 444.
        const qreal y = band.y() + 40 + i * 26;
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(band.x() + 16, y + 2, 18, 18));
        p.setPen(QColor(0x07, 0xC1, 0x60));
        p.setFont(UiFont(12, true));
        // The number is drawn in the band's green inside the same 18 px rect as the white disc, so
        // it sits centred on it.
        p.drawText(QRectF(band.x() + 16, y + 2, 18, 18), Qt::AlignCenter, QString::number(i + 1));
        p.setPen(Qt::white);
        p.setFont(UiFont(13));
        p.drawText(QRectF(band.x() + 42, y, 240, 22), Qt::AlignLeft | Qt::AlignVCenter, steps[i]);
    }
    // Painting is ended before the card is handed to Save, so the image is no longer being painted
    // on when it is written.
    p.end();
    return out.Save(QStringLiteral("BG_CUSTOMER_SERVICE"), card);
}

}  // namespace

bool MakeDialogs(Writer& out, const QString& serviceLink) {
    QImage shadow = Blank(210, 143);
    {
        QPainter p(&shadow);
        p.fillRect(QRect(2, 2, 206, 139), Qt::white);
    }
    // Spread 5 gives a blur radius of 5 / 3 = 1 at scale 1 and 10 / 3 = 3 at scale 2.
    SoftShadow(shadow, QRect(2, 2, 206, 139), 5, 110, 2);
    out.Save(QStringLiteral("SHADOW_BG_PNG"), shadow);

    QImage body = Blank(300, 200);
    body.fill(Qt::white);
    out.Save(QStringLiteral("TIP_BG_PNG"), body);
    QImage caption = Blank(298, 30);
    caption.fill(QColor(0xEE, 0xEE, 0xEE));
    out.Save(QStringLiteral("TIP_TOPBG_PNG"), caption);

    const QColor closeBack[4] = {QColor(0xEE, 0xEE, 0xEE), QColor(0xEB, 0x5F, 0x52), kRed, kGrey};
    out.Save(QStringLiteral("BTN_DLGCLOSE_PNG"),
             States(4, 30, 30, true, [&](QPainter& p, const QRectF& r, int i) {
                 p.fillRect(r, closeBack[i]);
                 // State 0 draws a dark cross on light grey; the other states draw a white cross
                 // on a coloured square.
                 DrawCross(p, r.center(), 4.5,
                           i == 0 ? QColor(0x66, 0x66, 0x66) : QColor(Qt::white), 1.4);
             }));

    const QColor disc[4] = {QColor(0xE4, 0xE4, 0xE4), kRed, kDarkRed, kGrey};
    out.Save(QStringLiteral("BTN_WECHATDLG_CLOSE_PNG"),
             States(4, 20, 20, true, [&](QPainter& p, const QRectF& r, int i) {
                 p.setPen(Qt::NoPen);
                 p.setBrush(disc[i]);
                 p.drawEllipse(r.adjusted(1, 1, -1, -1));
                 DrawCross(p, r.center(), 3.5,
                           i == 0 ? QColor(0x77, 0x77, 0x77) : QColor(Qt::white), 1.4);
             }));

    const QColor ok[4] = {kDarkRed, QColor(0x86, 0x02, 0x00), kDarkRed, QColor(0x88, 0x88, 0x88)};
    out.Save(QStringLiteral("OKBTN_SKIN_PNG"), Buttons(4, 60, 24, true, ok));
    const QColor strong[4] = {kRed, QColor(0xFF, 0x7A, 0x7B), QColor(0xCB, 0x03, 0x00),
                              QColor(0xAA, 0xAA, 0xAA)};
    // These two strips lie side by side, giving 400 x 26 images, while the OK strip is stacked
    // vertically.
    out.Save(QStringLiteral("STRONGBTN_SKIN_PNG"), Buttons(4, 100, 26, false, strong));
    const QColor normal[4] = {Qt::white, QColor(0xFF, 0x7A, 0x7B), kRed, QColor(0xAA, 0xAA, 0xAA)};
    out.Save(QStringLiteral("NORMALBTN_SKIN_PNG"),
             Buttons(4, 100, 26, false, normal, QColor(0xD0, 0xD0, 0xD0)));

    // MakeCard runs first. If it fails, && skips out.Ok() and the whole group reports false.
    return MakeCard(out, serviceLink) && out.Ok();
}

}  // namespace images
