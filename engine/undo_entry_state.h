#pragma once

#include "engine/entry_state.h"
#include "engine/plan_executor.h"
#include "engine/undo_run.h"

namespace qm {

// How a move back ended, for the undo's report: read from StateOfMove, so that an undo and a
// run judge an outcome alike (a file gone or another one at the new name: Changed; the old
// name held, or held by a move back that failed: NameTaken).
UndoState UndoStateOfMove(const MoveOutcome& outcome);

// How a file an undo handled is shown in a list: Restored when it is back under its old name,
// otherwise the failure the run would show for the same reason (the file changed since, its
// old name is taken, the file system refused the name). A file the run had not renamed has
// nothing to show and reads Failed; callers leave such items out.
EntryState EntryStateOfUndo(const UndoItem& item);

}  // namespace qm
