/*
 * Builds the translatable texts of the bottom bar and the summary dialog from counts alone. Each
 * function picks its wording from its arguments and keeps no state; they share only the
 * translation contexts "run" and "summary".
 */
#include "ui/run_status_text.h"

#include <QCoreApplication>
#include <QLocale>

namespace qm {

QString RunStatusText(bool busy, int finished, int total, int conflicts) {
    // Busy wins: a run in progress shows its progress even when conflicts are known; finished 1234
    // of total 5000 is shown with the locale's digit grouping.
    if (busy)
        return QCoreApplication::translate("run", "已完成 %1 / %2")
            .arg(QLocale().toString(finished), QLocale().toString(total));
    if (conflicts > 0)
        return QCoreApplication::translate("run", "%Ln个文件的新名称存在冲突", nullptr, conflicts);
    return QString();
}

QString FileReadStatusText(int done, int total) {
    // Unlike RunStatusText, the counts are inserted as plain numbers, without the locale's
    // grouping.
    return QCoreApplication::translate("run", "读取文件信息 %1 / %2").arg(done).arg(total);
}

QString TakenFallbackText(int files) {
    if (files <= 0)
        return QString();
    return QCoreApplication::translate("run", "%1个文件没有拍摄日期，已用修改日期").arg(files);
}

// Holds exactly when RunStatusText returns the conflict text rather than progress or nothing.
bool RunStatusIsWarning(bool busy, int conflicts) {
    return !busy && conflicts > 0;
}

QStringList SummaryLines(SummaryKind kind, const RunSummary& summary) {
    const bool run = kind == SummaryKind::Run;
    // Only a total of one gets the single line, success meaning succeeded == 1; any other total,
    // zero included, gets the three lines.
    if (summary.total == 1) {
        if (summary.succeeded == 1) {
            return {run ? QCoreApplication::translate("summary", "文件重命名成功")
                        : QCoreApplication::translate("summary", "文件已恢复原名")};
        }
        return {run ? QCoreApplication::translate("summary", "文件重命名失败")
                    : QCoreApplication::translate("summary", "文件无法恢复")};
    }
    const QString total =
        QCoreApplication::translate("summary", "文件总数：%Ln个文件", nullptr, summary.total);
    if (run) {
        return {total,
                QCoreApplication::translate("summary", "%Ln个文件重命名成功!", nullptr,
                                            summary.succeeded),
                QCoreApplication::translate("summary", "%Ln个文件重命名失败!", nullptr,
                                            summary.failed)};
    }
    return {
        total,
        QCoreApplication::translate("summary", "%Ln个文件已恢复原名!", nullptr, summary.succeeded),
        QCoreApplication::translate("summary", "%Ln个文件无法恢复!", nullptr, summary.failed)};
}

QString ConflictQuestionText(int conflicts) {
    return QCoreApplication::translate("run", "有%Ln个文件的新名称存在冲突，是否重命名其余文件？",
                                       nullptr, conflicts);
}

}  // namespace qm
