/*
 * Manages a tab control whose pages are its STabPage children, in child order, collected again on
 * each call; other children are ignored. SetCurSel makes one page visible, hides the rest, and
 * then makes every page fill the client rectangle. The "curSel" attribute can arrive before any
 * page is loaded, so it is stored, and OnLoaded applies it, clamped to the last page.
 */
#include "kit/controls/tabctrl.h"

#include "kit/core/attr_value.h"

namespace kit {

const SAttrTable<STabPage>& STabPage::AttrTable() {
    static const SAttrTable<STabPage> table{
        {"title", [](STabPage& p, const QString& v) { return p.m_title = v, true; }},
    };
    return table;
}

STabPage::STabPage(QWidget* parent) : SWindow(parent) {}

const SAttrTable<STabCtrl>& STabCtrl::AttrTable() {
    static const SAttrTable<STabCtrl> table{
        {"curSel",
         [](STabCtrl& t, const QString& v) {
             int index = 0;
             // A negative or unparsable index is rejected.
             if (!ParseInt(v, index) || index < 0) {
                 return false;
             }
             // Stored even when no such page exists yet, so that OnLoaded can apply it once the
             // pages are loaded.
             t.m_curSel = index;
             if (index < t.GetItemCount()) {
                 t.SetCurSel(index);
             }
             return true;
         }},
        {"tabHeight",
         [](STabCtrl&, const QString& v) { return v.trimmed() == QLatin1String("0"); }},
        {"animateSteps",
         [](STabCtrl&, const QString& v) { return v.trimmed() == QLatin1String("0"); }},
    };
    return table;
}

STabCtrl::STabCtrl(QWidget* parent) : SWindow(parent) {}

std::vector<STabPage*> STabCtrl::Pages() const {
    std::vector<STabPage*> pages;
    for (SWindow* child : ChildWindows()) {
        if (auto* page = qobject_cast<STabPage*>(child)) {
            pages.push_back(page);
        }
    }
    return pages;
}

int STabCtrl::GetItemCount() const {
    return static_cast<int>(Pages().size());
}

STabPage* STabCtrl::GetPage(int index) const {
    std::vector<STabPage*> pages = Pages();
    return index >= 0 && index < static_cast<int>(pages.size()) ? pages[index] : nullptr;
}

bool STabCtrl::SetCurSel(int index) {
    std::vector<STabPage*> pages = Pages();
    if (index < 0 || index >= static_cast<int>(pages.size())) {
        return false;
    }
    m_curSel = index;
    for (int i = 0; i < static_cast<int>(pages.size()); ++i) {
        // Visibility is set before the pages are placed.
        pages[i]->SetVisible(i == index);
    }
    UpdateChildrenPosition();
    update();
    return true;
}

void STabCtrl::UpdateChildrenPosition() {
    // Every page fills the control; the base places the pages' own children.
    const QRect client = GetClientRect();
    for (STabPage* page : Pages()) {
        page->setGeometry(client);
        // Placed explicitly, because setGeometry sends no resize event when the size has not
        // changed, and the page's children would otherwise stay where they were.
        page->UpdateChildrenPosition();
    }
}

void STabCtrl::OnLoaded() {
    // Example: curSel 5 with three pages gives SetCurSel(2). With no pages the index is -1, which
    // SetCurSel rejects, so nothing changes.
    SetCurSel(std::min(m_curSel, GetItemCount() - 1));
}

}  // namespace kit
