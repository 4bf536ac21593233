#include "kit/controls/accessible.h"

#include <QAccessible>
#include <QPointer>
#include <QWindow>
#include <cstring>
#include <vector>

#include "kit/controls/popup_item_list.h"
#include "kit/controls/window.h"

namespace kit {
namespace {

struct RoleOfClass {
    const char* tag;
    QAccessible::Role role;
};

// By the layout tag of the control's class; a class not listed is a plain pane.
constexpr RoleOfClass kRoles[] = {
    {"button", QAccessible::Button},       {"imgbtn", QAccessible::Button},
    {"radio", QAccessible::RadioButton},   {"combobox", QAccessible::ComboBox},
    {"listview", QAccessible::Table},      {"itempanel", QAccessible::Row},
    {"text", QAccessible::StaticText},     {"img", QAccessible::Graphic},
    {"icon", QAccessible::Graphic},        {"caption", QAccessible::TitleBar},
    {"tabctrl", QAccessible::PageTabList}, {"page", QAccessible::PageTab},
    {"edit", QAccessible::EditableText},   {"scrollbar", QAccessible::ScrollBar},
};

// Inside a list's row, a text is a cell of the table.
bool InRow(const SWindow* control) {
    for (const QObject* up = control->parent(); up; up = up->parent()) {
        if (const auto* window = qobject_cast<const SWindow*>(up)) {
            if (std::strcmp(window->GetObjectClass(), "itempanel") == 0) {
                return true;
            }
        }
    }
    return false;
}

QAccessible::Role RoleOf(const SWindow* control) {
    const char* tag = control->GetObjectClass();
    if (std::strcmp(tag, "text") == 0 && InRow(control)) {
        return QAccessible::Cell;
    }
    for (const RoleOfClass& entry : kRoles) {
        if (std::strcmp(entry.tag, tag) == 0) {
            return entry.role;
        }
    }
    return QAccessible::Pane;
}

// An image button says what it does through a label laid over it.
QString LabelInside(const SWindow* control) {
    for (const SWindow* child : control->ChildWindows()) {
        if (!child->GetWindowText().isEmpty()) {
            return child->GetWindowText();
        }
    }
    return {};
}

// One item of a popup menu or of a combo box's open list: painted by the popup, so it has no
// widget of its own.
class PopupItem : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PopupItem(SPopupItemList* popup, int index) : m_popup(popup), m_index(index) {}

    bool isValid() const override { return m_popup && m_index < m_popup->Count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_popup ? m_popup->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(m_popup.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && isValid() ? m_popup->ItemText(m_index) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) {
            return {};
        }
        const QRect r = m_popup->ItemRect(m_index);
        return QRect(m_popup->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override {
        return m_popup && m_popup->IsMenu() ? QAccessible::MenuItem : QAccessible::ListItem;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.disabled = !m_popup->ItemEnabled(m_index);
        s.focusable = true;
        s.selectable = true;
        s.focused = s.selected = m_popup->Highlighted() == m_index;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction() && isValid() && m_popup->ItemEnabled(m_index)) {
            m_popup->Choose(m_index);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<SPopupItemList> m_popup;
    int m_index;
};

// A popup menu or open list with its items as children.
class AccessiblePopup : public QAccessibleWidget {
public:
    explicit AccessiblePopup(SPopupItemList* popup)
        : QAccessibleWidget(popup, popup->IsMenu() ? QAccessible::PopupMenu : QAccessible::List) {}
    ~AccessiblePopup() override {
        for (QAccessible::Id id : m_items) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    int childCount() const override { return Popup()->Count(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        // Items are made once each and kept by Qt's registry until the popup goes.
        while (static_cast<int>(m_items.size()) <= index) {
            auto* item = new PopupItem(Popup(), static_cast<int>(m_items.size()));
            m_items.push_back(QAccessible::registerAccessibleInterface(item));
        }
        return QAccessible::accessibleInterface(m_items[static_cast<size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (QAccessible::accessibleInterface(m_items[i]) == child) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    QAccessibleInterface* focusChild() const override {
        const int at = Popup()->Highlighted();
        return at >= 0 ? child(at) : nullptr;
    }

private:
    SPopupItemList* Popup() const { return static_cast<SPopupItemList*>(widget()); }
    mutable std::vector<QAccessible::Id> m_items;
};

QAccessibleInterface* CreateInterface(const QString&, QObject* object) {
    if (auto* control = qobject_cast<SWindow*>(object)) {
        return new SAccessibleControl(control);
    }
    if (auto* popup = qobject_cast<SPopupItemList*>(object)) {
        return new AccessiblePopup(popup);
    }
    return nullptr;
}

}  // namespace

SAccessibleControl::SAccessibleControl(SWindow* control)
    : QAccessibleWidget(control, RoleOf(control)) {}

SWindow* SAccessibleControl::Control() const {
    return static_cast<SWindow*>(widget());
}

QString SAccessibleControl::text(QAccessible::Text t) const {
    const SWindow* control = Control();
    if (t != QAccessible::Name) {
        return QAccessibleWidget::text(t);
    }
    for (const QString& candidate : {control->accessibleName(), control->GetWindowText(),
                                     LabelInside(control), control->toolTip()}) {
        if (!candidate.isEmpty()) {
            return candidate;
        }
    }
    // A row says its cells, as a screen reader reads a table's row.
    if (role() == QAccessible::Row) {
        QStringList cells;
        for (const SWindow* child : control->findChildren<SWindow*>()) {
            if (child->isVisibleTo(control) && !child->GetWindowText().trimmed().isEmpty()) {
                cells << child->GetWindowText().trimmed();
            }
        }
        return cells.join(QStringLiteral(", "));
    }
    // An object name ("btn_max", "lv_test1") means nothing to the user: a control without a
    // text of its own is named in its layout (tip or accName).
    return {};
}

QAccessible::State SAccessibleControl::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    const SWindow* control = Control();
    if (role() == QAccessible::RadioButton) {
        s.checkable = true;
        s.checked = control->IsChecked();
    }
    return s;
}

QStringList SAccessibleControl::actionNames() const {
    QStringList names = QAccessibleWidget::actionNames();
    const QAccessible::Role r = role();
    if (r == QAccessible::Button || r == QAccessible::RadioButton || r == QAccessible::ComboBox) {
        names.prepend(pressAction());
    }
    return names;
}

void SAccessibleControl::doAction(const QString& actionName) {
    if (actionName == pressAction()) {
        Control()->Activate();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

void InstallAccessibility() {
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(CreateInterface);
        installed = true;
    }
}

}  // namespace kit
