/*
 * Builds and shows popup menus. SMenu holds a style and an item list, filled from a resource
 * template by LoadMenu or by AppendMenu. TrackPopupMenu creates an SMenuPopup over them, runs a
 * local event loop until that popup object is destroyed, and then posts the chosen id to the
 * owner. SMenuPopup sizes itself from the style and the item texts, paints one row per item, wraps
 * keyboard highlight moves and reports a choice through its chosen signal. The popup reads the
 * menu's style and items by reference rather than keeping copies.
 */
#include "kit/host/menu.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "kit/core/application.h"
#include "kit/core/attr_value.h"
#include "kit/core/log.h"
#include "kit/core/skin.h"
#include "kit/core/xml_node.h"
#include "kit/host/host_wnd.h"
#include "kit/host/menu_popup.h"

namespace kit {
namespace {

// The border of the menu background around the items.
constexpr int kFrame = 1;

}  // namespace

SMenu::SMenu() {
    // Menu text uses the application's default font unless the template sets one; without an
    // application the default QFont stays.
    if (SApp()) {
        m_style.font = SApp()->DefaultFont();
    }
}

SMenu::~SMenu() {
    // m_popup is a QPointer, so it reads null once the popup has been destroyed, and deleting null
    // does nothing.
    delete m_popup.data();
}

bool SMenu::LoadMenu(const QString& key) {
    // Every failure is logged at debug level with the template key and makes LoadMenu return
    // false.
    auto fail = [&](const QString& what) {
        qCDebug(lcKit, "%s: %s", qUtf8Printable(key), qUtf8Printable(what));
        return false;
    };
    if (!SApp()) {
        return fail(QStringLiteral("no SApplication"));
    }
    bool found = false;
    QByteArray bytes = SApp()->Res().Load(key, &found);
    SXmlNode root;
    QString error;
    if (!found) {
        return fail(QStringLiteral("menu template not found"));
    }
    if (!SXmlNode::Parse(bytes, root, &error)) {
        return fail(error);
    }
    // Attributes are parsed into a copy of the style, and items into a local vector. Both are
    // committed only at the end, so a failed load leaves the menu exactly as it was.
    Style s = m_style;
    for (const auto& [attr, value] : root.attributes) {
        const QString a = attr.toLower();
        bool ok = true;
        if (a == QLatin1String("itemskin")) {
            s.itemSkin = SApp()->Skins().Find(value);
            ok = s.itemSkin != nullptr;
        } else if (a == QLatin1String("colorbkgnd")) {
            ok = ParseColor(value, s.background);
        } else if (a == QLatin1String("colortext")) {
            ok = ParseColor(value, s.text);
        } else if (a == QLatin1String("colortexthover")) {
            ok = ParseColor(value, s.textHover);
        } else if (a == QLatin1String("colortextdisabled")) {
            ok = ParseColor(value, s.textDisabled);
        } else if (a == QLatin1String("itemheight")) {
            // A value that parses but is out of range also counts as bad: item height must be
            // positive, and the margins and maximum width non-negative.
            ok = ParseInt(value, s.itemHeight) && s.itemHeight > 0;
        } else if (a == QLatin1String("iconmargin")) {
            ok = ParseInt(value, s.iconMargin) && s.iconMargin >= 0;
        } else if (a == QLatin1String("textmargin")) {
            ok = ParseInt(value, s.textMargin) && s.textMargin >= 0;
        } else if (a == QLatin1String("maxwidth")) {
            ok = ParseInt(value, s.maxWidth) && s.maxWidth >= 0;
        } else if (a == QLatin1String("font")) {
            ok = ParseFont(value, s.font, s.font);
        } else {
            // An unknown attribute aborts the whole load rather than being skipped.
            return fail(QStringLiteral("unknown attribute \"%1\"").arg(attr));
        }
        if (!ok) {
            return fail(QStringLiteral("bad value \"%1\" of \"%2\"").arg(value, attr));
        }
    }
    std::vector<Item> items;
    for (const SXmlNode& child : root.children) {
        Item item;
        // The text attribute wins over element text, and enable defaults to "1". A child that is
        // not <item>, whose id or enable is not an integer, or whose text does not resolve fails
        // the whole load.
        QString text = child.Attribute(QStringLiteral("text"), child.text);
        int enable = 1;
        if (child.name.compare(QLatin1String("item"), Qt::CaseInsensitive) != 0 ||
            !ParseInt(child.Attribute(QStringLiteral("id")), item.id) ||
            !ParseInt(child.Attribute(QStringLiteral("enable"), QStringLiteral("1")), enable) ||
            !SApp()->ResolveString(text, item.text)) {
            return fail(QStringLiteral("bad menu item (line %1)").arg(child.line));
        }
        item.enabled = enable != 0;
        items.push_back(item);
    }
    m_style = s;
    m_items = std::move(items);
    return true;
}

void SMenu::AppendMenu(int id, const QString& text) {
    // Appended items start enabled.
    m_items.push_back(Item{id, text});
}

bool SMenu::EnableMenuItem(int id, bool enabled) {
    // When ids repeat, only the first matching item changes.
    for (Item& item : m_items) {
        if (item.id == id) {
            item.enabled = enabled;
            return true;
        }
    }
    return false;
}

QWidget* SMenu::PopupWidget() const {
    return m_popup.data();
}

int SMenu::TrackPopupMenu(const QPoint& screenPos, SHostWnd* owner) {
    // Returns 0 when there is nothing to show, or while a popup from an earlier call is still
    // open, so one menu never tracks twice at once.
    if (m_items.empty() || m_popup) {
        return 0;
    }
    auto* popup = new SMenuPopup(m_style, m_items);
    m_popup = popup;
    QRect geometry(screenPos, popup->size());
    if (QScreen* screen = QGuiApplication::screenAt(screenPos)) {
        const QRect area = screen->availableGeometry();
        // Overflow flips the menu to the other side of the point. At x 1800 with width 200 the
        // right edge is 1999; if the screen ends at 1919, moveRight(1800) puts the left edge at
        // 1601.
        if (geometry.right() > area.right()) {
            geometry.moveRight(screenPos.x());
        }
        if (geometry.bottom() > area.bottom()) {
            geometry.moveBottom(screenPos.y());
        }
    }
    popup->move(geometry.topLeft());
    popup->SetOwnerWindow(owner);

    int id = 0;
    QEventLoop loop;
    QObject::connect(popup, &SMenuPopup::chosen, &loop, [&id](int chosen) { id = chosen; });
    // The loop quits only when the popup object is destroyed, not when it is merely hidden.
    QObject::connect(popup, &QObject::destroyed, &loop, &QEventLoop::quit);
    popup->show();
    popup->setFocus();
    loop.exec();
    // An item whose id is 0 cannot be told apart from a dismissal: it returns 0 and nothing is
    // posted.
    if (id != 0 && owner) {
        owner->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), 0), 0);
    }
    return id;
}

