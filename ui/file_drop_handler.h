#pragma once

#include <QStringList>

namespace qm {

/// Receives the files dropped on a registered area of the main window (the list and the start
/// page). The paths are local files and folders in the order of the drag, read before the
/// drop returns.
class IFileDropHandler {
public:
    virtual ~IFileDropHandler() = default;
    virtual void OnFilesDropped(const QStringList& paths) = 0;
};

}  // namespace qm
