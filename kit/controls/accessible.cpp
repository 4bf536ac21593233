/*
 * Gives Qt's accessibility layer an interface for each kit control. A factory, installed once,
 * hands list views a table, the cells of a list's rows a table cell, popup item lists an interface
 * whose items are made on demand, and every other control a plain interface whose role comes from
 * its class's layout tag. Names come from the control's accessible name, its text, a label inside
 * it or its tool tip, and rows and cells without text read the texts of what they hold. The
 * table's children are its header cells followed by the cells of the rows in view, while its row
 * count is the whole list's. Cells and column headers are recognised only by where they sit in the
 * window tree, so that arrangement must hold for them to be read as parts of a table.
 */
#include "kit/controls/accessible.h"

#include <QAccessible>
#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <vector>

#include "kit/controls/popup_item_list.h"
#include "kit/controls/window.h"
#include "kit/list/item_panel.h"
#include "kit/list/listview.h"

namespace kit {
namespace {

// tag is compared byte for byte, with case, against the control's GetObjectClass().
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

// The list a control is a column header of (one of the cells of the window a list beside it
// names as its header), or nullptr.
const SListView* HeaderListOf(const SWindow* control) {
    // A header cell is expected to be a child of the header window, which must sit beside the list
    // under a common parent; a control with no grandparent is never a header.
    const SWindow* header = control->GetParentWindow();
    const SWindow* around = header ? header->GetParentWindow() : nullptr;
    if (!around) {
        return nullptr;
    }
    // Every sibling list's header cells are copied and searched; the first list naming the control
    // wins.
    for (const SWindow* sibling : around->ChildWindows()) {
        if (const auto* list = qobject_cast<const SListView*>(sibling)) {
            const std::vector<SWindow*> columns = list->GetHeaderCells();
            if (std::find(columns.begin(), columns.end(), control) != columns.end()) {
                return list;
            }
        }
    }
    return nullptr;
}

// The row a control is a cell of, and its column; nullptr when it is no cell of a list's row.
const SItemPanel* RowOfCell(const SWindow* control, int* column) {
    // A cell is a child of a cells container whose parent is the SItemPanel, so a control placed
    // directly under the panel is not taken for a cell.
    const SWindow* cells = control->GetParentWindow();
    const auto* row = cells ? qobject_cast<const SItemPanel*>(cells->GetParentWindow()) : nullptr;
    if (!row) {
        return nullptr;
    }
    const std::vector<SWindow*> rowCells = row->GetCells();
    const auto at = std::find(rowCells.begin(), rowCells.end(), control);
    if (at == rowCells.end()) {
        return nullptr;
    }
    *column = static_cast<int>(at - rowCells.begin());
    return row;
}

QAccessible::Role RoleOf(const SWindow* control) {
    // The header test comes before the tag table, so a "text" control in a list's header reads as
    // ColumnHeader, not StaticText.
    if (HeaderListOf(control)) {
        return QAccessible::ColumnHeader;
    }
    const char* tag = control->GetObjectClass();
    for (const RoleOfClass& entry : kRoles) {
        if (std::strcmp(entry.tag, tag) == 0) {
            return entry.role;
        }
    }
    // Any tag not in kRoles, or a class with no listed tag, ends here.
    return QAccessible::Pane;
}

// What a row or a cell without a text of its own reads: the names of what it holds, each once
// (the state's icon and text say the same).
QString NamesInside(const SWindow* control) {
    QStringList names;
    // findChildren is recursive, so nested descendants are read too, in the order Qt returns them.
    for (const SWindow* child : control->findChildren<SWindow*>()) {
        // Visibility is judged relative to control, so a cell of a hidden row still reads its
        // visible children.
        if (!child->isVisibleTo(control)) {
            continue;
        }
        QString name = child->GetWindowText().trimmed();
        // Only a leaf without text falls back to its tool tip; a child that holds others is named
        // through them instead.
        if (name.isEmpty() && child->ChildWindows().empty()) {
            name = child->toolTip().trimmed();
        }
        // Duplicates are dropped: an icon whose tip is "Done" next to a text "Done" reads "Done"
        // once.
        if (!name.isEmpty() && !names.contains(name)) {
            names << name;
        }
    }
    return names.join(QStringLiteral(", "));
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
    // m_index is never negative here: AccessiblePopup creates items from 0 upward.
    PopupItem(SPopupItemList* popup, int index) : m_popup(popup), m_index(index) {}

    // The QPointer turns null when the popup is destroyed, and an index at or past Count() (the
    // list shrank) also makes the item invalid.
    bool isValid() const override { return m_popup && m_index < m_popup->Count(); }
    // No QObject backs an item; Qt reaches it through the id AccessiblePopup registered.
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
        // ItemRect is in the popup's coordinates; its top-left corner is mapped to the screen,
        // keeping its size.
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
        // Focus and selection both follow the highlighted index: with item 2 highlighted, item 2
        // is focused and selected and the others are neither.
        s.focused = s.selected = m_popup->Highlighted() == m_index;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        // A press on a disabled or vanished item does nothing.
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
    // Each item was registered with Qt, so it is deleted explicitly through its id when the
    // popup's interface goes.
    ~AccessiblePopup() override {
        for (QAccessible::Id id : m_items) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    // The count is asked of the popup each time; m_items may hold more ids than this after the
    // list shrinks, and those items then report invalid.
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
        // Highlighted() below zero means nothing is highlighted, so there is no focus child.
        return at >= 0 ? child(at) : nullptr;
    }

private:
    SPopupItemList* Popup() const { return static_cast<SPopupItemList*>(widget()); }
    // mutable because child(), a const method, fills it lazily.
    mutable std::vector<QAccessible::Id> m_items;
};

// The list view as a table. Its children are the column headers, then the cells of the rows
// in view, row by row; rowCount() is every row's, so that a reader says "row 5 of 2,000".
class AccessibleTable : public SAccessibleControl, public QAccessibleTableInterface {
public:
    explicit AccessibleTable(SListView* view) : SAccessibleControl(view, QAccessible::Table) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this)
                                                   : SAccessibleControl::interface_cast(type);
    }

