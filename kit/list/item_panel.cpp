/*
 * Implements a list view's row window. The row builds its children from the item template and
 * paints a selected or hover fill beneath the base background. A left click is reported to its
 * view as selecting the position the row is bound to. GetCells returns the non-image children of
 * the row's first child.
 */
#include "kit/list/item_panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <cstring>

#include "kit/controls/image.h"
#include "kit/controls/layout_guard.h"
#include "kit/core/attr_value.h"
#include "kit/core/log.h"
#include "kit/core/xml_node.h"
#include "kit/host/layout_loader.h"
#include "kit/list/listview.h"

namespace kit {

const SAttrTable<SItemPanel>& SItemPanel::AttrTable() {
    static const SAttrTable<SItemPanel> table{
        {"colorHover",
         [](SItemPanel& p, const QString& v) { return ParseColor(v, p.m_hoverColor); }},
        {"colorSelected",
         [](SItemPanel& p, const QString& v) { return ParseColor(v, p.m_selectedColor); }},
        // Read by the list view; accepted here so a template applies cleanly to its row.
        {"itemHeight",
         [](SItemPanel&, const QString& v) {
             // The value is only checked, must be a positive integer, and is then dropped.
             int h = 0;
             return ParseInt(v, h) && h > 0;
         }},
    };
    return table;
}

SItemPanel::SItemPanel(SListView* view, QWidget* parent) : SWindow(parent), m_view(view) {}

bool SItemPanel::InitFromXml(const SXmlNode& itemTemplate) {
    SLayoutLoader loader(QStringLiteral("item template"));
    {
        // The guard's scope closes before UpdateChildrenPosition, so positions are computed once
        // the whole template has been applied.
        SLoadingGuard guard;
        loader.Apply(*this, itemTemplate);
    }
    for (const QString& error : loader.Errors()) {
        qCDebug(lcKit, "%s", qUtf8Printable(error));
    }
    UpdateChildrenPosition();
    // Errors only reach the debug log; the result is true only when the loader reported none.
    return loader.Errors().isEmpty();
}

void SItemPanel::OnPaintBackground(QPainter& painter) {
    // Selection wins over hover, and a negative position never paints as selected.
    if (m_view && m_position >= 0 && m_position == m_view->GetSel() && m_selectedColor.isValid()) {
        painter.fillRect(rect(), m_selectedColor);
    } else if (m_hover && m_hoverColor.isValid()) {
        painter.fillRect(rect(), m_hoverColor);
    }
    SWindow::OnPaintBackground(painter);
}

void SItemPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_view && m_position >= 0) {
        m_view->SetSel(m_position);
        event->accept();
        return;
    }
    SWindow::mousePressEvent(event);
}

std::vector<SWindow*> CellsOf(const SWindow& container) {
    std::vector<SWindow*> cells;
    for (SWindow* child : container.ChildWindows()) {
        // Children are compared by the text of their class name, so every child that is not an
        // image counts as a cell.
        if (std::strcmp(child->GetObjectClass(), SImageWnd::kClassName) != 0) {
            cells.push_back(child);
        }
    }
    return cells;
}

std::vector<SWindow*> SItemPanel::GetCells() const {
    const std::vector<SWindow*> parts = ChildWindows();
    // A row without children has no cells.
    return parts.empty() ? std::vector<SWindow*>{} : CellsOf(*parts.front());
}

}  // namespace kit
