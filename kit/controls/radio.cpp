/*
 * Implements the radio button's attributes, the check rules of its group, keyboard movement
 * through the group and its painting. A group is worked out again on every call from the parent's
 * child windows that share m_group, so SetCheck, UpdateGroupTabStop and MoveInGroup all see the
 * radios present at that moment. Checking one radio clears the others through the base SetCheck
 * and then makes the checked radio the group's only Tab stop. A mouse click, Space and the arrow
 * keys all end in OnClick, so each path checks the radio and fires EventCmd the same way.
 */
#include "kit/controls/radio.h"

#include <QKeyEvent>
#include <QPainter>

#include "kit/core/application.h"
#include "kit/core/attr_value.h"
#include "kit/core/skin.h"

namespace kit {

const SAttrTable<SRadioBox>& SRadioBox::AttrTable() {
    static const SAttrTable<SRadioBox> table{
        // A ring skin centred on the circle was cut off by the radio's own left edge; the ring
        // is now the kit's. The attribute is still checked, so that a layout naming a missing
        // skin is told.
        {"focusSkin",
         [](SRadioBox&, const QString& v) { return SApp() && SApp()->Skins().Find(v) != nullptr; }},
        {"textOffset",
         [](SRadioBox& r, const QString& v) {
             // The `&&` chain repaints only when the value parsed and is not negative; a rejected
             // value returns false without calling update().
             return ParseInt(v, r.m_textOffset) && r.m_textOffset >= 0 && (r.update(), true);
         }},
        {"group",
         [](SRadioBox& r, const QString& v) {
             r.m_group = v;
             // Membership has just changed, so the Tab stop is chosen again among the radios that
             // now share this group name.
             r.UpdateGroupTabStop();
             return true;
         }},
        {"checked",
         [](SRadioBox& r, const QString& v) {
             bool checked = false;
             // An unparsable value returns false and leaves the check as it was.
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
        for (SRadioBox* radio : Group()) {
            if (radio != this) {
                // The base SetCheck is called here, not the override, so the group's Tab stop is
                // not recomputed once per sibling; the single call below covers the whole group.
                radio->SWindow::SetCheck(false);
            }
        }
    }
    SWindow::SetCheck(checked);
    // Runs for an uncheck too: when no radio of the group is left checked, the first one becomes
    // the Tab stop.
    UpdateGroupTabStop();
}

std::vector<SRadioBox*> SRadioBox::Group() const {
    std::vector<SRadioBox*> group;
    // Radios under the same SWindow parent with equal group strings match, so radios that all have
    // an empty group form one group; without an SWindow parent the group is this radio alone.
    if (SWindow* parent = GetParentWindow()) {
        for (SWindow* sibling : parent->ChildWindows()) {
            auto* radio = qobject_cast<SRadioBox*>(sibling);
            if (radio && radio->m_group == m_group) {
                group.push_back(radio);
            }
        }
    } else {
        group.push_back(const_cast<SRadioBox*>(this));
    }
    return group;
}

void SRadioBox::UpdateGroupTabStop() {
    const std::vector<SRadioBox*> group = Group();
    SRadioBox* stop = nullptr;
    for (SRadioBox* radio : group) {
        // The first checked radio in child order wins. Example: with A, B and C where B is
        // checked, only B keeps TabFocus and A and C get NoFocus.
        if (radio->IsChecked()) {
            stop = radio;
            break;
        }
    }
    if (!stop && !group.empty()) {
        stop = group.front();
    }
    for (SRadioBox* radio : group) {
        radio->setFocusPolicy(radio == stop ? Qt::TabFocus : Qt::NoFocus);
    }
}

void SRadioBox::MoveInGroup(int step) {
    const std::vector<SRadioBox*> group = Group();
    const auto count = static_cast<int>(group.size());
    int at = 0;
    // This radio is always in its own group, so the loop stops at its index.
    while (at < count && group[static_cast<size_t>(at)] != this) {
        ++at;
    }
    for (int tried = 1; tried < count; ++tried) {
        // The double modulo wraps negative steps, since C++ `%` keeps the sign of the dividend.
        // Example: count 3, at 0, step -1 gives ((-1 % 3) + 3) % 3 = 2, the last radio. Disabled
        // or hidden radios are skipped; with no eligible radio nothing changes.
        SRadioBox* next = group[static_cast<size_t>(((at + step * tried) % count + count) % count)];
        if (next->isEnabled() && next->isVisible()) {
            next->OnClick();
            // OnClick has already made this radio the Tab stop; the focus comes with a keyboard
            // reason.
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

QRect SRadioBox::CircleRect() const {
    QSize s = m_skin ? m_skin->StateSize() : QSize(10, 10);
    // The circle is centred vertically. Example: height 20 with a 10-pixel skin gives y = 5.
    return QRect(QPoint(0, (height() - s.height()) / 2), s);
}

QSize SRadioBox::GetDesiredSize(int) const {
    QSize circle = m_skin ? m_skin->StateSize() : QSize(10, 10);
    QFontMetrics fm(m_font);
    // The circle's width counts only through m_textOffset, which puts the label to the right of
    // it.
    return QSize(m_textOffset + fm.horizontalAdvance(GetWindowText()),
                 std::max(circle.height(), fm.height()));
}

void SRadioBox::OnPaintBackground(QPainter& painter) {
    if (!m_skin) {
        return;
    }
    QRect circle = CircleRect();
    // States 0 to 3 are the unchecked row of the skin; adding 4 selects the matching checked
    // state.
    m_skin->Draw(painter, circle, CurrentState() + (IsChecked() ? 4 : 0));
}

void SRadioBox::OnPaintContent(QPainter& painter) {
    QRect text = rect().adjusted(m_textOffset, 0, 0, 0);
    DrawText(painter, text, GetWindowText());
}

void SRadioBox::OnClick() {
    SetCheck(true);
    FireCommand();
}

void SRadioBox::showEvent(QShowEvent* event) {
    SWindow::showEvent(event);
    // At construction the siblings may not exist yet; by the time the radio is shown its group is
    // complete.
    UpdateGroupTabStop();
}

void SRadioBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && isEnabled()) {
        OnClick();
        return;
    }
    // The keypad flag is masked out so keypad arrows also move the check; an arrow with Shift or
    // Ctrl goes to the base.
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        switch (event->key()) {
            case Qt::Key_Right:
            case Qt::Key_Down:
                MoveInGroup(1);
                event->accept();
                return;
            case Qt::Key_Left:
            case Qt::Key_Up:
                MoveInGroup(-1);
                event->accept();
                return;
            default:
                break;
        }
    }
    SWindow::keyPressEvent(event);
}

}  // namespace kit
