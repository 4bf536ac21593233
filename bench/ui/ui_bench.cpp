// The main window with a large list, on the offscreen platform:
//   - adding a folder of many files, from the chosen folder to the rows drawn, against the
//     engine's own scan and settlement of the same folder;
//   - one keystroke in a rule field (the preview of every entry and the redraw of the rows in
//     view), against the engine's preview alone.
//   qm_ui_bench [--quick]
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/settings/settings.h"
#include "engine/adapter_file_list.h"
#include "engine/refresh_preview.h"
#include "engine/scan_folder.h"
#include "kit/controls/edit.h"
#include "kit/core/application.h"
#include "kit/list/listview.h"
#include "ui/main_dlg.h"
#include "ui/path_text.h"
#include "ui/res/ui_resources.h"

namespace {

template <typename Body>
double TimeMs(Body&& body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void PrintValue(const std::string& name, double value, const char* unit) {
    std::printf("%s: %.3f %s\n", name.c_str(), value, unit);
    std::fflush(stdout);
}

void PrintRatio(const std::string& name, double ratio) {
    std::printf("%s: %.3f\n", name.c_str(), ratio);
    std::fflush(stdout);
}

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "benchmark check failed: %s\n", what);
        std::exit(1);
    }
}

std::string SizeLabel(int n) {
    return n >= 1000 && n % 1000 == 0 ? std::to_string(n / 1000) + "k" : std::to_string(n);
}

// A folder of count empty files in ten subfolders.
void MakeFiles(const QString& root, int count) {
    const int perFolder = (count + 9) / 10;
    int made = 0;
    for (int folder = 0; made < count; ++folder) {
        const QString dir = root + QStringLiteral("/part%1").arg(folder);
        QDir().mkpath(dir);
        const std::string base = QFile::encodeName(dir).toStdString();
        for (int i = 0; i < perFolder && made < count; ++i, ++made) {
            const std::string path = base + "/IMG_" + std::to_string(made) + ".jpg";
            const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
            Require(fd >= 0, "cannot create a file");
            ::close(fd);
        }
    }
}

// One key press carrying its text, as the keyboard delivers it to the focused field.
void Keystroke(QLineEdit* line, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(line, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(line, &release);
}

}  // namespace

int main(int argc, char* argv[]) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int fileCount = quick ? 1000 : 100000;
    const int keystrokes = quick ? 5 : 21;

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    for (const char* part : {"config", "data", "runtime"}) {
        QDir().mkpath(home.path() + QLatin1Char('/') + QLatin1String(part));
    }
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", (home.path() + QStringLiteral("/runtime")).toUtf8());
    QApplication app(argc, argv);
    kit::SApplication kitApp;
    Require(qm::InitUiKit(kitApp), "the resource set loads");
    qm::InitAppInfo();
    qm::SetProductConstants();

    QTemporaryDir files(QDir::tempPath() + QStringLiteral("/qm-ui-bench-XXXXXX"));
    MakeFiles(files.path(), fileCount);
    const std::string label = SizeLabel(fileCount);

    // One untimed walk first, so that both timed adds find the folder in the file system's
    // caches alike.
    {
        qm::CAdapterFileList warmUp;
        qm::ScanFolder(warmUp, qm::PathToWide(files.path()));
    }

    // The engine alone: scan and settle the folder into a bare list.
    qm::CAdapterFileList bare;
    qm::RuleSet rules;
    const double engineAdd = TimeMs([&] {
        qm::ScanFolder(bare, qm::PathToWide(files.path()));
        qm::SettleAddedEntries(bare, rules);
    });
    Require(bare.count() == fileCount, "the engine lists every file");

    qm::CMainDlg& window = qm::GetMainDlg();
    QCoreApplication::processEvents();
    auto* view = dynamic_cast<kit::SListView*>(window.FindChildByName(QStringLiteral("lv_test1")));
    Require(view != nullptr, "the list view exists");

    // From the chosen folder to the rows drawn on screen; the folder is read on a worker while
    // the window's loop turns what it finds into entries.
    const double windowAdd = TimeMs([&] {
        window.AddFolderPaths({files.path()});
        while (window.IsAddingFolders()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        view->repaint();
    });
    Require(window.FileList().count() == fileCount, "the window lists every file");
    Require(view->GetItemPanel(0) != nullptr, "the first row is shown");
    PrintValue("ui_add_folder_" + label, windowAdd, "ms");
    PrintValue("engine_scan_and_settle_" + label, engineAdd, "ms");
    PrintRatio("ui_add_folder_vs_engine_" + label, windowAdd / engineAdd);

    // One keystroke in the prefix field: the change notification, the states cleared, the
    // preview of every entry, the rows in view bound again and drawn.
    auto* prefix =
        dynamic_cast<kit::SEdit*>(window.FindChildByName(QStringLiteral("edit_Fprefix")));
    Require(prefix != nullptr, "the prefix field exists");
    prefix->LineEdit()->setFocus();
    std::vector<double> windowKeys;
    for (int i = 0; i < keystrokes; ++i) {
        const QString key(QChar(u'a' + i % 26));
        windowKeys.push_back(TimeMs([&] {
            Keystroke(prefix->LineEdit(), key);
            view->repaint();
        }));
    }
    Require(window.FileList().textsOf(fileCount - 1).newName.find(L"abc") == 0,
            "the preview follows the typed prefix");

    std::vector<double> engineKeys;
    for (int i = 0; i < keystrokes; ++i) {
        rules.prefix.push_back(static_cast<wchar_t>(L'a' + i % 26));
        engineKeys.push_back(TimeMs([&] {
            bare.ClearRenameStates();
            qm::RefreshPreview(bare, rules);
        }));
    }
    const double windowKey = Median(windowKeys);
    const double engineKey = Median(engineKeys);
    PrintValue("ui_keystroke_" + label, windowKey, "ms");
    PrintValue("engine_preview_" + label, engineKey, "ms");
    PrintRatio("ui_keystroke_vs_engine_" + label, windowKey / engineKey);

    qm::ReleaseMainDlg();
    return 0;
}
