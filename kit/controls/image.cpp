/*
 * Two image controls. One draws a chosen state of its skin. The other decodes an icon from the
 * application's resources and scales it over its whole rectangle.
 */
#include "kit/controls/image.h"

#include <QPainter>

#include "kit/core/application.h"
#include "kit/core/attr_value.h"
#include "kit/core/skin.h"

namespace kit {

const SAttrTable<SImageWnd>& SImageWnd::AttrTable() {
    static const SAttrTable<SImageWnd> table{
        {"iconIndex",
         [](SImageWnd& w, const QString& v) {
             // Negative indexes are rejected; an accepted one repaints at once.
             return ParseInt(v, w.m_index) && w.m_index >= 0 && (w.update(), true);
         }},
    };
    return table;
}

SImageWnd::SImageWnd(QWidget* parent) : SWindow(parent) {}

const SAttrTable<SIconWnd>& SIconWnd::AttrTable() {
    static const SAttrTable<SIconWnd> table{
        {"src",
         [](SIconWnd& w, const QString& v) {
             bool ok = false;
             QByteArray bytes = SApp() ? SApp()->Res().Load(v, &ok) : QByteArray();
             if (!ok || !LoadImageData(w.m_icon, bytes)) {
                 return false;
             }
             // The desired size depends on the icon, so the layout is asked to place the control
             // again.
             w.RequestRelayout();
             w.update();
             return true;
         }},
    };
    return table;
}

SIconWnd::SIconWnd(QWidget* parent) : SWindow(parent) {}

QSize SIconWnd::GetDesiredSize(int widthHint) const {
    // Never smaller than the icon's own size.
    return SWindow::GetDesiredSize(widthHint).expandedTo(m_icon.size());
}

void SIconWnd::OnPaintContent(QPainter& painter) {
    if (m_icon.isNull()) {
        return;
    }
    // Saved and restored so the smoothing hint does not stay on the painter.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), m_icon);
    painter.restore();
}

}  // namespace kit
