/*
 * Keeps a pool of row windows (slots) and, on each layout pass, binds only the rows inside the
 * scrolled view, reusing windows whose row has left it. Adapter notifications, wheel, keys,
 * scroll-bar drags and resizes all end in LayoutRows. That pass recounts the rows, clamps the
 * scroll offset, shows or hides the bar and places each bound row at its offset from the scroll
 * position. A generation counter, raised by every data notification, marks all bound rows stale so
 * that the next pass binds them again. The scroll offset is a 64-bit pixel count, narrowed to int
 * only where the scroll interface asks for it.
 */
#include "kit/list/listview.h"

#include <QAccessible>
#include <QWheelEvent>
#include <algorithm>
#include <climits>

#include "kit/core/application.h"
#include "kit/core/attr_value.h"
#include "kit/host/layout_loader.h"
#include "kit/list/item_panel.h"
#include "kit/list/scrollbar.h"

namespace kit {

const SAttrTable<SListView>& SListView::AttrTable() {
    static const SAttrTable<SListView> table{
        {"sbSkin",
         [](SListView& v, const QString& value) {
             // A name that is not a scroll bar skin leaves m_sbSkin null, so the bar falls back to
             // its own drawing and the attribute reports failure.
             const SSkin* skin = SApp() ? SApp()->Skins().Find(value) : nullptr;
             v.m_sbSkin = dynamic_cast<const SSkinScrollbar*>(skin);
             v.m_scrollBar->SetSkin(v.m_sbSkin);
             return v.m_sbSkin != nullptr;
         }},
        {"header", [](SListView& v, const QString& value) { return v.m_headerName = value, true; }},
    };
    return table;
}

SListView::SListView(QWidget* parent) : SWindow(parent), m_scrollBar(new SScrollBar(this)) {
    // The bar stays hidden until LayoutRows finds the rows taller than the view.
    m_scrollBar->hide();
    setFocusPolicy(Qt::StrongFocus);
    // Only a user action on the bar (MoveTo) emits scrolled, so the SetPos call inside LayoutRows
    // cannot loop back here.
    connect(m_scrollBar, &SScrollBar::scrolled, this, [this](qint64 pos) {
        m_scrollPos = pos;
        LayoutRows();
    });
}

SListView::~SListView() {
    if (m_adapter) {
        m_adapter->UnregisterDataSetObserver(this);
    }
}

bool SListView::OnChildElement(const SXmlNode& child, SLayoutLoader& loader) {
    // Returning false leaves any other child element to the loader; only <template> is claimed.
    if (child.name.compare(QLatin1String("template"), Qt::CaseInsensitive) != 0) {
        return false;
    }
    m_template = child;
    int height = 0;
    // A missing, unparsable or non-positive itemHeight leaves m_itemHeight at its old value; while
    // it is 0, LayoutRows counts no rows.
    if (!ParseInt(child.Attribute(QStringLiteral("itemHeight")), height) || height <= 0) {
        loader.AddError(QStringLiteral("%1: %2: the item template needs a positive itemHeight")
                            .arg(loader.Source(), SLayoutLoader::Describe(*this, child)));
    } else {
        m_itemHeight = height;
    }
    // Build one row now, so that an error in the template is reported with the layout
    // instead of when the first row is bound.
    SItemPanel probe(this, nullptr);
    // The probe is built with its own loader so that its errors can be copied into the layout's
    // loader. The probe has no parent and is destroyed at the end of this call.
    SLayoutLoader rowLoader(loader.Source());
    rowLoader.Apply(probe, child);
    for (const QString& error : rowLoader.Errors()) {
        loader.AddError(error);
    }
    return true;
}

std::vector<SWindow*> SListView::GetHeaderCells() const {
    const SWindow* parent = GetParentWindow();
    const SWindow* header =
        parent && !m_headerName.isEmpty() ? parent->FindChildByName(m_headerName, 1) : nullptr;
    return header ? CellsOf(*header) : std::vector<SWindow*>{};
}

// Setting the same adapter again is a no-op, so no extra rebind or scroll reset happens.
void SListView::SetAdapter(ILvAdapter* adapter) {
    if (m_adapter == adapter) {
        return;
    }
    if (m_adapter) {
        m_adapter->UnregisterDataSetObserver(this);
    }
    m_adapter = adapter;
    // Every slot is unbound and the scroll and selection are reset, because positions of the old
    // data mean nothing for the new adapter.
    for (Slot& slot : m_slots) {
        slot.position = -1;
    }
    m_scrollPos = 0;
    m_sel = -1;
    if (m_adapter) {
        m_adapter->RegisterDataSetObserver(this);
        // The adapter gets the template before OnChanged triggers the first BindRowView.
        m_adapter->InitByTemplate(m_template);
    }
    OnChanged();
}

void SListView::OnChanged() {
    // Raising the generation makes every slot fail the generation test in LayoutRows, so each row
    // in view is bound again even if its position did not change.
    ++m_generation;
    LayoutRows();
    update();
}

void SListView::OnInvalidated() {
    OnChanged();
}

void SListView::OnAdapterDestroyed() {
    m_adapter = nullptr;
    OnChanged();
}

void SListView::SetSel(int position) {
    if (position == m_sel) {
        return;
    }
    m_sel = position;
    // Every panel repaints, which covers both the row losing and the row gaining the selection.
    for (const Slot& slot : m_slots) {
        slot.panel->update();
    }
    // A screen reader follows the current row through its first cell, as in any table.
    SItemPanel* row = hasFocus() && QAccessible::isActive() ? GetItemPanel(position) : nullptr;
    const std::vector<SWindow*> cells = row ? row->GetCells() : std::vector<SWindow*>{};
    if (!cells.empty()) {
        QAccessibleEvent event(cells.front(), QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

qint64 SListView::ContentHeight() const {
    // Widened before multiplying so that a large count does not overflow int; for example
    // 100,000,000 rows of 30 pixels give 3,000,000,000.
    return static_cast<qint64>(m_count) * m_itemHeight;
}

int SListView::ViewHeight() const {
    return std::max(0, height() - GetPadding().t - GetPadding().b);
}

bool SListView::HasScrollBar() const {
    return ContentHeight() > ViewHeight();
}

QRect SListView::GetClientRect() const {
    QRect r = SWindow::GetClientRect();
    if (HasScrollBar()) {
        // The rows end just before the bar, which LayoutRows places at x = width() - kWidth.
        r.setRight(std::min(r.right(), width() - SScrollBar::kWidth - 1));
    }
    return r;
}

bool SListView::GetScrollRange(bool vertical, int* minPos, int* maxPos) const {
    if (minPos) {
        *minPos = 0;
    }
    if (maxPos) {
        *maxPos =
            vertical ? static_cast<int>(std::clamp<qint64>(ContentHeight() - 1, 0, INT_MAX)) : 0;
    }
    return true;
}

int SListView::GetScrollPos(bool vertical) const {
    return vertical ? static_cast<int>(std::min<qint64>(m_scrollPos, INT_MAX)) : 0;
}

void SListView::SetScrollPos(bool vertical, int pos) {
    if (!vertical) {
        return;
    }
    // No clamping here: LayoutRows clamps the offset to 0..content - view.
    m_scrollPos = pos;
    LayoutRows();
}

void SListView::EnsureVisible(int position) {
    if (position < 0 || position >= m_count || m_itemHeight <= 0) {
        return;
    }
    // Example: itemHeight 20, view 100, offset 0, position 7: top is 140 and 160 > 100, so the
    // offset becomes 60 and the row's bottom meets the view's bottom.
    const qint64 top = static_cast<qint64>(position) * m_itemHeight;
    if (top < m_scrollPos) {
        m_scrollPos = top;
    } else if (top + m_itemHeight > m_scrollPos + ViewHeight()) {
        m_scrollPos = top + m_itemHeight - ViewHeight();
    }
    LayoutRows();
}

SItemPanel* SListView::GetItemPanel(int position) const {
    for (const Slot& slot : m_slots) {
        // Unbound slots are hidden, so only rows that are shown count.
        if (slot.position == position && slot.panel->isVisibleTo(this)) {
            return slot.panel;
        }
    }
    return nullptr;
}

std::vector<SItemPanel*> SListView::GetRowsInView() const {
    std::vector<const Slot*> bound;
    for (const Slot& slot : m_slots) {
        if (slot.position >= 0 && slot.panel->isVisibleTo(this)) {
            bound.push_back(&slot);
        }
    }
    // m_slots is in creation order, not row order, so the bound rows are sorted by position.
    std::sort(bound.begin(), bound.end(),
              [](const Slot* a, const Slot* b) { return a->position < b->position; });
    std::vector<SItemPanel*> rows;
    for (const Slot* slot : bound) {
        rows.push_back(slot->panel);
    }
    return rows;
}

void SListView::UpdateChildrenPosition() {
    LayoutRows();
}

void SListView::LayoutRows() {
    // A pass started while another is running returns at once; positioning children can call
    // UpdateChildrenPosition, which leads back here.
    if (m_inLayout) {
        return;
    }
    m_inLayout = true;
    // m_count must be updated first: GetClientRect and HasScrollBar below depend on it through
    // ContentHeight.
    m_count = m_adapter && m_itemHeight > 0 ? std::max(0, m_adapter->GetCount()) : 0;
    const QRect client = GetClientRect();
    const int viewHeight = ViewHeight();
    const qint64 maxPos = std::max<qint64>(0, ContentHeight() - viewHeight);
    m_scrollPos = std::clamp<qint64>(m_scrollPos, 0, maxPos);

    const bool bar = HasScrollBar();
    m_scrollBar->setVisible(bar);
    if (bar) {
        m_scrollBar->setGeometry(width() - SScrollBar::kWidth, GetPadding().t, SScrollBar::kWidth,
                                 viewHeight);
        // The range is set before the position because SetPos clamps against the range's maximum.
        m_scrollBar->SetRange(ContentHeight(), viewHeight);
        m_scrollBar->SetPos(m_scrollPos);
    }

    int first = 0;
    int last = 0;  // exclusive
    if (m_count > 0) {
        // Example: itemHeight 20, offset 50, view 100: first = 2 and last = min(count, 169 / 20) =
        // 8, so rows 2 to 7 are needed, row 2 being cut 10 pixels at the top.
        first = static_cast<int>(m_scrollPos / m_itemHeight);
        last = static_cast<int>(std::min<qint64>(
            m_count, (m_scrollPos + viewHeight + m_itemHeight - 1) / m_itemHeight));
    }

    // Rows that still show their position and are bound to the current data stay as they
    // are; every other row window becomes free for reuse.
    std::vector<char> covered(static_cast<size_t>(std::max(0, last - first)), 0);
    std::vector<Slot*> free;
    for (Slot& slot : m_slots) {
        // If two slots claim the same position, only the first is kept; the second is freed.
        const bool keep = slot.position >= first && slot.position < last &&
                          slot.generation == m_generation &&
                          !covered[static_cast<size_t>(slot.position - first)];
        if (keep) {
            covered[static_cast<size_t>(slot.position - first)] = 1;
        } else {
            slot.position = -1;
            free.push_back(&slot);
        }
    }
    const bool manyTypes = m_adapter && m_adapter->GetViewTypeCount() > 1;
    for (int position = first; position < last; ++position) {
        if (covered[static_cast<size_t>(position - first)]) {
            continue;
        }
        // With one view type, every slot has type 0 and any free slot fits.
        const int type = manyTypes ? m_adapter->GetItemViewType(position) : 0;
        auto it = std::find_if(free.begin(), free.end(),
                               [type](const Slot* s) { return s->viewType == type; });
        Slot* slot = nullptr;
        if (it != free.end()) {
            slot = *it;
            free.erase(it);
        } else {
            // New slots are appended only when no free slot of the right type exists, so the pool
            // grows to about the largest number of rows seen at once per type.
            m_slots.push_back(Slot{new SItemPanel(this, this), -1, type, 0});
            // The vector may have moved: the free list points into it.
            free.clear();
            for (Slot& s : m_slots) {
                // The new slot is left out because it is taken right after; slots already given a
                // position in this pass are not free.
                if (s.position == -1 && &s != &m_slots.back()) {
                    free.push_back(&s);
                }
            }
            slot = &m_slots.back();
        }
        slot->position = position;
        slot->generation = m_generation;
        slot->panel->SetItemIndex(position);
        // The row gets its final width and height before binding; its vertical place is set in the
        // loop below.
        slot->panel->setGeometry(client.x(), 0, client.width(), m_itemHeight);
        // m_adapter is not null here: m_count, and therefore the range first..last, is empty
        // without an adapter.
        m_adapter->BindRowView(position, slot->panel, m_template);
        slot->panel->UpdateChildrenPosition();
    }
    for (Slot& slot : m_slots) {
        if (slot.position < 0) {
            slot.panel->SetItemIndex(-1);
            slot.panel->hide();
            continue;
        }
        // Row tops are relative to the scroll offset, so the first row in view may start above the
        // client area (negative top).
        const qint64 top = static_cast<qint64>(slot.position) * m_itemHeight - m_scrollPos;
        const QRect geometry(client.x(), client.y() + static_cast<int>(top), client.width(),
                             m_itemHeight);
        if (slot.panel->geometry() != geometry) {
            const bool resized = slot.panel->geometry().size() != geometry.size();
            slot.panel->setGeometry(geometry);
            // This runs inside the parent's layout pass, where a panel's own resize does not
            // place its children: a kept row would keep its old column widths.
            if (resized) {
                slot.panel->UpdateChildrenPosition();
            }
        }
        slot.panel->show();
    }
    // Panels created in this pass would otherwise stack above the bar.
    m_scrollBar->raise();
    m_inLayout = false;
}

void SListView::wheelEvent(QWheelEvent* event) {
    if (!HasScrollBar()) {
        SWindow::wheelEvent(event);
        return;
    }
    // Three rows per notch of the wheel; touch pads give pixels.
    int delta = event->pixelDelta().y();
    if (delta == 0) {
        // One notch of a wheel is 120 units of angleDelta, so a notch moves three rows; upward
        // turns give positive deltas, which reduce the offset.
        delta = event->angleDelta().y() * m_itemHeight * 3 / 120;
    }
    m_scrollPos -= delta;
    LayoutRows();
    event->accept();
}

}  // namespace kit
