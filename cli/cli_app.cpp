#include "cli/cli_app.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <vector>

#include "cli/cli_host.h"
#include "cli/cli_options.h"
#include "cli/cli_rules.h"
#include "cli/display_text.h"
#include "cli/journal_commands.h"
#include "cli/list_order.h"
#include "cli/messages.h"
#include "cli/output.h"
#include "cli/path_input.h"
#include "cli/preset_commands.h"
#include "cli/run_progress.h"
#include "cli/run_report.h"
#include "engine/adapter_file_list.h"
#include "engine/journaled_run.h"
#include "engine/refresh_preview.h"
#include "platform/absolute_path.h"
#include "platform/file_name_text.h"

#ifndef QM_VERSION
#define QM_VERSION "0"
#endif

namespace qm::cli {
namespace {

int usageError(const std::string& message) {
    ReportError(Say(Message::SeeHelp, {message}));
    return kExitUsage;
}

int dryRun(const CAdapterFileList& list, RunReport& report) {
    report.collect(list);
    // The preview has marked each entry with what a run would do with it.
    report.collectStates(list);
    report.writeEntryLines(STDOUT_FILENO);
    WriteAll(STDOUT_FILENO, report.planSummary());
    return report.conflicts() > 0 ? kExitSomeFailed : kExitDone;
}

// Renames in one folder take turns on that folder's lock in the kernel: workers beyond the
// number of folders only wait for each other.
void limitWorkersToFolders(CAdapterFileList& list) {
    const int most = list.workerCount();
    std::unordered_set<uint32_t> folders;
    for (int i = 0; i < list.count() && static_cast<int>(folders.size()) < most; ++i)
        folders.insert(list.entryAt(i).folder);
    list.setWorkerCount(static_cast<int>(folders.size()));
}

// Ctrl+C and SIGTERM during -x. They are blocked from the start in every thread (threads
// inherit the mask of the one that starts them) and read from a signalfd by a thread of their
// own, so that no rename is cut off in the middle. Before the run's first rename nothing has
// been touched and the process just ends; after it, the run is cancelled: the renames under
// way finish, no other starts, and the run ends as any run does — journal marked with the
// number renamed, summary printed — with the exit status of the signal.
class InterruptWatch {
public:
    InterruptWatch() {
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGINT);
        sigaddset(&signals, SIGTERM);
        if (pthread_sigmask(SIG_BLOCK, &signals, &m_saved) != 0)
            return;
        m_signalFd = signalfd(-1, &signals, SFD_CLOEXEC);
        if (m_signalFd >= 0 && pipe2(m_stop, O_CLOEXEC) == 0) {
            try {
                m_thread = std::thread([this] { watch(); });
                return;
            } catch (const std::system_error&) {
            }
        }
        // No watch to be had: the signals keep their usual effect.
        closeAll();
        pthread_sigmask(SIG_SETMASK, &m_saved, nullptr);
    }

    ~InterruptWatch() {
        if (m_thread.joinable()) {
            const char byte = 0;
            while (::write(m_stop[1], &byte, 1) < 0 && errno == EINTR) {
            }
            m_thread.join();
        }
        closeAll();
    }
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // The run is about to journal its plan and rename: from now on a signal cancels it.
    void runBegins() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = true;
    }
    const std::atomic<bool>& cancelFlag() const { return m_cancel; }
    // The signal that cancelled the run, or 0.
    int signal() const { return m_signal.load(); }

private:
    void watch() {
        pollfd fds[2] = {{m_signalFd, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        for (;;) {
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (fds[1].revents != 0)
                return;
            signalfd_siginfo info{};
            if (read(m_signalFd, &info, sizeof info) != static_cast<ssize_t>(sizeof info))
                continue;
            const int number = static_cast<int>(info.ssi_signo);
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_running)
                _exit(128 + number);  // nothing renamed yet, nothing to finish
            if (m_cancel.exchange(true))
                continue;
            m_signal = number;
            ReportError(Say(Message::Interrupted));
        }
    }

    void closeAll() {
        for (int* fd : {&m_signalFd, &m_stop[0], &m_stop[1]}) {
            if (*fd >= 0)
                close(*fd);
            *fd = -1;
        }
    }

    sigset_t m_saved{};
    int m_signalFd = -1;
    int m_stop[2] = {-1, -1};
    std::mutex m_mutex;
    bool m_running = false;  // guarded by m_mutex
    std::atomic<bool> m_cancel{false};
    std::atomic<int> m_signal{0};
    std::thread m_thread;
};

int execute(CAdapterFileList& list, CliHost& host, RunReport& report, InterruptWatch& interrupt) {
    limitWorkersToFolders(list);
    // Every run keeps its journal, as the window's do, so that --undo can take it back.
    RunJournalWriter journal;
    host.run().setRunJournal(&journal);
    const int total = list.settledCount();
    // The rows read the old names: where they lie is noted before the first rename.
    report.collect(list);
    const auto writeJournal = JournalHookOf(&journal);
    host.run().setCancelFlag(&interrupt.cancelFlag());
    host.run().setBeforeFirstRename([&writeJournal, &interrupt](const RunPlan& plan) {
        interrupt.runBegins();
        return writeJournal(plan);
    });
    RunProgress progress(total);
    // The rows are written as the run ends, while the list still holds the names it started
    // from; counted from the states the run left, so that a conflicting file kept in place
    // counts as failed as the row shows it.
    int renamed = 0;
    int failed = 0;
    bool written = false;
    const auto writeRows = [&] {
        progress.clear();
        report.collectStates(list);
        failed = report.failures();
        renamed = list.count() - failed;
        report.writeEntryLines(STDOUT_FILENO);
        written = true;
    };
    host.setAtRunEnd(writeRows);
    // The press checks the conflicts against the folders as the scan just read them: each
    // folder is read once (a folder no scan read, that of a file given alone, is read at the
    // press). Conflicting entries stay in place, as when the window's question is answered yes.
    list.setConflictCheck(true);
    host.pressRename();
    while (!host.waitForRunEnd(std::chrono::milliseconds(100))) {
        if (progress.due())
            progress.show(host.run().finished());
    }
    host.setAtRunEnd({});
    // No run began (nothing to do): the names are those of the list.
    if (!written)
        writeRows();
    host.run().setRunJournal(nullptr);
    if (journal.lastError() != JournalError::None) {
        ReportError(
            Say(Message::RunNotJournaled, {JournalText(journal.lastError(), MessageLanguage())}));
    }
    WriteAll(STDOUT_FILENO, report.runSummary(SummaryLines(SummaryKind::Run, host.lastSummary(),
                                                           MessageLanguage()),
                                              total, renamed, failed));
    if (interrupt.signal() != 0)
        return 128 + interrupt.signal();
    return failed > 0 ? kExitSomeFailed : kExitDone;
}

}  // namespace

