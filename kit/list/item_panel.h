#pragma once

#include <QColor>
#include <vector>

#include "kit/controls/window.h"

namespace kit {

class SListView;

/// A row's or a header's cells: the children of container that are not plain images (the
/// separators between columns).
std::vector<SWindow*> CellsOf(const SWindow& container);

/// One row window of a list view. It starts empty; the adapter builds its children from the
/// item template on the first binding (InitFromXml) and sets their texts and attributes on
/// every binding. The row draws its hover and selection colours under its children.
class SItemPanel : public SWindow {
    Q_OBJECT
    KIT_CONTROL(SItemPanel, SWindow, "itempanel")

public:
    SItemPanel(SListView* view, QWidget* parent);

    /// Builds the children from an item template (the template's attributes apply to the row
    /// itself). Returns false, with a debug message, when the template has an error.
    bool InitFromXml(const SXmlNode& itemTemplate);
    /// The position this row shows, or -1.
    int GetItemIndex() const { return m_position; }
    void SetItemIndex(int position) { m_position = position; }
    SListView* GetListView() const { return m_view; }
    /// The row's cells in column order: the children of its first window, separators (images)
    /// left out.
    std::vector<SWindow*> GetCells() const;

protected:
    void OnPaintBackground(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    SListView* m_view;
    int m_position = -1;
    QColor m_hoverColor;
    QColor m_selectedColor;
};

}  // namespace kit
