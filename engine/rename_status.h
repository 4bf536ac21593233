#pragma once

#include <string>

#include "engine/entry_state.h"
#include "engine/plan_executor.h"
#include "platform/file_system_kind.h"

namespace qm {

// The one mapping from how a move ended to what the list shows, for runs and undos alike (an
// undo's UndoState is read from it, UndoStateOfMove). A failed rename says why by its errno:
// ENOENT means the file went away, ENAMETOOLONG a name too long, EEXIST that the target is
// held, EINVAL or EILSEQ a name the file system refuses; anything else is a plain failure.
// A move that waited on a failed one finds its target held; another file at the source means
// the file changed since.
EntryState StateOfMove(const MoveOutcome& outcome);

// StateOfMove for a run's move from source on a file system of the given kind. A Windows-family
// file system answers ENOENT for a name it refuses while the source is still there: that reads
// as a refused name rather than a file gone.
EntryState StateOfMove(const MoveOutcome& outcome, const FileSystemKind& kind,
                       const std::string& source);

}  // namespace qm
