#include "cli/journal_commands.h"

#include <unistd.h>

#include <ctime>

#include "cli/cli_app.h"
#include "cli/display_text.h"
#include "cli/entry_state.h"
#include "cli/output.h"
#include "cli/run_report.h"
#include "engine/journal_store.h"
#include "engine/undo_entry_state.h"
#include "engine/undo_run.h"
#include "platform/file_name_text.h"
#include "platform/threads.h"

namespace qm::cli {
namespace {

int journalError(JournalError error) {
    ReportError(DisplayText(JournalErrorText(error)));
    return kExitUsage;
}

std::string localTime(int64_t seconds) {
    const time_t when = static_cast<time_t>(seconds);
    tm parts{};
    char text[32] = "";
    if (localtime_r(&when, &parts) != nullptr)
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

// The status words of the history, as the window's history shows them, and a code for scripts.
struct StatusText {
    const char* code;
    const wchar_t* text;
};

StatusText statusOf(JournalStatus status) {
    switch (status) {
        case JournalStatus::Running:
            return {"unfinished", L"未完成"};
        case JournalStatus::Finished:
            return {"finished", L"已完成"};
        case JournalStatus::Undoing:
            return {"undoing", L"撤销中"};
        case JournalStatus::Undone:
            return {"undone", L"已撤销"};
    }
    return {"unknown", L""};
}

}  // namespace

int RunHistory(const CliOptions& options) {
    JournalStore store;
    if (store.folder().empty()) {
        ReportError("no home folder: no run journal is kept");
        return kExitUsage;
    }
    const JournalError opened = store.open();
    if (opened != JournalError::None)
        return journalError(opened);
    std::string out;
    for (const JournalInfo& info : store.list()) {
        const RunJournal& run = info.header;
        const bool damaged = info.error != JournalError::None;
        const StatusText status =
            damaged ? StatusText{"damaged", L"记录已损坏"} : statusOf(run.status);
        const std::string time = damaged ? std::string() : localTime(run.timeSeconds);
        const std::string folder =
            damaged ? std::string() : DisplayText(FileNameToWide(run.folder));
        const bool counted = !damaged && run.status != JournalStatus::Running;
        if (options.json) {
            out += '{';
            AppendJsonField(out, "run", info.id);
            out += ',';
            AppendJsonField(out, "time", time);
            out += ',';
            AppendJsonField(out, "folder", folder);
            out += ",\"renamed\":" + (counted ? std::to_string(run.renamedCount) : "null") + ',';
            AppendJsonField(out, "state", status.code);
            out += ',';
            AppendJsonField(out, "text", DisplayText(status.text));
            out += "}\n";
            continue;
        }
        out += info.id + "  " + time + "  " + DisplayText(status.text);
        if (counted)
            out += "  " + std::to_string(run.renamedCount) + "个文件";
        if (!folder.empty())
            out += "  " + folder;
        out += '\n';
    }
    WriteAll(STDOUT_FILENO, out);
    return kExitDone;
}

int RunUndo(const CliOptions& options, const std::string& cwd) {
    JournalStore store;
    if (store.folder().empty()) {
        ReportError("no home folder: no run journal is kept");
        return kExitUsage;
    }
    const int workers = HardwareConcurrency();
    const UndoReport report = options.undoRun.empty() ? UndoNewestRun(store, workers)
                                                      : UndoRun(store, options.undoRun, workers);
    if (report.error != JournalError::None)
        return journalError(report.error);
    RunReport rows(cwd, options.json);
    int total = 0;
    for (const UndoItem& item : report.items) {
        if (item.state == UndoState::NotRenamed)
            continue;
        ++total;
        rows.addRow(FileNameToWide(item.newPath), FileNameToWide(item.oldPath),
                    StateOf(EntryStateOfUndo(item)));
    }
    rows.writeEntryLines(STDOUT_FILENO);
    WriteAll(STDOUT_FILENO, rows.runSummary(UndoSummaryOf(report), total, report.restored,
                                            report.failed, "restored"));
    return report.failed > 0 ? kExitSomeFailed : kExitDone;
}

}  // namespace qm::cli
