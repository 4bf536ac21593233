#include "engine/repair_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <utility>

#include "engine/run_plan.h"
#include "platform/rename_no_replace.h"

namespace qm {

namespace {

using FileId = std::pair<uint64_t, uint64_t>;

struct Probe {
    bool exists = false;
    struct stat info {};
};

Probe probe(const std::string& path) {
    Probe p;
    p.exists = !path.empty() && lstat(path.c_str(), &p.info) == 0;
    return p;
}

bool isFile(const Probe& p, const JournalEntry& entry) {
    return p.exists && static_cast<uint64_t>(p.info.st_dev) == entry.device &&
           static_cast<uint64_t>(p.info.st_ino) == entry.inode;
}

bool isEmptyFolder(const std::string& path) {
    // rmdir removes only an empty folder; nothing else is tried.
    return rmdir(path.c_str()) == 0;
}

// An empty file or folder of ours created since the run began, which is no file of the run:
// the placeholder of the no-flag rename. File systems that keep coarse times (two seconds on
// FAT) may stamp it a little before the journal's time.
bool removePlaceholder(const std::string& path, const Probe& p, int64_t since,
                       const std::set<FileId>& runFiles) {
    if (!p.exists || p.info.st_uid != geteuid() ||
        runFiles.count(
            {static_cast<uint64_t>(p.info.st_dev), static_cast<uint64_t>(p.info.st_ino)}) != 0)
        return false;
    const int64_t changed = std::max<int64_t>(p.info.st_ctim.tv_sec, p.info.st_mtim.tv_sec);
    if (changed < since - 2)
        return false;
    if (S_ISREG(p.info.st_mode) && p.info.st_size == 0)
        return unlink(path.c_str()) == 0;
    if (S_ISDIR(p.info.st_mode))
        return isEmptyFolder(path);
    return false;
}

// Cleans what the run (or an undo of it) left of entry: extra hard links of the file beyond the
// one name it should keep, and placeholders under names it was on its way to.
int cleanEntry(const RunJournal& journal, size_t index, RepairChoice choice,
               const std::set<FileId>& runFiles) {
    const JournalEntry& entry = journal.entries[index];
    const bool undoing = journal.status == JournalStatus::Undoing;
    const std::string undoTemp = UndoTempPath(journal, index);
    // The names the file may stand under, the one to keep first: with Restore the old one;
    // with Keep the end of the move that was under way.
    std::vector<const std::string*> names;
    if (choice == RepairChoice::Restore || undoing)
        names = {&entry.oldPath, &entry.newPath};
    else
        names = {&entry.newPath, &entry.oldPath};
    if (!entry.tempPath.empty())
        names.push_back(&entry.tempPath);
    names.push_back(&undoTemp);

    std::vector<Probe> probes;
    for (const std::string* name : names)
        probes.push_back(probe(*name));
    int cleaned = 0;
    bool kept = false;
    for (size_t i = 0; i < names.size(); ++i) {
        if (!isFile(probes[i], entry))
            continue;
        if (!kept) {
            kept = true;
            continue;
        }
        // A second link of the same file: its content stays under the name kept.
        if (unlink(names[i]->c_str()) == 0) {
            ++cleaned;
            probes[i].exists = false;
        }
    }
    if (!kept)
        return cleaned;  // the file is gone or changed: nothing here is known to be ours
    // Placeholders stand only under names a move was heading for: the run's targets, or, once
    // an undo has begun, the undo's.
    const std::vector<const std::string*> targets =
        undoing ? std::vector<const std::string*>{&entry.oldPath, &undoTemp}
                : std::vector<const std::string*>{&entry.newPath, &entry.tempPath};
    for (size_t i = 0; i < names.size(); ++i) {
        const bool target = std::find(targets.begin(), targets.end(), names[i]) != targets.end();
        if (target && !isFile(probes[i], entry) &&
            removePlaceholder(*names[i], probes[i], journal.timeSeconds, runFiles))
            ++cleaned;
    }
    return cleaned;
}

// With Keep: a file still aside under a temporary name (outside a ring) goes on to where its
// move was heading, or back where it came from when that name is taken.
int finishAside(const RunJournal& journal, size_t index) {
    const JournalEntry& entry = journal.entries[index];
    const bool undoing = journal.status == JournalStatus::Undoing;
    const std::string undoTemp = UndoTempPath(journal, index);
    for (const std::string* aside : {&entry.tempPath, &undoTemp}) {
        if (!isFile(probe(*aside), entry))
            continue;
        const std::string& ahead = undoing ? entry.oldPath : entry.newPath;
        const std::string& behind = undoing ? entry.newPath : entry.oldPath;
        if (RenameNoReplace(*aside, ahead) == 0 || RenameNoReplace(*aside, behind) == 0)
            return 1;
        return 0;
    }
    return 0;
}

// With Keep: a ring of the run (or of an undo) cut short while one of its files stood aside
// under a temporary name cannot simply go on, as the names it was heading for may still be
// held by the ring's other files. The ring is all or nothing: its files go back to their old
// names. Returns the entries of such rings.
std::vector<size_t> ringsCutShort(const RunJournal& journal) {
    // The run's own plan of the entries tells its rings; its temporary names are not needed.
    std::vector<PlannedMove> moves(journal.entries.size());
    for (size_t i = 0; i < moves.size(); ++i) {
        moves[i].from = journal.entries[i].oldPath;
        moves[i].to = journal.entries[i].newPath;
    }
    const RunPlan plan(std::move(moves), [](int) { return std::string(); });
    std::vector<size_t> out;
    for (int unit = 0; unit < plan.unitCount(); ++unit) {
        const std::span<const PlanStep> steps = plan.unit(unit);
        if (steps.empty() || steps.front().kind != StepKind::ToTemporary)
            continue;
        // The ring's first member closes it again as the last step.
        const std::span<const PlanStep> ring = steps.first(steps.size() - 1);
        bool aside = false;
        for (const PlanStep& step : ring) {
            const auto i = static_cast<size_t>(step.move);
            const JournalEntry& entry = journal.entries[i];
            aside = aside || isFile(probe(entry.tempPath), entry) ||
                    isFile(probe(UndoTempPath(journal, i)), entry);
        }
        if (aside) {
            for (const PlanStep& step : ring)
                out.push_back(static_cast<size_t>(step.move));
        }
    }
    return out;
}

}  // namespace

std::vector<JournalInfo> FindUnfinishedRuns(const JournalStore& store) {
    std::vector<JournalInfo> out;
    for (JournalInfo& info : store.list()) {
        if (info.error == JournalError::None && !info.running &&
            (info.header.status == JournalStatus::Running ||
             info.header.status == JournalStatus::Undoing))
            out.push_back(std::move(info));
    }
    return out;
}

RepairReport RepairRun(JournalStore& store, const std::string& id, RepairChoice choice,
                       int workers) {
    RepairReport report;
    RunJournal journal;
    report.error = store.read(id, journal);
    if (report.error != JournalError::None)
        return report;
    std::set<FileId> runFiles;
    for (const JournalEntry& entry : journal.entries)
        runFiles.insert({entry.device, entry.inode});
    for (size_t i = 0; i < journal.entries.size(); ++i)
        report.cleaned += cleanEntry(journal, i, choice, runFiles);
    if (choice == RepairChoice::Restore) {
        store.setStatus(id, JournalStatus::Undoing, journal.renamedCount);
        report.undo.id = id;
        UndoJournalEntries(journal, workers, report.undo);
        // A run cut short was never counted: the history shows what the repair put back.
        store.setStatus(id, JournalStatus::Undone,
                        journal.status == JournalStatus::Running
                            ? static_cast<uint32_t>(report.undo.restored)
                            : journal.renamedCount);
        return report;
    }
    const std::vector<size_t> rings = ringsCutShort(journal);
    if (!rings.empty()) {
        UndoReport rolledBack;
        UndoJournalEntries(journal, workers, rolledBack, &rings);
        report.ringsRolledBack = rolledBack.restored;
    }
    for (size_t i = 0; i < journal.entries.size(); ++i)
        report.keptAside += finishAside(journal, i);
    store.setStatus(id, JournalStatus::Finished, journal.renamedCount);
    return report;
}

}  // namespace qm
