#include "ui/drop_target.h"

#include <QStringList>

#include "ui/file_drop_handler.h"

namespace qm {

long CDropTarget::DragEnter(const QMimeData*, unsigned, const QPoint&, unsigned* effect) {
    // The link cursor shows whatever is dragged; only the drop looks at the data.
    *effect = kit::DROPEFFECT_LINK;
    return kit::S_OK;
}

long CDropTarget::DragOver(unsigned, const QPoint&, unsigned* effect) {
    *effect = kit::DROPEFFECT_LINK;
    return kit::S_OK;
}

long CDropTarget::DragLeave() {
    return kit::S_OK;
}

long CDropTarget::Drop(const QMimeData* data, unsigned, const QPoint&, unsigned* effect) {
    QStringList paths;
    if (!kit::QueryDropFiles(data, &paths)) {
        return kit::S_FALSE;
    }
    if (m_handler) {
        m_handler->OnFilesDropped(paths);
    }
    *effect = kit::DROPEFFECT_LINK;
    return kit::S_OK;
}

}  // namespace qm
