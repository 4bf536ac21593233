#include "app/startup/start_paths.h"

#include <sys/stat.h>

#include <QStringList>
#include <QTimer>
#include <cstdio>

#include "app/startup/come_forward.h"
#include "app/startup/single_instance.h"
#include "platform/file_name_text.h"

#include "ui/main_dlg.h"
#include "ui/path_text.h"
#include "ui/tip_dlg.h"

namespace qm {
namespace {

enum class PathKind { Missing, File, Folder };

PathKind kindOf(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        return PathKind::Missing;
    }
    // A link to a folder is added as the folder it leads to, as the folder chooser does.
    struct stat target {};
    const bool folder =
        S_ISDIR(info.st_mode) ||
        (S_ISLNK(info.st_mode) && stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode));
    return folder ? PathKind::Folder : PathKind::File;
}

// The lines of the message: the first paths listed, the rest counted (its dialog has four
// lines).
void skippedLines(const QStringList& skipped, QString lines[3]) {
    constexpr int kListed = 2;
    lines[0] = skipped.value(0);
    lines[1] = skipped.value(1);
    lines[2] = skipped.size() > kListed + 1 ? QStringLiteral("等%1个路径").arg(skipped.size())
                                            : skipped.value(kListed);
}

// One message at a time: paths skipped while it is open join the open one, so that a burst of
// second starts gives one message rather than a stack of them.
struct SkippedMessage {
    QStringList paths;
    TipDlg* open = nullptr;
};

SkippedMessage& skippedMessage() {
    static SkippedMessage message;
    return message;
}

void showSkipped(CMainDlg& mainDlg, const QStringList& skipped) {
    SkippedMessage& message = skippedMessage();
    for (const QString& path : skipped) {
        if (!message.paths.contains(path)) {
            message.paths << path;
        }
    }
    QString lines[3];
    skippedLines(message.paths, lines);
    const QString title = QStringLiteral("以下路径不存在，已跳过：");
    if (message.open != nullptr) {
        message.open->SetLines(title, lines[0], lines[1], lines[2]);
        return;
    }
    TipDlg tip(title, lines[0], lines[1], lines[2], QStringLiteral("确定"), QString(),
               QStringLiteral("提示"));
    tip.singleButton = true;
    message.open = &tip;
    tip.DoModal(&mainDlg);
    message.open = nullptr;
    message.paths.clear();
}

// For a start from a terminal: the window's message says the same.
void reportMissing(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        if (kindOf(path) == PathKind::Missing) {
            std::fprintf(stderr, "quillmark: skipped '%s': no such file or folder\n", path.c_str());
        }
    }
}

}  // namespace

void OpenPathsInMainWindow(const std::vector<std::string>& paths) {
    CMainDlg* mainDlg = FindMainDlg();
    if (mainDlg == nullptr || mainDlg->IsDestroyed() || paths.empty()) {
        return;
    }
    QStringList files;
    QStringList folders;
    QStringList skipped;
    for (const std::string& path : paths) {
        const PathKind kind = kindOf(path);
        if (kind == PathKind::File) {
            files << PathFromBytes(path);
        } else if (kind == PathKind::Missing) {
            skipped << PathFromBytes(path);
        } else {
            folders << PathFromBytes(path);
        }
    }
    // The files first, then the folders in one scan: a folder is read on a worker, and the
    // list takes no other add until that scan has ended.
    if (!files.isEmpty()) {
        mainDlg->AddFilePaths(files);
    }
    if (!folders.isEmpty()) {
        mainDlg->AddFolderPaths(folders);
    }
    if (!skipped.isEmpty()) {
        showSkipped(*mainDlg, skipped);
    }
}

void OpenForwardedPaths(const SecondStart& start) {
    BringMainWindowForward(start.activationToken);
    OpenPathsInMainWindow(start.paths);
}

void OpenStartPaths(const std::vector<std::string>& paths) {
    reportMissing(paths);
    if (!paths.empty()) {
        QTimer::singleShot(0, [paths] { OpenPathsInMainWindow(paths); });
    }
}

int HandOverToFirstInstance(const std::vector<std::string>& paths) {
    reportMissing(paths);
    // The token is this start's to hand on, and no one else's: no child inherits it.
    const std::string token = qgetenv("XDG_ACTIVATION_TOKEN").toStdString();
    qunsetenv("XDG_ACTIVATION_TOKEN");
    if (CSingleInstance::SendToFirstInstance(paths, 3000, token) || paths.empty()) {
        return 0;
    }
    std::fputs("quillmark: the running window did not take the files\n", stderr);
    return 1;
}

}  // namespace qm
