/*
 * Builds skins from their XML declarations and draws them. FromXml reads the attributes, loads the
 * image through the resource provider and checks that it divides into its states, or, for a scroll
 * bar, that it is the fixed grid of 9 by 3 cells. An optional "@2x" image is only size-checked at
 * that point and is decoded on first use by Image2x. Drawing picks a state's rectangle with
 * StateRect and passes it to DrawSource, which uses the double-size image on devices with a ratio
 * above one and stretches either with frame margins or as a whole. SSkinPool keeps the built skins
 * by name.
 */
#include "kit/core/skin.h"

#include <QBuffer>
#include <QImageReader>

#include <QtWidgets/qdrawutil.h>
#include <QPainter>

#include "kit/core/attr_value.h"
#include "kit/core/res_provider.h"
#include "kit/core/xml_node.h"

namespace kit {

namespace {

const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

// The size an image's header gives, without decoding its pixels.
QSize ImageDataSize(QByteArray bytes) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The PNG reader is named when the signature matches, the same choice LoadImageData makes, so
    // the size checked here agrees with the image later decoded.
    return bytes.startsWith(kPngSignature) ? QImageReader(&buffer, "PNG").size()
                                           : QImageReader(&buffer).size();
}

}  // namespace

// Decodes at most once: the flag is set before decoding, so an absent or undecodable 2x image
// stays null and is not retried on later draws.
const QPixmap& SSkin::Image2x() const {
    if (!m_decoded2x) {
        m_decoded2x = true;
        if (!m_bytes2x.isEmpty() && !LoadImageData(m_image2x, m_bytes2x)) {
            m_image2x = QPixmap();
        }
    }
    return m_image2x;
}

bool LoadImageData(QPixmap& into, const QByteArray& bytes) {
    return bytes.startsWith(kPngSignature) ? into.loadFromData(bytes, "PNG")
                                           : into.loadFromData(bytes);
}

// Divides the image along its stacking direction. FromXml has already checked that states is at
// least one and that the division is exact. Example: a vertical 60 x 120 image with 4 states gives
// 60 x 30.
QSize SSkin::StateSize() const {
    if (m_image.isNull()) {
        return {};
    }
    return m_vertical ? QSize(m_image.width(), m_image.height() / m_states)
                      : QSize(m_image.width() / m_states, m_image.height());
}

// With a 60 x 30 state size, state 2 of a vertical skin is the rectangle at (0, 60) sized 60 x 30;
// a horizontal skin would step along x instead.
QRect SSkin::StateRect(int state) const {
    if (state < 0 || state >= m_states) {
        state = 0;
    }
    QSize s = StateSize();
    return m_vertical ? QRect(0, state * s.height(), s.width(), s.height())
                      : QRect(state * s.width(), 0, s.width(), s.height());
}

void SSkin::DrawSource(QPainter& painter, const QRect& target, const QRect& source) const {
    if (target.isEmpty() || source.isEmpty()) {
        return;
    }
    // A painter without a device counts as ratio 1. Calling Image2x here triggers its lazy decode
    // the first time a HiDPI device draws.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    if (ratio > 1.0 && !Image2x().isNull()) {
        // Source rectangles and margins are in the image's own pixels: twice as many here.
        const QRect source2x(source.topLeft() * 2, source.size() * 2);
        if (m_margins.isNull()) {
            painter.save();
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawPixmap(target, m_image2x, source2x);
            painter.restore();
        } else {
            // Target margins stay in logical pixels while source margins double with the source
            // image, so frame edges keep their on-screen size.
            qDrawBorderPixmap(&painter, target, m_margins, m_image2x, source2x, m_margins * 2);
        }
        return;
    }
    if (m_margins.isNull()) {
        // An equal size draws unscaled at the top left. Any other size turns on smooth scaling
        // inside save and restore, so the caller's render hints are left as they were.
        if (target.size() == source.size()) {
            painter.drawPixmap(target.topLeft(), m_image, source);
        } else {
            painter.save();
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawPixmap(target, m_image, source);
            painter.restore();
        }
        return;
    }
    qDrawBorderPixmap(&painter, target, m_margins, m_image, source, m_margins);
}

// The requested opacity multiplies with the painter's current opacity, which is restored
// afterwards; zero or below draws nothing. Example: a painter at 0.5 drawing at 0.5 paints at
// 0.25.
void SSkin::Draw(QPainter& painter, const QRect& rect, int state, qreal opacity) const {
    if (opacity <= 0) {
        return;
    }
    qreal old = painter.opacity();
    painter.setOpacity(old * opacity);
    DrawSource(painter, rect, StateRect(state));
    painter.setOpacity(old);
}

// Maps part and state to one 16-pixel cell. Arrows move down one row and horizontal parts down
// two; rails and the down arrow move four columns right; the corner is column 8 of row 0 in every
// state. Example: kArrowDown in state 2 is row 1, column 6, the source rectangle at (96, 16).
// States outside 0 to 3 use 0.
void SSkinScrollbar::DrawPart(QPainter& painter, const QRect& rect, Part part, int state) const {
    if (state < 0 || state > 3) {
        state = 0;
    }
    int row = 0;
    int column = state;
    switch (part) {
        case kThumb:
            break;
        case kRail:
            column += 4;
            break;
        case kArrowUp:
            row = 1;
            break;
        case kArrowDown:
            row = 1;
            column += 4;
            break;
        case kCorner:
            column = 8;
            break;
        case kThumbH:
            row = 2;
            break;
        case kRailH:
            row = 2;
            column += 4;
            break;
    }
    DrawSource(painter, rect, QRect(column * kCell, row * kCell, kCell, kCell));
}

