#pragma once

#include <QString>
#include <QStringList>

#include "engine/rename_tally.h"

namespace qm {

/// The bottom bar's status text: during a run "已完成 %d / %d" (files finished of the run's
/// files); otherwise how many files' new names conflict, or nothing.
QString RunStatusText(bool busy, int finished, int total, int conflicts);

/// The bottom bar while the values of the template's tokens are read: "读取文件信息 %d / %d".
QString FileReadStatusText(int done, int total);

/// After a preview whose {taken} used the modified time of some files:
/// "%d个文件没有拍摄日期，已用修改日期"; nothing for none.
QString TakenFallbackText(int files);

/// Whether the status text is a warning (conflicts), shown in the conflicts' amber.
bool RunStatusIsWarning(bool busy, int conflicts);

/// What a summary dialog sums up.
enum class SummaryKind {
    Run,
    Undo,
};

/// The lines of the summary dialog after a run or an undo (the window's one wording of it):
/// for one file "文件重命名成功" or "文件重命名失败" ("文件已恢复原名" or "文件无法恢复"),
/// otherwise "文件总数：%n个文件", "%n个文件重命名成功!" and "%n个文件重命名失败!"
/// ("%n个文件已恢复原名!" and "%n个文件无法恢复!"), the counts in the language's plural forms.
QStringList SummaryLines(SummaryKind kind, const RunSummary& summary);

/// The question before a run with conflicts.
QString ConflictQuestionText(int conflicts);

}  // namespace qm
