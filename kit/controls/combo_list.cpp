#include "kit/controls/combo_list.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVariantAnimation>

#include "kit/controls/combobox.h"
#include "kit/core/skin.h"

namespace kit {

SComboList::SComboList(SComboBox* owner, int animateMs)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint), m_owner(owner) {
    setAttribute(Qt::WA_DeleteOnClose);
    // The press that closes the list must not reopen it when it lands on the field.
    setAttribute(Qt::WA_NoMouseReplay);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    m_hover = owner->GetCurSel();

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
    connect(this, &QObject::destroyed, owner, [owner] { owner->update(); });
    show();
    setFocus();
}

int SComboList::FullHeight() const {
    // The drop height limits the items' area; the border margin comes on top, so that a list
    // of exactly that many items does not scroll by the border's width.
    const auto& style = m_owner->GetListStyle();
    const int items = m_owner->GetCount() * style.itemHeight;
    return std::min(items, std::max(style.itemHeight, m_owner->m_dropHeight)) + 2 * style.margin;
}

QRect SComboList::ItemRect(int index) const {
    const auto& style = m_owner->GetListStyle();
    return QRect(style.margin, style.margin + index * style.itemHeight - m_offset,
                 width() - 2 * style.margin, style.itemHeight);
}

int SComboList::ItemAt(const QPoint& pos) const {
    for (int i = 0; i < m_owner->GetCount(); ++i) {
        if (ItemRect(i).contains(pos)) {
            return i;
        }
    }
    return -1;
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
            state = 2;
        } else if (i == m_hover) {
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
        const int m = std::max(1, style.margin);
        style.borderSkin->Draw(painter, QRect(0, 0, width(), m), 0);
        style.borderSkin->Draw(painter, QRect(0, height() - m, width(), m), 0);
        style.borderSkin->Draw(painter, QRect(0, 0, m, height()), 0);
        style.borderSkin->Draw(painter, QRect(width() - m, 0, m, height()), 0);
    }
}

void SComboList::mouseMoveEvent(QMouseEvent* event) {
    int hover = ItemAt(event->position().toPoint());
    if (hover != m_hover) {
        m_hover = hover;
        update();
    }
}

void SComboList::leaveEvent(QEvent*) {
    m_hover = -1;
    update();
}

void SComboList::mouseReleaseEvent(QMouseEvent* event) {
    if (!rect().contains(event->position().toPoint())) {
        close();
        return;
    }
    int index = ItemAt(event->position().toPoint());
    if (index >= 0) {
        m_owner->OnListChose(index);
    }
}

void SComboList::ScrollTo(int offset) {
    const auto& style = m_owner->GetListStyle();
    int content = m_owner->GetCount() * style.itemHeight + 2 * style.margin;
    m_offset = std::clamp(offset, 0, std::max(0, content - height()));
    update();
}

void SComboList::wheelEvent(QWheelEvent* event) {
    ScrollTo(m_offset - event->angleDelta().y() / 4);
}

void SComboList::keyPressEvent(QKeyEvent* event) {
    const int count = m_owner->GetCount();
    switch (event->key()) {
        case Qt::Key_Up:
            m_hover = std::max(0, m_hover - 1);
            update();
            break;
        case Qt::Key_Down:
            m_hover = std::min(count - 1, m_hover + 1);
            update();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (m_hover >= 0) {
                m_owner->OnListChose(m_hover);
            }
            break;
        case Qt::Key_Escape:
            close();
            break;
        default:
            QWidget::keyPressEvent(event);
    }
}

}  // namespace kit