    int childCount() const override {
        // With 3 header columns and 10 rows in view there are 3 * (1 + 10) = 33 children; a view
        // without header cells falls back to its plain widget children.
        const int columns = columnCount();
        return columns == 0 ? SAccessibleControl::childCount()
                            : columns * (1 + static_cast<int>(RowsInView().size()));
    }
    QAccessibleInterface* child(int index) const override {
        const int columns = columnCount();
        if (columns == 0) {
            return SAccessibleControl::child(index);
        }
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        // The first columnCount() children are the header cells themselves.
        if (index < columns) {
            return QAccessible::queryAccessibleInterface(View()->GetHeaderCells()[index]);
        }
        // With 3 columns, index 7 is row 7 / 3 - 1 = 1 (the second row in view) and column 7 % 3 =
        // 1; the lookup goes through cellAt with that row's item index.
        const SItemPanel* row = RowsInView()[static_cast<size_t>(index / columns - 1)];
        return cellAt(row->GetItemIndex(), index % columns);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const int columns = columnCount();
        if (columns == 0 || !child) {
            return SAccessibleControl::indexOfChild(child);
        }
        auto* self = const_cast<AccessibleTable*>(this);
        // A linear search that rebuilds each child in turn, so its cost grows with the number of
        // cells in view.
        for (int i = 0; i < self->childCount(); ++i) {
            if (self->child(i) == child) {
                return i;
            }
        }
        return -1;
    }
    QAccessibleInterface* focusChild() const override {
        const int current = View()->GetSel();
        // Focus is reported only while the view itself has focus, and then on the first cell of
        // the current row.
        return View()->hasFocus() && current >= 0 ? cellAt(current, 0) : nullptr;
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        // A row outside 0..rowCount()-1 is never asked of the view; a row without a panel gives
        // nullptr.
        const SItemPanel* panel =
            row >= 0 && row < rowCount() ? View()->GetItemPanel(row) : nullptr;
        if (!panel || column < 0 || column >= columnCount()) {
            return nullptr;
        }
        const std::vector<SWindow*> cells = panel->GetCells();
        // A row with fewer cells than header columns gives nullptr for the missing columns.
        return column < static_cast<int>(cells.size())
                   ? QAccessible::queryAccessibleInterface(cells[static_cast<size_t>(column)])
                   : nullptr;
    }
    QString columnDescription(int column) const override {
        const std::vector<SWindow*> columns = View()->GetHeaderCells();
        return column >= 0 && column < static_cast<int>(columns.size())
                   ? columns[static_cast<size_t>(column)]->GetWindowText()
                   : QString();
    }
    QString rowDescription(int) const override { return {}; }
    int columnCount() const override { return static_cast<int>(View()->GetHeaderCells().size()); }
    int rowCount() const override { return View()->GetCount(); }

    // One row at a time is current; columns are not chosen.
    int selectedCellCount() const override { return selectedRowCount() * columnCount(); }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cells;
        // Without a current row the loop does not run and the list is empty.
        for (int column = 0; selectedRowCount() > 0 && column < columnCount(); ++column) {
            if (QAccessibleInterface* cell = cellAt(View()->GetSel(), column)) {
                cells << cell;
            }
        }
        return cells;
    }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return View()->GetSel() >= 0 ? 1 : 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override {
        return View()->GetSel() >= 0 ? QList<int>{View()->GetSel()} : QList<int>{};
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override { return row >= 0 && row == View()->GetSel(); }
    bool selectRow(int row) override {
        if (row < 0 || row >= rowCount()) {
            return false;
        }
        // Selection is single: selecting a row replaces the current one.
        View()->SetSel(row);
        return true;
    }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override {
        if (!isRowSelected(row)) {
            return false;
        }
        // Only the current row can be unselected; that clears the view's selection entirely.
        View()->SetSel(-1);
        return true;
    }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    SListView* View() const { return static_cast<SListView*>(widget()); }
    std::vector<SItemPanel*> RowsInView() const { return View()->GetRowsInView(); }
};

