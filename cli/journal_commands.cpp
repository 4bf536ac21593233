#include "cli/journal_commands.h"

#include <unistd.h>

#include <ctime>

#include "cli/cli_app.h"
#include "cli/display_text.h"
#include "cli/entry_state.h"
#include "cli/messages.h"
#include "cli/output.h"
#include "cli/run_report.h"
#include "engine/journal_store.h"
#include "engine/repair_run.h"
#include "engine/undo_entry_state.h"
#include "engine/undo_run.h"
#include "platform/file_name_text.h"
#include "platform/threads.h"

namespace qm::cli {
namespace {

int journalError(JournalError error) {
    ReportError(JournalText(error, MessageLanguage()));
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

std::string shown(const std::string& bytes) {
    return DisplayText(FileNameToWide(bytes));
}

// A file in the journal folder that is no journal of ours to use: it is set aside and the
// search goes on, as if it were not there.
bool isRefused(const JournalInfo& info) {
    return info.error == JournalError::Unsafe || info.error == JournalError::TooLarge;
}

// A run that has begun and not ended (a run or an undo cut short) and that no process holds.
bool isCutShort(const JournalInfo& info) {
    return info.error == JournalError::None && !info.running &&
           (info.header.status == JournalStatus::Running ||
            info.header.status == JournalStatus::Undoing);
}

// Tells why journal id cannot be used and sets it aside, so that it is told once: a damaged
// one with the temporary names it still holds (files a run cut short may have left aside
// under them), or where to look for them.
void tellAndSetAside(JournalStore& store, const std::string& id, JournalError why,
                     const std::string& folder) {
    if (why == JournalError::Unsafe || why == JournalError::TooLarge) {
        ReportError(Say(Message::RecordRefused, {shown(id), JournalText(why, MessageLanguage())}));
        store.setAside(id, why);
        return;
    }
    std::string text = Say(Message::RecordDamaged, {shown(id)});
    const std::vector<std::string> names = store.temporaryNames(id);
    const std::string where =
        folder.empty() ? Say(Message::RenamedFolders) : Say(Message::FolderNamed, {shown(folder)});
    if (!names.empty()) {
        std::string list;
        for (size_t i = 0; i < names.size(); ++i)
            list += (i == 0 ? std::string() : Say(Message::ListSeparator)) + shown(names[i]);
        text += Say(Message::LookForNames, {where, list});
    } else {
        text += Say(Message::LookForHidden, {where});
    }
    ReportError(text);
    store.setAside(id, why);
}

// The status words of the history, as the window's history shows them, and a code for scripts.
struct StatusText {
    const char* code;
    std::string text;
};

StatusText statusOf(const JournalInfo& info) {
    if (info.error != JournalError::None)
        return {"damaged", Say(Message::HistoryDamaged)};
    if (info.running)
        return {"running", Say(Message::HistoryRunning)};
    switch (info.header.status) {
        case JournalStatus::Running:
            return {"unfinished", Say(Message::HistoryUnfinished)};
        case JournalStatus::Finished:
            return {"finished", Say(Message::HistoryFinished)};
        case JournalStatus::Undoing:
            return {"undoing", Say(Message::HistoryUndoing)};
        case JournalStatus::Undone:
            return {"undone", Say(Message::HistoryUndone)};
    }
    return {"unknown", {}};
}

bool openStore(JournalStore& store, int& status) {
    if (store.folder().empty()) {
        ReportError(Say(Message::NoHomeFolder));
        status = kExitUsage;
        return false;
    }
    const JournalError opened = store.open();
    if (opened != JournalError::None) {
        status = journalError(opened);
        return false;
    }
    return true;
}

// The rows and the summary of an undo (or of a repair's restore).
int printUndo(const UndoReport& report, const CliOptions& options, const std::string& cwd) {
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
    WriteAll(STDOUT_FILENO, rows.runSummary(SummaryLines(SummaryKind::Undo, UndoSummaryOf(report),
                                                         MessageLanguage()),
                                            total, report.restored, report.failed, "restored"));
    return report.failed > 0 ? kExitSomeFailed : kExitDone;
}

int repair(JournalStore& store, const JournalInfo& run, bool keep, const CliOptions& options,
           const std::string& cwd) {
    const RepairReport report = RepairRun(
        store, run.id, keep ? RepairChoice::Keep : RepairChoice::Restore, HardwareConcurrency());
    if (report.error == JournalError::Damaged || report.error == JournalError::Truncated ||
        report.error == JournalError::NotJournal) {
        tellAndSetAside(store, run.id, report.error, run.header.folder);
        return kExitUsage;
    }
    if (report.error != JournalError::None)
        return journalError(report.error);
    if (!keep)
        return printUndo(report.undo, options, cwd);
    std::vector<std::string> texts{Say(Message::RepairedKept)};
    if (report.cleaned > 0)
        texts.push_back(Say(Message::RepairCleaned, {std::to_string(report.cleaned)}));
    if (report.ringsRolledBack > 0)
        texts.push_back(Say(Message::RepairRolledBack, {std::to_string(report.ringsRolledBack)}));
    std::string out;
    if (options.json) {
        out = "{\"summary\":{\"repaired\":\"keep\",\"cleaned\":" + std::to_string(report.cleaned) +
              ",\"restored\":" + std::to_string(report.ringsRolledBack) +
              ",\"movedOn\":" + std::to_string(report.keptAside) + ",\"texts\":[";
        for (size_t i = 0; i < texts.size(); ++i) {
            out += i == 0 ? "\"" : ",\"";
            AppendJsonEscaped(texts[i], out);
            out += '"';
        }
        out += "]}}\n";
    } else {
        for (const std::string& text : texts)
            out += text + "\n";
    }
    WriteAll(STDOUT_FILENO, out);
    return kExitDone;
}

// The journal named on the command line, as the store lists it.
bool findNamed(JournalStore& store, const std::string& id, JournalInfo& out) {
    for (JournalInfo& info : store.list()) {
        if (info.id == id) {
            out = std::move(info);
            return true;
        }
    }
    return false;
}

// The newest kept run that passOver does not pass over. A journal that cannot be used stops
// the search (it is told and set aside by the caller), except a refused file, which is told
// once, set aside and passed over.
template <typename PassOver>
bool findNewest(JournalStore& store, PassOver passOver, JournalInfo& out) {
    for (JournalInfo& info : store.list()) {
        if (isRefused(info)) {
            tellAndSetAside(store, info.id, info.error, {});
            continue;
        }
        if (info.error == JournalError::None && passOver(info))
            continue;
        out = std::move(info);
        return true;
    }
    return false;
}

}  // namespace

int RunHistory(const CliOptions& options) {
    JournalStore store;
    int status = kExitDone;
    if (!openStore(store, status))
        return status;
    // What cannot be used is told here once and set aside: a damaged run is then listed as
    // such, a refused file no more.
    for (const JournalInfo& info : store.list()) {
        if (info.error != JournalError::None && info.error != JournalError::NotFound)
            tellAndSetAside(store, info.id, info.error, {});
    }
    std::string out;
    for (const JournalInfo& info : store.list(true)) {
        const RunJournal& run = info.header;
        const bool damaged = info.error != JournalError::None;
        const StatusText state = statusOf(info);
        const std::string time = damaged ? std::string() : localTime(run.timeSeconds);
        const std::string folder = damaged ? std::string() : shown(run.folder);
        // A run still under way or cut short has no count yet.
        const bool counted = !damaged && !info.running && run.status != JournalStatus::Running;
        if (options.json) {
            out += '{';
            AppendJsonField(out, "run", info.id);
            out += ',';
            AppendJsonField(out, "time", time);
            out += ',';
            AppendJsonField(out, "folder", folder);
            out += ",\"renamed\":" + (counted ? std::to_string(run.renamedCount) : "null") + ',';
            AppendJsonField(out, "state", state.code);
            out += ',';
            AppendJsonField(out, "text", state.text);
            out += "}\n";
            continue;
        }
        out += shown(info.id) + "  " + time + "  " + state.text;
        if (counted)
            out += "  " + Say(Message::HistoryFiles, {std::to_string(run.renamedCount)});
        if (!folder.empty())
            out += "  " + folder;
        out += '\n';
    }
    WriteAll(STDOUT_FILENO, out);
    return kExitDone;
}

int RunUndo(const CliOptions& options, const std::string& cwd) {
    JournalStore store;
    int status = kExitDone;
    if (!openStore(store, status))
        return status;
    JournalInfo target;
    if (!options.undoRun.empty()) {
        if (!findNamed(store, options.undoRun, target))
            return journalError(JournalError::NotFound);
    } else {
        // The newest run not undone. One that another process is doing is not ours to touch,
        // and it stops the search as a run cut short does: an older run is never undone past
        // a newer one, whose files may be the older run's.
        const auto undone = [](const JournalInfo& info) {
            return !info.running && info.header.status == JournalStatus::Undone;
        };
        if (!findNewest(store, undone, target))
            return journalError(JournalError::NotFound);
    }
    if (target.running)
        return journalError(JournalError::Busy);
    if (target.error != JournalError::None) {
        tellAndSetAside(store, target.id, target.error, {});
        return kExitUsage;
    }
    if (isCutShort(target)) {
        ReportError(Say(Message::CutShortRepairing, {shown(target.id)}));
        return repair(store, target, false, options, cwd);
    }
    const UndoReport report = UndoRun(store, target.id, HardwareConcurrency());
    if (report.error == JournalError::Damaged || report.error == JournalError::Truncated ||
        report.error == JournalError::NotJournal) {
        tellAndSetAside(store, target.id, report.error, target.header.folder);
        return kExitUsage;
    }
    if (report.error != JournalError::None)
        return journalError(report.error);
    return printUndo(report, options, cwd);
}

int RunRepair(const CliOptions& options, const std::string& cwd) {
    JournalStore store;
    int status = kExitDone;
    if (!openStore(store, status))
        return status;
    JournalInfo target;
    if (!options.repairRun.empty()) {
        if (!findNamed(store, options.repairRun, target))
            return journalError(JournalError::NotFound);
        if (target.running)
            return journalError(JournalError::Busy);
        if (target.error == JournalError::None && !isCutShort(target)) {
            ReportError(Say(Message::NothingToRepair, {shown(target.id)}));
            return kExitUsage;
        }
    } else {
        const auto ended = [](const JournalInfo& info) { return !isCutShort(info); };
        if (!findNewest(store, ended, target)) {
            WriteAll(STDOUT_FILENO, Say(Message::NoUnfinishedRun) + "\n");
            return kExitDone;
        }
    }
    if (target.error != JournalError::None) {
        tellAndSetAside(store, target.id, target.error, {});
        return kExitUsage;
    }
    return repair(store, target, options.keep, options, cwd);
}

}  // namespace qm::cli
