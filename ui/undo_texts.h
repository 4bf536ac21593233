#pragma once

#include <QStringList>

#include "engine/run_journal.h"

// The texts of undo and repair in the interface's language. The engine words the same texts in
// Chinese for the command line (UndoSummaryOf, JournalErrorText); the window and the start-up
// repair offer show these instead.
namespace qm {

/// The summary of an undo, worded like a run's: for one file "文件已恢复原名" or "文件无法恢复",
/// otherwise the total, "%n个文件已恢复原名!" and "%n个文件无法恢复!", the counts in the
/// language's plural forms. Files the run had not renamed are not counted.
QStringList UndoSummaryLines(int restored, int failed);

/// Why a journal could not be used (JournalErrorText), translated.
QString JournalErrorMessage(JournalError error);

}  // namespace qm