// A cell of a list's row: its coordinates in the table and the header of its column. Its name
// is its text, or what it holds (the state's icon and text, the remove button's name).
class AccessibleCell : public SAccessibleControl, public QAccessibleTableCellInterface {
public:
    explicit AccessibleCell(SWindow* control) : SAccessibleControl(control, QAccessible::Cell) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : SAccessibleControl::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) {
            return SAccessibleControl::text(t);
        }
        const QString own = Control()->GetWindowText().trimmed();
        // A cell without text of its own reads what it holds, each name once.
        return own.isEmpty() ? NamesInside(Control()) : own;
    }
    QAccessible::State state() const override {
        QAccessible::State s = SAccessibleControl::state();
        s.selectable = true;
        s.selected = isSelected();
        // Only column 0 of the current row counts as focused, matching the table's focusChild().
        s.focused = s.selected && Row() && Row()->GetListView()->hasFocus() && columnIndex() == 0;
        return s;
    }
    // The parent is the table, so the row panel and the cells container between them are skipped.
    QAccessibleInterface* parent() const override { return table(); }

    bool isSelected() const override {
        const SItemPanel* row = Row();
        return row && row->GetItemIndex() >= 0 &&
               row->GetItemIndex() == row->GetListView()->GetSel();
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override {
        const SItemPanel* row = Row();
        const int column = columnIndex();
        const std::vector<SWindow*> headers =
            row ? row->GetListView()->GetHeaderCells() : std::vector<SWindow*>{};
        if (column < 0 || column >= static_cast<int>(headers.size())) {
            return {};
        }
        return {QAccessible::queryAccessibleInterface(headers[static_cast<size_t>(column)])};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override {
        // Recomputed from the window tree on every call, so a cell moved to another column reports
        // its new place.
        int column = -1;
        return RowOfCell(Control(), &column) ? column : -1;
    }
    int rowIndex() const override { return Row() ? Row()->GetItemIndex() : -1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override {
        return Row() ? QAccessible::queryAccessibleInterface(Row()->GetListView()) : nullptr;
    }

private:
    const SItemPanel* Row() const {
        int column = -1;
        return RowOfCell(Control(), &column);
    }
};

// The order matters: a list view becomes a table before the generic SWindow case, a cell is told
// apart from other controls by RowOfCell, and a popup list is reached only when the object is no
// SWindow. Any other object gets nullptr, leaving it to Qt's other factories.
QAccessibleInterface* CreateInterface(const QString&, QObject* object) {
    if (auto* view = qobject_cast<SListView*>(object)) {
        return new AccessibleTable(view);
    }
    if (auto* control = qobject_cast<SWindow*>(object)) {
        int column = -1;
        if (RowOfCell(control, &column)) {
            return new AccessibleCell(control);
        }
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

SAccessibleControl::SAccessibleControl(SWindow* control, QAccessible::Role role)
    : QAccessibleWidget(control, role) {}

SWindow* SAccessibleControl::Control() const {
    return static_cast<SWindow*>(widget());
}

QString SAccessibleControl::text(QAccessible::Text t) const {
    const SWindow* control = Control();
    if (t != QAccessible::Name) {
        return QAccessibleWidget::text(t);
    }
    // The first non-empty candidate wins: an image button with no text but a label child "Save"
    // reads "Save".
    for (const QString& candidate : {control->accessibleName(), control->GetWindowText(),
                                     LabelInside(control), control->toolTip()}) {
        if (!candidate.isEmpty()) {
            return candidate;
        }
    }
    // A row says its cells, as a screen reader reads a table's row.
    if (role() == QAccessible::Row) {
        QStringList cells;
        // Unlike NamesInside, every visible descendant's text is read, repeats included, and tool
        // tips are ignored.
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
    // Only radio buttons report a checked state, read from IsChecked() each time.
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
        // The press action is put first, so it stands ahead of the base actions.
        names.prepend(pressAction());
    }
    return names;
}

void SAccessibleControl::doAction(const QString& actionName) {
    if (actionName == pressAction()) {
        // Press goes to the control's own Activate() rather than to QAccessibleWidget.
        Control()->Activate();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

void InstallAccessibility() {
    // Repeated calls after the first do nothing, so the factory is installed once.
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(CreateInterface);
        installed = true;
    }
}

}  // namespace kit
