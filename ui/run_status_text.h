#pragma once

#include <QString>

namespace qm {

/// The bottom bar's status text: during a run "已完成 %d / %d" (files finished of the run's
/// files); otherwise how many files' new names conflict, or nothing.
QString RunStatusText(bool busy, int finished, int total, int conflicts);

/// Whether the status text is a warning (conflicts), shown in the conflicts' amber.
bool RunStatusIsWarning(bool busy, int conflicts);

/// The question before a run with conflicts.
QString ConflictQuestionText(int conflicts);

}  // namespace qm