SMenuPopup::SMenuPopup(const SMenu::Style& style, const std::vector<SMenu::Item>& items)
    : m_style(style), m_items(items) {
    QFontMetrics fm(style.font);
    int textWidth = 0;
    for (const SMenu::Item& item : items) {
        textWidth = std::max(textWidth, fm.horizontalAdvance(item.text));
    }
    // With the default style (icon margin 4, text margin 8) and a widest text of 100 pixels: 8 +
    // 16 + 100 + 2 = 126.
    int width = 2 * style.iconMargin + 2 * style.textMargin + textWidth + 2 * kFrame;
    if (style.maxWidth > 0) {
        width = std::min(width, style.maxWidth);
    }
    // With three items of height 30: 3 × 30 + 2 = 92.
    resize(width, static_cast<int>(items.size()) * style.itemHeight + 2 * kFrame);
}

QRect SMenuPopup::ItemRect(int index) const {
    // Row i starts at kFrame + i × itemHeight and spans the width between the frame borders. With
    // height 30, row 2 starts at y 61.
    return QRect(kFrame, kFrame + index * m_style.itemHeight, width() - 2 * kFrame,
                 m_style.itemHeight);
}

QString SMenuPopup::ItemText(int index) const {
    return m_items[static_cast<size_t>(index)].text;
}

bool SMenuPopup::ItemEnabled(int index) const {
    return m_items[static_cast<size_t>(index)].enabled;
}

int SMenuPopup::ItemCount() const {
    return static_cast<int>(m_items.size());
}

int SMenuPopup::SteppedHover(int step) const {
    // The highlight wraps around from the last item to the first and back, as menus do.
    const int count = ItemCount();
    // With 3 items, stepping back from 0 gives 2, and stepping forward from 2 gives (2 + 1) % 3 =
    // 0. TrackPopupMenu never opens a popup without items.
    if (step < 0) {
        return Hover() <= 0 ? count - 1 : Hover() - 1;
    }
    return (Hover() + 1) % count;
}

void SMenuPopup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_style.background);
    painter.setFont(m_style.font);
    // Text starts after the icon column (an icon margin on each side of no icon).
    const int textLeft = 2 * m_style.iconMargin + m_style.textMargin;
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        const QRect r = ItemRect(i);
        const bool enabled = m_items[i].enabled;
        // Disabled items are never highlighted, even under the pointer.
        const bool hover = enabled && i == Hover();
        if (m_style.itemSkin) {
            m_style.itemSkin->Draw(painter, r, hover ? 1 : 0);
        } else {
            // Without an item skin, a hovered row is filled light grey and other rows white.
            painter.fillRect(r, hover ? QColor(0xee, 0xee, 0xee) : QColor(Qt::white));
        }
        painter.setPen(!enabled ? m_style.textDisabled
                                : (hover ? m_style.textHover : m_style.text));
        // The text box leaves the icon column on the left (16 pixels by default) and a text margin
        // on the right; text too long for it is elided at its right end.
        const QRect text = r.adjusted(textLeft, 0, -m_style.textMargin, 0);
        painter.drawText(
            text, Qt::AlignLeft | Qt::AlignVCenter,
            painter.fontMetrics().elidedText(m_items[i].text, Qt::ElideRight, text.width()));
    }
}

void SMenuPopup::OnItemChosen(int index) {
    if (!m_items[index].enabled) {
        return;  // a greyed item stays open and chooses nothing
    }
    m_chosen = m_items[index].id;
    // The signal is emitted before close(), so TrackPopupMenu records the id before its loop can
    // end.
    emit chosen(m_chosen);
    close();
}

}  // namespace kit