int RunCli(int argc, const char* const argv[]) {
    CliOptions options;
    std::string error;
    if (!ParseCliArguments(argc, argv, options, error))
        return usageError(error);
    if (options.help) {
        WriteAll(STDOUT_FILENO, HelpText());
        return kExitDone;
    }
    if (options.version) {
        WriteAll(STDOUT_FILENO, std::string("quillmark-cli ") + QM_VERSION + "\n");
        return kExitDone;
    }
    if (options.undo || options.repair || options.history || options.keep) {
        if (!CheckJournalCommand(options, error))
            return usageError(error);
        if (options.history)
            return RunHistory(options);
        const std::string cwd = CurrentFolder();
        if (cwd.empty()) {
            ReportError(Say(Message::NoCurrentFolder));
            return kExitUsage;
        }
        return options.repair ? RunRepair(options, cwd) : RunUndo(options, cwd);
    }
    if (AnyPresetOption(options) && !CheckPresetOptions(options, error))
        return usageError(error);
    const PresetStore presets;
    if (options.listPresets)
        return RunListPresets(presets);
    RuleSteps rules;
    if (options.preset) {
        if (!LoadNamedPreset(presets, *options.preset, rules, error)) {
            ReportError(error);
            return kExitUsage;
        }
    } else if (!BuildRuleSteps(options, rules, error)) {
        return usageError(error);
    }
    if (options.savePreset)
        return RunSavePreset(presets, *options.savePreset, rules);
    // Before any thread starts, so that every thread has the signals blocked.
    std::optional<InterruptWatch> interrupt;
    if (options.execute)
        interrupt.emplace();

    std::vector<std::string> given = options.paths;
    if (options.nulSeparated && !ReadNulSeparatedPaths(STDIN_FILENO, given, error)) {
        ReportError(error);
        return kExitUsage;
    }
    if (given.empty())
        return usageError(Say(Message::NoFilesGiven));
    const std::string cwd = CurrentFolder();
    if (cwd.empty()) {
        ReportError(Say(Message::NoCurrentFolder));
        return kExitUsage;
    }
    std::vector<InputPath> paths;
    if (!ResolvePaths(given, cwd, paths, error, options.dirs)) {
        ReportError(error);
        return kExitUsage;
    }

    CAdapterFileList list;
    CliHost host(list);
    host.rules() = rules;
    // A run checks the conflicts when it starts; the previews before it need not.
    list.setConflictCheck(!options.execute);
    AddInputPaths(host, paths, ScanOrderOf(options.sort));
    ApplyListOrder(list, options.sort, options.reverse, host.rules());
    // The values the template's tokens read from the files, all of them before any name.
    RefreshPreviewWhenRead(list, host.rules());
    if (list.takenFallbackCount() > 0)
        ReportError(Say(Message::TakenFromModified, {std::to_string(list.takenFallbackCount())}));
    RunReport report(cwd, options.json);
    report.setColor(ColorWanted(options.color.value_or("auto"), isatty(STDOUT_FILENO) == 1,
                                std::getenv("NO_COLOR")));
    report.setChangedOnly(options.changed);
    if (list.settledCount() == 0) {
        ReportError(Say(Message::NoFilesFound));
        return kExitUsage;
    }
    // The preview left every name as it was: a replacement that cannot be made is a usage
    // error like a pattern that does not compile.
    if (const std::string problem = RegexProblem(list.previewProblems(), rules.steps.size());
        !problem.empty()) {
        ReportError(problem);
        return kExitUsage;
    }
    if (const size_t limited = list.previewProblems().regexLimitNames; limited > 0)
        ReportError(Say(Message::RegexLimitNames, {std::to_string(limited)}));
    if (!options.execute)
        return dryRun(list, report);
    const int status = execute(list, host, report, *interrupt);
    interrupt.reset();
    return status;
}

}  // namespace qm::cli
