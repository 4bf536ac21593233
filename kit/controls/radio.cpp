#include "kit/controls/radio.h"

#include <QKeyEvent>
#include <QPainter>

#include "kit/core/application.h"
#include "kit/core/attr_value.h"
#include "kit/core/skin.h"

namespace kit {

const SAttrTable<SRadioBox>& SRadioBox::AttrTable() {
    static const SAttrTable<SRadioBox> table{
        {"focusSkin",
         [](SRadioBox& r, const QString& v) {
             r.m_focusSkin = SApp() ? SApp()->Skins().Find(v) : nullptr;
             return r.m_focusSkin != nullptr;
         }},
        {"textOffset",
         [](SRadioBox& r, const QString& v) {
             return ParseInt(v, r.m_textOffset) && r.m_textOffset >= 0 && (r.update(), true);
         }},
        {"group", [](SRadioBox& r, const QString& v) { return r.m_group = v, true; }},
        {"checked",
         [](SRadioBox& r, const QString& v) {
             bool checked = false;
             return ParseBool(v, checked) ? (r.SetCheck(checked), true) : false;
         }},
    };
    return table;
}

SRadioBox::SRadioBox(QWidget* parent) : SWindow(parent) {
    SetClickable(true);
    setFocusPolicy(Qt::TabFocus);
}

void SRadioBox::SetCheck(bool checked) {
    if (checked) {
        if (SWindow* parent = GetParentWindow()) {
            for (SWindow* sibling : parent->ChildWindows()) {
                auto* radio = qobject_cast<SRadioBox*>(sibling);
                if (radio && radio != this && radio->m_group == m_group) {
                    radio->SWindow::SetCheck(false);
                }
            }
        }
    }
    SWindow::SetCheck(checked);
}

QRect SRadioBox::CircleRect() const {
    QSize s = m_skin ? m_skin->StateSize() : QSize(10, 10);
    return QRect(QPoint(0, (height() - s.height()) / 2), s);
}

QSize SRadioBox::GetDesiredSize(int) const {
    QSize circle = m_skin ? m_skin->StateSize() : QSize(10, 10);
    QFontMetrics fm(m_font);
    return QSize(m_textOffset + fm.horizontalAdvance(GetWindowText()),
                 std::max(circle.height(), fm.height()));
}

void SRadioBox::OnPaintBackground(QPainter& painter) {
    if (!m_skin) {
        return;
    }
    QRect circle = CircleRect();
    m_skin->Draw(painter, circle, CurrentState() + (IsChecked() ? 4 : 0));
    if (m_focusSkin && hasFocus() && m_showFocus) {
        QSize ring = m_focusSkin->StateSize();
        QRect r(QPoint(0, 0), ring);
        r.moveCenter(circle.center());
        m_focusSkin->Draw(painter, r, 0);
    }
}

void SRadioBox::OnPaintContent(QPainter& painter) {
    QRect text = rect().adjusted(m_textOffset, 0, 0, 0);
    DrawText(painter, text, GetWindowText());
}

void SRadioBox::OnClick() {
    SetCheck(true);
    FireCommand();
}

void SRadioBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && isEnabled()) {
        OnClick();
        return;
    }
    SWindow::keyPressEvent(event);
}

void SRadioBox::focusInEvent(QFocusEvent* event) {
    m_showFocus =
        event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    update();
    SWindow::focusInEvent(event);
}

void SRadioBox::focusOutEvent(QFocusEvent* event) {
    m_showFocus = false;
    update();
    SWindow::focusOutEvent(event);
}

}  // namespace kit
