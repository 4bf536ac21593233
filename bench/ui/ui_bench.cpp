// The main window with a large list, on the offscreen platform:
//   - adding a folder of many files, from the chosen folder to the rows drawn, against the
//     engine's own scan and settlement of the same folder;
//   - one keystroke in a rule field (the preview of every entry and the redraw of the rows in
//     view), against the engine's preview alone;
//   - a folder of 1,000,000 files chosen in 添加文件夹, from the choice to the list page shown,
//     against a getdents walk of the folder and a natural sort of its names in one process, and
//     the window's resident memory with that folder listed and previewed. Each window round is
//     a fresh window in a process of its own (this program again, with --window FOLDER), as a
//     user's would be; the folder is made once and kept between runs with
//     QM_BENCH_KEEP_FIXTURES=1 (under QM_BENCH_FIXTURES, else the temporary folder).
//   - a page of rows redrawn (bound again and painted) with the new names' changed characters
//     marked, against the same page without the marks (list_redraw_diff_vs_plain);
//   qm_ui_bench [--quick] [--no-1m]
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/common/alternated_rounds.h"
#include "engine/adapter_file_list.h"
#include "engine/natural_order.h"
#include "engine/refresh_preview.h"
#include "engine/scan_folder.h"
#include "kit/controls/edit.h"
#include "kit/controls/text.h"
#include "kit/core/application.h"
#include "kit/list/item_panel.h"
#include "kit/list/listview.h"
#include "services/settings/settings.h"
#include "ui/list_binding.h"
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

// The window's resident memory now, in kilobytes.
long ResidentKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// The names of one folder as getdents gives them, then in natural order: the least a program
// can do to show a folder's files sorted as the window sorts them.
std::vector<std::string> WalkAndSort(const std::string& folder) {
    std::vector<std::string> names;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    Require(fd >= 0, "the folder opens");
    std::vector<char> buffer(size_t{1} << 20);
    for (;;) {
        const long got = ::syscall(SYS_getdents64, fd, buffer.data(), buffer.size());
        Require(got >= 0, "the folder reads");
        if (got == 0)
            break;
        for (long at = 0; at < got;) {
            // struct linux_dirent64: inode (8), offset (8), record length (2), type (1), name.
            unsigned short length = 0;
            std::memcpy(&length, buffer.data() + at + 16, sizeof length);
            const char* name = buffer.data() + at + 19;
            if (!(name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))))
                names.emplace_back(name);
            at += length;
        }
    }
    ::close(fd);
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return qm::NaturalLess(a, b); });
    return names;
}

// A folder of count empty files named IMG_000000.jpg and on, made once: a marker written last
// tells a finished folder from one cut short.
QString FlatFolder(const QString& root, int count) {
    const QString folder = root + QStringLiteral("/flat-%1").arg(count);
    const QString marker = root + QStringLiteral("/flat-%1.done").arg(count);
    if (QFile::exists(marker))
        return folder;
    QDir(folder).removeRecursively();
    Require(QDir().mkpath(folder), "the fixture folder is made");
    const std::string base = QFile::encodeName(folder).toStdString();
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/IMG_%06d.jpg", i);
        const int fd = ::open((base + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        Require(fd >= 0, "cannot create a file");
        ::close(fd);
    }
    QFile done(marker);
    Require(done.open(QIODevice::WriteOnly), "the fixture marker is written");
    return folder;
}

// This program again with --window folder: one fresh window's add and its memory. Returns the
// milliseconds of the add, or a negative number when the child failed.
double WindowRound(const QString& folder, int count, std::vector<double>& residentMb) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--window"), folder, QString::number(count)});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return -1;
    const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
    if (parts.size() != 2)
        return -1;
    residentMb.push_back(parts[1].toDouble() / 1024);
    return parts[0].toDouble();
}