// fail fills the error with the skin's name and source line and returns nullptr. Attribute names
// match in any case. states and vertical count as unknown on a scroll bar and hasgripper counts as
// unknown on the other kinds; any unknown attribute fails the skin.
std::unique_ptr<SSkin> SSkin::FromXml(const SXmlNode& node, const SResProvider& res,
                                      QString* error) {
    auto fail = [&](const QString& what) {
        if (error) {
            *error = QStringLiteral("skin \"%1\" (line %2): %3")
                         .arg(node.Attribute(QStringLiteral("name")))
                         .arg(node.line)
                         .arg(what);
        }
        return nullptr;
    };
    std::unique_ptr<SSkin> skin;
    SSkinScrollbar* scrollbar = nullptr;
    const QString kind = node.name.toLower();
    // The tag, in any letter case, picks the class; imglist and imgframe both make a plain SSkin.
    if (kind == QLatin1String("imglist") || kind == QLatin1String("imgframe")) {
        skin = std::make_unique<SSkin>();
    } else if (kind == QLatin1String("scrollbar")) {
        auto bar = std::make_unique<SSkinScrollbar>();
        scrollbar = bar.get();
        skin = std::move(bar);
    } else {
        return fail(QStringLiteral("unknown skin kind \"%1\"").arg(node.name));
    }
    skin->m_kind = kind;
    for (const auto& [key, value] : node.attributes) {
        const QString k = key.toLower();
        bool ok = true;
        if (k == QLatin1String("name")) {
            skin->m_name = value;
        } else if (k == QLatin1String("src")) {
            skin->m_imageKey = value;
        } else if (k == QLatin1String("states") && !scrollbar) {
            ok = ParseInt(value, skin->m_states) && skin->m_states >= 1;
        } else if (k == QLatin1String("vertical") && !scrollbar) {
            ok = ParseBool(value, skin->m_vertical);
        } else if (k == QLatin1String("margin")) {
            layout::Margins m;
            // Every side must be zero or more.
            ok = ParseMargins(value, m) && m.l >= 0 && m.t >= 0 && m.r >= 0 && m.b >= 0;
            skin->m_margins = QMargins(m.l, m.t, m.r, m.b);
        } else if (k == QLatin1String("hasgripper") && scrollbar) {
            ok = ParseBool(value, scrollbar->m_hasGripper);
        } else {
            return fail(QStringLiteral("unknown attribute \"%1\"").arg(key));
        }
        if (!ok) {
            return fail(QStringLiteral("bad value \"%1\" of \"%2\"").arg(value, key));
        }
    }
    if (skin->m_name.isEmpty()) {
        return fail(QStringLiteral("no name"));
    }
    bool loaded = false;
    QByteArray bytes = res.Load(skin->m_imageKey, &loaded);
    if (!loaded || !LoadImageData(skin->m_image, bytes)) {
        return fail(QStringLiteral("image \"%1\" not found").arg(skin->m_imageKey));
    }
    // The 2x image is optional; without it the skin draws from the base image on every device.
    // When present, its header size must be exactly double, e.g. 120 x 240 for a 60 x 120 base,
    // because DrawSource doubles source rectangles and margins.
    bool found2x = false;
    QByteArray bytes2x = res.Load(skin->m_imageKey + QStringLiteral("@2x"), &found2x);
    // Its size is read from its header now; its pixels when first drawn.
    if (found2x && ImageDataSize(bytes2x) != skin->m_image.size() * 2) {
        return fail(QStringLiteral("image \"%1@2x\" is not twice the size of \"%1\"")
                        .arg(skin->m_imageKey));
    }
    if (found2x) {
        skin->m_bytes2x = std::move(bytes2x);
    }
    const QSize size = skin->m_image.size();
    if (scrollbar) {
        // A scroll bar image must be exactly 144 x 48. Other skins need the stacking dimension to
        // be a multiple of the state count, so a horizontal image 100 pixels wide with 3 states
        // fails.
        if (size != QSize(9 * SSkinScrollbar::kCell, 3 * SSkinScrollbar::kCell)) {
            return fail(QStringLiteral("scroll bar image must be 144 x 48"));
        }
    } else if ((skin->m_vertical ? size.height() : size.width()) % skin->m_states != 0) {
        return fail(QStringLiteral("image does not split into %1 states").arg(skin->m_states));
    }
    return skin;
}

// Skins read before the first failing one stay in the pool. A later skin whose name is already
// present replaces the earlier one.
bool SSkinPool::Load(const SXmlNode& root, const SResProvider& res, QString* error) {
    for (const SXmlNode& node : root.children) {
        std::unique_ptr<SSkin> skin = SSkin::FromXml(node, res, error);
        if (!skin) {
            return false;
        }
        QString name = skin->Name();
        m_skins.insert(name, std::shared_ptr<SSkin>(std::move(skin)));
    }
    return true;
}

const SSkin* SSkinPool::Find(const QString& name) const {
    auto it = m_skins.find(name);
    return it == m_skins.end() ? nullptr : it.value().get();
}

// Sorted because QHash keys come in no fixed order.
QStringList SSkinPool::Names() const {
    QStringList names = m_skins.keys();
    names.sort();
    return names;
}

}  // namespace kit
