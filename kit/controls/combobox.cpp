/*
 * A drop-down combo box that keeps its items and selection and owns the popup list while it is
 * open. Layout attributes and <item> children fill it. A curSel that names an item not yet loaded
 * is held in the kitPendingSel property and applied as items arrive. A click or Alt+Down opens the
 * list through DropDown, which creates an SComboList. The list reads its style and items back from
 * the box and reports a pick through OnListChose. m_list turns null once the closed list is
 * deleted.
 */
#include "kit/controls/combobox.h"

#include <QKeyEvent>

#include <QPainter>
#include <QVariantAnimation>

#include "kit/controls/combo_list.h"
#include "kit/core/application.h"
#include "kit/core/attr_value.h"
#include "kit/core/skin.h"
#include "kit/core/xml_node.h"
#include "kit/host/layout_loader.h"

namespace kit {

const SAttrTable<SComboBox>& SComboBox::AttrTable() {
    using C = SComboBox;
    static const SAttrTable<SComboBox> table{
        {"btnSkin",
         [](C& c, const QString& v) {
             // An unknown skin name rejects the attribute and leaves the button undrawn.
             c.m_btnSkin = SApp() ? SApp()->Skins().Find(v) : nullptr;
             return c.m_btnSkin != nullptr;
         }},
        {"dropDown",
         [](C&, const QString& v) {
             // Only the drop-down list form exists: the field itself is not editable.
             return v.trimmed() == QLatin1String("1");
         }},
        {"dropHeight",
         [](C& c, const QString& v) { return ParseInt(v, c.m_dropHeight) && c.m_dropHeight > 0; }},
        {"animateTime",
         [](C& c, const QString& v) {
             // 0 opens the list at once at its full height.
             return ParseInt(v, c.m_animateTime) && c.m_animateTime >= 0;
         }},
        {"listClass", [](C& c, const QString& v) { return c.ApplyListClass(v); }},
        {"cueText",
         [](C& c, const QString& v) {
             c.m_cueText = v;
             // The raw text stays when there is no application to resolve it.
             return !SApp() || SApp()->ResolveString(v, c.m_cueText);
         }},
        {"curSel",
         [](C& c, const QString& v) {
             int index = -1;
             // SetCurSel may only remember the index until enough items exist.
             return ParseInt(v, index) && c.SetCurSel(index);
         }},
    };
    return table;
}

SComboBox::SComboBox(QWidget* parent) : SWindow(parent) {
    SetClickable(true);
    setFocusPolicy(Qt::TabFocus);
    // The list starts with the field's font and first text colour as they are at construction; a
    // listClass overrides them.
    m_style.font = m_font;
    m_style.textColor = TextColor(0);
}

SComboBox::~SComboBox() {
    // The open list is a parentless top-level widget, so it is deleted here; data() is null once
    // the list has gone.
    delete m_list.data();
}

bool SComboBox::ApplyListClass(const QString& name) {
    const SXmlNode* style = SApp() ? SApp()->Style(name) : nullptr;
    if (!style) {
        return false;
    }
    // Works on a copy and commits only when every attribute parses, so one bad or unknown key
    // leaves the previous style whole.
    ListStyle s = m_style;
    for (const auto& [key, value] : style->attributes) {
        const QString k = key.toLower();
        bool ok = true;
        if (k == QLatin1String("font")) {
            ok = ParseFont(value, s.font, s.font);
        } else if (k == QLatin1String("colortext")) {
            ok = ParseColor(value, s.textColor);
        } else if (k == QLatin1String("itemheight")) {
            ok = ParseInt(value, s.itemHeight) && s.itemHeight > 0;
        } else if (k == QLatin1String("itemskin")) {
            s.itemSkin = SApp()->Skins().Find(value);
            ok = s.itemSkin != nullptr;
        } else if (k == QLatin1String("borderskin")) {
            s.borderSkin = SApp()->Skins().Find(value);
            ok = s.borderSkin != nullptr;
        } else if (k == QLatin1String("margin")) {
            layout::Margins m;
            ok = ParseMargins(value, m) && m.l >= 0;
            // Only the left value of the margins is kept, and it is used on all four sides.
            s.margin = m.l;
        } else {
            ok = false;
        }
        if (!ok) {
            return false;
        }
    }
    m_style = s;
    return true;
}

bool SComboBox::OnChildElement(const SXmlNode& child, SLayoutLoader& loader) {
    if (child.name.compare(QLatin1String("item"), Qt::CaseInsensitive) != 0) {
        return false;
    }
    QString text;
    for (const auto& [key, value] : child.attributes) {
        if (key.compare(QLatin1String("text"), Qt::CaseInsensitive) != 0) {
            // Errors are reported, but the item is still inserted.
            loader.AddError(QStringLiteral("%1: combo box item (line %2): unknown attribute \"%3\"")
                                .arg(loader.Source())
                                .arg(child.line)
                                .arg(key));
        } else if (SApp() && !SApp()->ResolveString(value, text)) {
            loader.AddError(QStringLiteral("%1: combo box item (line %2): unknown string \"%3\"")
                                .arg(loader.Source())
                                .arg(child.line)
                                .arg(value));
        } else if (!SApp()) {
            text = value;
        }
    }
    InsertItem(-1, text);
    // The layout may name the selection before the items it selects.
    if (m_curSel < 0 && property("kitPendingSel").isValid()) {
        SetCurSel(property("kitPendingSel").toInt());
    }
    return true;
}

QString SComboBox::GetLBText(int index) const {
    return index >= 0 && index < GetCount() ? m_items[index] : QString();
}

int SComboBox::InsertItem(int index, const QString& text) {
    if (index < 0 || index > GetCount()) {
        index = GetCount();
    }
    m_items.insert(index, text);
    // Keeps the same item selected: with selection 2, an insert at 1 moves it to 3. No selection
    // (-1) stays -1.
    if (m_curSel >= index) {
        ++m_curSel;
    }
    update();
    return index;
}

void SComboBox::ResetContent() {
    m_items.clear();
    m_curSel = -1;
    update();
}

bool SComboBox::SetCurSel(int index, bool notify) {
    if (index < -1) {
        return false;
    }
    if (index >= GetCount()) {
        // Remembered until the items exist (the layout names curSel before its items).
        setProperty("kitPendingSel", index);
        return true;
    }
    setProperty("kitPendingSel", QVariant());
    if (index == m_curSel) {
        return true;
    }
    m_curSel = index;
    update();
    if (notify) {
        SEvent event;
        event.id = EventCBSelChange;
        event.curSel = index;
        FireEvent(event);
    }
    return true;
}

QString SComboBox::GetWindowText() const {
    return GetLBText(m_curSel);
}

QRect SComboBox::ButtonRect() const {
    if (!m_btnSkin) {
        return {};
    }
    QSize s = m_btnSkin->StateSize();
    // Right-aligned and vertically centred: a 20x16 image in a field 30 px high sits at y = 7.
    // With no btnSkin, the empty rect takes no width from the text.
    return QRect(width() - s.width(), (height() - s.height()) / 2, s.width(), s.height());
}

void SComboBox::OnPaintBackground(QPainter& painter) {
    if (m_skin) {
        m_skin->Draw(painter, rect(), 0);
    }
    if (m_btnSkin) {
        int state = CurrentState();
        // The field image is always state 0. The button looks pushed while the list is open,
        // unless the box is disabled.
        if (IsDroppedDown() && state != kStateDisabled) {
            state = kStatePushed;
        }
        m_btnSkin->Draw(painter, ButtonRect(), state);
    }
}

void SComboBox::OnPaintContent(QPainter& painter) {
    QRect text = GetClientRect();
    // Ends the text left of the button: a width of 200 and a 20 px button give a right edge of at
    // most 179.
    text.setRight(std::min(text.right(), width() - ButtonRect().width() - 1));
    if (m_curSel < 0 && !m_cueText.isEmpty()) {
        // Nothing chosen: the field says what it chooses, greyed as an empty edit's hint.
        painter.save();
        painter.setOpacity(0.5);
        DrawText(painter, text, m_cueText);
        painter.restore();
        return;
    }
    DrawText(painter, text, GetWindowText());
}

void SComboBox::OnClick() {
    if (IsDroppedDown()) {
        CloseUp();
    } else {
        DropDown();
    }
}

void SComboBox::keyPressEvent(QKeyEvent* event) {
    // Up and Down step through the items without opening the list, as a closed drop-down
    // list does; Space, Enter or Alt+Down open it.
    const int count = GetCount();
    int next = -1;
    switch (event->key()) {
        case Qt::Key_Up:
            // Alt+Up leaves next at -1, which selects nothing but still consumes the key. With no
            // selection, Up and Down both pick item 0.
            next = event->modifiers() & Qt::AltModifier ? -1 : std::max(0, m_curSel - 1);
            break;
        case Qt::Key_Down:
            if (event->modifiers() & Qt::AltModifier) {
                DropDown();
                event->accept();
                return;
            }
            next = std::min(count - 1, m_curSel + 1);
            break;
        case Qt::Key_Home:
            next = 0;
            break;
        case Qt::Key_End:
            next = count - 1;
            break;
        default:
            SWindow::keyPressEvent(event);
            return;
    }
    // The range check covers an empty list, where Home gives 0 and End gives -1.
    if (next >= 0 && next < count && next != m_curSel) {
        SetCurSel(next, true);
    }
    event->accept();
}

void SComboBox::DropDown() {
    // Only one list at a time, and none for an empty box.
    if (m_list || GetCount() == 0) {
        return;
    }
    m_list = new SComboList(this, m_animateTime);
    update();
}

void SComboBox::CloseUp() {
    if (m_list) {
        // The closed list is deleted later, and m_list then turns null.
        m_list->close();
    }
}

bool SComboBox::IsDroppedDown() const {
    return !m_list.isNull();
}

QWidget* SComboBox::DropList() const {
    return m_list.data();
}

void SComboBox::OnListChose(int index) {
    // A pick made from the list always notifies, unlike SetCurSel's default.
    CloseUp();
    SetCurSel(index, true);
}

}  // namespace kit
