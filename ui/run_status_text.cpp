#include "ui/run_status_text.h"

#include <QCoreApplication>

namespace qm {

QString RunStatusText(bool busy, int finished, int total, int conflicts) {
    if (busy)
        return QCoreApplication::translate("run", "已完成 %1 / %2").arg(finished).arg(total);
    if (conflicts > 0)
        return QCoreApplication::translate("run", "%1个文件的新名称存在冲突").arg(conflicts);
    return QString();
}

bool RunStatusIsWarning(bool busy, int conflicts) {
    return !busy && conflicts > 0;
}

QString ConflictQuestionText(int conflicts) {
    return QCoreApplication::translate("run", "有%1个文件的新名称存在冲突，是否重命名其余文件？")
        .arg(conflicts);
}

}  // namespace qm