// A window that lists every file of the folder and previews them, in this process: prints the
// milliseconds from the choice to the list page shown and the resident kilobytes after a
// keystroke's preview.
int RunOneWindow(const QString& folder, int count) {
    qm::CMainDlg& window = qm::GetMainDlg();
    QCoreApplication::processEvents();
    auto* view = dynamic_cast<kit::SListView*>(window.FindChildByName(QStringLiteral("lv_test1")));
    Require(view != nullptr, "the list view exists");
    const double addMs = qm::bench::MillisecondsOf([&] {
        window.AddFolderPaths({folder});
        while (window.IsAddingFolders()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        view->repaint();
    });
    Require(window.FileList().count() == count, "the window lists every file");
    auto* prefix =
        dynamic_cast<kit::SEdit*>(window.FindChildByName(QStringLiteral("edit_Fprefix")));
    Require(prefix != nullptr, "the prefix field exists");
    prefix->LineEdit()->setFocus();
    Keystroke(prefix->LineEdit(), QStringLiteral("a"));
    view->repaint();
    QCoreApplication::processEvents();
    const long resident = ResidentKilobytes();
    std::printf("%.3f %ld\n", addMs, resident);
    std::fflush(stdout);
    return 0;
}

// The rows in view bound again and painted, redraws times a round, with the changes of the new
// names marked (twice a round, for the A/A figure) and without, on a window tall enough for
// about 30 rows.
void RunRedrawFigure(qm::CMainDlg& window, kit::SListView* view, int redraws, int rounds) {
    auto* adapter = dynamic_cast<qm::CListAdapter*>(view->GetAdapter());
    Require(adapter != nullptr, "the list view shows the file list");
    window.resize(window.width(), 30 * 41 + 300);
    QCoreApplication::processEvents();
    // From the middle of the list, where no row is a first or last one.
    view->EnsureVisible(window.FileList().count() / 2);
    QCoreApplication::processEvents();
    const auto redraw = [&](bool marks) {
        adapter->SetMarkChanges(marks);
        return qm::bench::MillisecondsOf([&] {
            for (int i = 0; i < redraws; ++i) {
                adapter->NotifyDataSetChanged();
                view->repaint();
            }
        });
    };
    qm::bench::AlternatedRounds measures;
    measures.add("plain", [&] { return redraw(false); });
    measures.add("marked", [&] { return redraw(true); });
    measures.add("marked_again", [&] { return redraw(true); });
    Require(measures.run(rounds), "every round redrew the rows");
    const int middle = window.FileList().count() / 2;
    auto* newName = view->GetItemPanel(middle) != nullptr
                        ? dynamic_cast<kit::SStatic*>(view->GetItemPanel(middle)->FindChildByName(
                              QStringLiteral("newfilename")))
                        : nullptr;
    Require(newName != nullptr && !newName->MarkedSpans().empty(),
            "the rows in view show their changes");
    std::printf("list_redraw_rows_in_view: %d\n", view->height() / 41);
    qm::bench::PrintFigure("list_redraw_plain_page", measures.median("plain") / redraws, "ms");
    qm::bench::PrintFigure("list_redraw_diff_page", measures.median("marked") / redraws, "ms");
    qm::bench::PrintComparison(measures, "list_redraw_diff_vs_plain", "marked", "marked_again",
                               "plain");
}

// Alternated rounds of a fresh window adding the folder (twice a round, for the A/A figure)
// against the walk and sort of the same folder here.
void RunFolderOfMillion(const QString& fixtures, int count, int rounds) {
    const QString folder = FlatFolder(fixtures, count);
    const std::string path = QFile::encodeName(folder).toStdString();
    Require(static_cast<int>(WalkAndSort(path).size()) == count, "the walk finds every file");
    std::vector<double> residentMb;
    qm::bench::AlternatedRounds measures;
    measures.add("walk", [&] {
        size_t found = 0;
        const double ms = qm::bench::MillisecondsOf([&] { found = WalkAndSort(path).size(); });
        return static_cast<int>(found) == count ? ms : -1;
    });
    measures.add("window", [&] { return WindowRound(folder, count, residentMb); });
    measures.add("window_again", [&] { return WindowRound(folder, count, residentMb); });
    Require(measures.run(rounds), "every round listed the folder");
    const std::string label = count == 1000000 ? "1m" : SizeLabel(count);
    qm::bench::PrintFigure("window_add_folder_" + label, measures.median("window"), "ms");
    qm::bench::PrintFigure("walk_and_natural_sort_" + label, measures.median("walk"), "ms");
    qm::bench::PrintComparison(measures, "window_add_folder_" + label + "_vs_walk", "window",
                               "window_again", "walk");
    qm::bench::PrintFigure("window_rss_" + label + "_mb", qm::bench::MedianOf(residentMb), "MB");
}

}  // namespace

int main(int argc, char* argv[]) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const bool child = argc > 3 && std::strcmp(argv[1], "--window") == 0;
    const bool without1m = argc > 1 && std::strcmp(argv[1], "--no-1m") == 0;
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
    if (child) {
        const int code = RunOneWindow(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
        // The process ends here: taking the window down measures nothing.
        home.remove();
        std::_Exit(code);
    }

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

    RunRedrawFigure(window, view, quick ? 2 : 20, quick ? 1 : qm::bench::kLeastRounds);

    qm::ReleaseMainDlg();

    if (!without1m) {
        // The quick run goes through the same steps with a small folder and one round.
        const QByteArray kept = qgetenv("QM_BENCH_FIXTURES");
        const bool keep = qgetenv("QM_BENCH_KEEP_FIXTURES") == "1";
        QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/qm-ui-bench-1m-XXXXXX"));
        const QString fixtures = keep ? (kept.isEmpty() ? QDir::tempPath() + "/qm-bench-fixtures"
                                                        : QString::fromLocal8Bit(kept))
                                      : scratch.path();
        QDir().mkpath(fixtures);
        RunFolderOfMillion(fixtures, quick ? 2000 : 1000000, quick ? 1 : qm::bench::kLeastRounds);
    }
    return 0;
}
