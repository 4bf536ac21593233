/*
 * The open list of a combo box: it draws and scrolls here, while hover, keys and dismissal come
 * from the popup base. Items, selection and style are read from the owning box on every call, and
 * a pick goes back through OnListChose. The popup opens under the field at the field's width and,
 * when animated, grows from 1 px to its full height.
 */
#include "kit/controls/combo_list.h"

#include <QPainter>
#include <QVariantAnimation>
#include <QWheelEvent>

#include "kit/controls/combobox.h"
#include "kit/core/skin.h"

namespace kit {

SComboList::SComboList(SComboBox* owner, int animateMs) : m_owner(owner) {
    // The press that closes the list must not reopen it when it lands on the field.
    setAttribute(Qt::WA_NoMouseReplay);
    setCursor(Qt::PointingHandCursor);
    SetHover(owner->GetCurSel());

    const int full = FullHeight();
    const QPoint origin = owner->mapToGlobal(QPoint(0, owner->height()));
    setGeometry(origin.x(), origin.y(), owner->width(), animateMs > 0 ? 1 : full);
    if (animateMs > 0) {
        // The list unrolls downwards; items are usable while it does.
        auto* animation = new QVariantAnimation(this);
        animation->setStartValue(1);
        animation->setEndValue(full);
        animation->setDuration(animateMs);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        connect(animation, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& v) { resize(width(), v.toInt()); });
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }
    // The box paints its button pushed while the list exists; repainting once the list is gone
    // shows the button raised again.
    connect(this, &QObject::destroyed, owner, [owner] { owner->update(); });
    SetOwnerWindow(owner);
    show();
    setFocus();
}

int SComboList::FullHeight() const {
    // The drop height limits the items' area; the border margin comes on top, so that a list
    // of exactly that many items does not scroll by the border's width.
    const auto& style = m_owner->GetListStyle();
    const int items = m_owner->GetCount() * style.itemHeight;
    // With 30 px items, dropHeight 200 and margin 1, ten items give min(300, 200) + 2 = 202 and
    // three give 90 + 2 = 92. A dropHeight below one item still shows one item.
    return std::min(items, std::max(style.itemHeight, m_owner->m_dropHeight)) + 2 * style.margin;
}

QRect SComboList::ItemRect(int index) const {
    const auto& style = m_owner->GetListStyle();
    // Items stack from the top margin and move up by the scroll offset. With margin 1, 30 px items
    // and offset 45, item 2 starts at y = 1 + 60 - 45 = 16.
    return QRect(style.margin, style.margin + index * style.itemHeight - m_offset,
                 width() - 2 * style.margin, style.itemHeight);
}

QString SComboList::ItemText(int index) const {
    return m_owner->GetLBText(index);
}

int SComboList::ItemCount() const {
    return m_owner->GetCount();
}

void SComboList::OnItemChosen(int index) {
    m_owner->OnListChose(index);
}

int SComboList::SteppedHover(int step) const {
    // The highlight stops at the first and the last item.
    const int next = Hover() + step;
    // From no highlight (-1), a step either way lands on item 0; with no items, a step down gives
    // -1.
    return step < 0 ? std::max(0, next) : std::min(ItemCount() - 1, next);
}

void SComboList::paintEvent(QPaintEvent*) {
    const auto& style = m_owner->GetListStyle();
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setFont(style.font);
    painter.setClipRect(rect().adjusted(style.margin, style.margin, -style.margin, -style.margin));
    for (int i = 0; i < m_owner->GetCount(); ++i) {
        QRect r = ItemRect(i);
        if (!r.intersects(rect())) {
            continue;
        }
        int state = 0;
        if (i == m_owner->GetCurSel()) {
            // The selected look wins over hover when both fall on one item.
            state = 2;
        } else if (i == Hover()) {
            state = 1;
        }
        if (style.itemSkin) {
            style.itemSkin->Draw(painter, r, state);
        }
        painter.setPen(style.textColor);
        painter.drawText(r.adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(m_owner->GetLBText(i), Qt::ElideRight,
                                                          r.width() - 16));
    }
    painter.setClipping(false);
    if (style.borderSkin) {
        // The border is four strips as wide as the margin, at least 1 px, drawn after clipping is
        // lifted so they cover the edges.
        const int m = std::max(1, style.margin);
        style.borderSkin->Draw(painter, QRect(0, 0, width(), m), 0);
        style.borderSkin->Draw(painter, QRect(0, height() - m, width(), m), 0);
        style.borderSkin->Draw(painter, QRect(0, 0, m, height()), 0);
        style.borderSkin->Draw(painter, QRect(width() - m, 0, m, height()), 0);
    }
}

void SComboList::ScrollTo(int offset) {
    const auto& style = m_owner->GetListStyle();
    int content = m_owner->GetCount() * style.itemHeight + 2 * style.margin;
    // Ten 30 px items with margin 1 make 302 px of content; at a height of 202 the offset stays
    // within 0 to 100.
    m_offset = std::clamp(offset, 0, std::max(0, content - height()));
    update();
}

void SComboList::wheelEvent(QWheelEvent* event) {
    // A wheel notch of 120 scrolls 30 px. Turning the wheel up gives a positive delta and moves
    // towards the top.
    ScrollTo(m_offset - event->angleDelta().y() / 4);
}

}  // namespace kit
