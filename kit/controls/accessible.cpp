#include "kit/controls/accessible.h"

#include <QAccessible>
#include <cstring>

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
    {"listview", QAccessible::List},       {"itempanel", QAccessible::ListItem},
    {"text", QAccessible::StaticText},     {"img", QAccessible::Graphic},
    {"icon", QAccessible::Graphic},        {"caption", QAccessible::TitleBar},
    {"tabctrl", QAccessible::PageTabList}, {"page", QAccessible::PageTab},
    {"edit", QAccessible::EditableText},   {"scrollbar", QAccessible::ScrollBar},
};

QAccessible::Role RoleOf(const SWindow* control) {
    const char* tag = control->GetObjectClass();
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

QAccessibleInterface* CreateInterface(const QString&, QObject* object) {
    if (auto* control = qobject_cast<SWindow*>(object)) {
        return new SAccessibleControl(control);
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
    return control->GetName();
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
