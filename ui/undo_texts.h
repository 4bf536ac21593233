#pragma once

#include <QStringList>
#include <functional>

#include "engine/run_journal.h"

// The texts of undo and repair in the interface's language, worded from the engine's counts and
// codes.
namespace qm {

/// The summary of an undo (SummaryLines of SummaryKind::Undo). Files the run had not renamed
/// are not counted.
QStringList UndoSummaryLines(int restored, int failed);

/// Why a journal could not be used.
QString JournalErrorMessage(JournalError error);

/// The folders of a run as one line: every folder, joined with "；", when fits says the line
/// fits its place; otherwise "%n个文件夹". folders holds the first folders of the run, count
/// says how many it has.
QString RunFoldersText(const QStringList& folders, qint64 count,
                       const std::function<bool(const QString&)>& fits);

}  // namespace qm
