#pragma once

#include <QStringList>

#include "engine/run_journal.h"

// The texts of undo and repair in the interface's language, worded from the engine's counts and
// codes.
namespace qm {

/// The summary of an undo (SummaryLines of SummaryKind::Undo). Files the run had not renamed
/// are not counted.
QStringList UndoSummaryLines(int restored, int failed);

/// Why a journal could not be used.
QString JournalErrorMessage(JournalError error);

}  // namespace qm
