#pragma once

#include "kit/host/drop_target.h"

namespace qm {

class IFileDropHandler;

/// The drop target of the list view and the start page. Every drag over them is answered with
/// the link effect (files are never moved or copied); a drop that carries local files hands
/// their paths to the handler, and one without (plain text, remote addresses) is refused with
/// S_FALSE and adds nothing.
class CDropTarget : public kit::IDropTarget {
public:
    /// handler is not owned and may be null.
    explicit CDropTarget(IFileDropHandler* handler) : m_handler(handler) {}

    long DragEnter(const QMimeData* data, unsigned keyState, const QPoint& pt,
                   unsigned* effect) override;
    long DragOver(unsigned keyState, const QPoint& pt, unsigned* effect) override;
    long DragLeave() override;
    long Drop(const QMimeData* data, unsigned keyState, const QPoint& pt,
              unsigned* effect) override;

private:
    IFileDropHandler* m_handler;
};

}  // namespace qm
