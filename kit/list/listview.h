#pragma once

#include <vector>

#include "kit/controls/window.h"
#include "kit/core/xml_node.h"
#include "kit/list/adapter.h"

namespace kit {

class SItemPanel;
class SScrollBar;
class SSkinScrollbar;

/// A virtualised list: rows of one fixed height ("itemHeight" of its <template>) built from
/// the item template, created only for the rows in view and recycled as the view scrolls. An
/// adapter fills them (BindRowView). A data-set notification binds every row in view again;
/// rows out of view are never asked for. The vertical scroll bar ("sbSkin") shows while the
/// rows are taller than the view and takes SScrollBar::kWidth pixels of the row width.
class SListView : public SWindow, public ILvDataSetObserver {
    Q_OBJECT
    KIT_CONTROL(SListView, SWindow, "listview")

public:
    explicit SListView(QWidget* parent = nullptr);
    ~SListView() override;

    /// Attaches a data source (nullptr detaches). The view does not own it.
    void SetAdapter(ILvAdapter* adapter);
    ILvAdapter* GetAdapter() const { return m_adapter; }
    const SXmlNode& GetItemTemplate() const { return m_template; }
    int GetItemHeight() const { return m_itemHeight; }

    int GetSel() const { return m_sel; }
    void SetSel(int position);
    /// The number of rows the view shows at once (at least 1): a page for Page Up/Down.
    int RowsPerPage() const;

    /// The vertical scroll range: 0 up to the rows' total height less one (0 without rows).
    /// The rows are taller than the view, and the bar shows, exactly when max >= the client
    /// height. The horizontal range is always 0..0.
    bool GetScrollRange(bool vertical, int* minPos, int* maxPos) const;
    int GetScrollPos(bool vertical) const;
    void SetScrollPos(bool vertical, int pos);
    /// Scrolls the least needed to show the row.
    void EnsureVisible(int position);
    bool HasScrollBar() const;
    /// The area the rows use: the padding removed and, while it shows, the scroll bar.
    QRect GetClientRect() const override;

    /// The row window bound to a position in view, or nullptr.
    SItemPanel* GetItemPanel(int position) const;
    /// The row windows bound to a position in view, top to bottom.
    std::vector<SItemPanel*> GetRowsInView() const;
    /// The number of rows (the adapter's, as last told).
    int GetCount() const { return m_count; }
    /// The list's columns for a screen reader: the cells of the window beside the list named
    /// by "header", separators (images) left out, in order; they line up with each row's
    /// cells (SItemPanel::GetCells). Empty without a header.
    std::vector<SWindow*> GetHeaderCells() const;
    /// Row windows created so far (in view or waiting for reuse).
    int GetPanelCount() const { return static_cast<int>(m_slots.size()); }

    void OnChanged() override;
    void OnInvalidated() override;
    void OnAdapterDestroyed() override;
    bool IsLookupBoundary() const override { return true; }
    void UpdateChildrenPosition() override;

protected:
    bool OnChildElement(const SXmlNode& child, SLayoutLoader& loader) override;
    void wheelEvent(QWheelEvent* event) override;
    // listview_keys.cpp: arrows, Page Up/Down, Home and End move the current row; Delete fires
    // EventLVKeyDelete for it.
    void keyPressEvent(QKeyEvent* event) override;
    /// Coming by keyboard into a list without a current row makes the first row current, so
    /// the focus is seen.
    void focusInEvent(QFocusEvent* event) override;

private:
    struct Slot {
        SItemPanel* panel = nullptr;
        int position = -1;
        int viewType = 0;
        quint64 generation = 0;
    };
    void LayoutRows();
    qint64 ContentHeight() const;
    int ViewHeight() const;

    ILvAdapter* m_adapter = nullptr;
    SXmlNode m_template;
    QString m_headerName;
    int m_itemHeight = 0;
    const SSkinScrollbar* m_sbSkin = nullptr;
    SScrollBar* m_scrollBar;
    std::vector<Slot> m_slots;
    qint64 m_scrollPos = 0;
    quint64 m_generation = 1;
    int m_count = 0;
    int m_sel = -1;
    bool m_inLayout = false;
};

}  // namespace kit
