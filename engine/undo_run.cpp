#include "engine/undo_run.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "engine/plan_executor.h"
#include "engine/repair_run.h"
#include "engine/run_gate.h"
#include "engine/run_plan.h"
#include "engine/undo_entry_state.h"
#include "platform/file_identity.h"
#include "platform/rename_no_replace.h"

namespace qm {

namespace {

// Moves the files of entries back from sources to their old names, planned and carried out as
// a run's, each only while the file at its source is still the one found there (device and
// inode, checked just before the rename). A cycle goes aside under UndoTempPath. The outcomes
// are in the order of entries.
struct Source {
    std::string path;
    uint64_t device = 0;
    uint64_t inode = 0;
};

// Counts the moves that have ended for a MoveBackProgress.
class ProgressObserver : public IMoveObserver {
public:
    explicit ProgressObserver(MoveBackProgress& progress) : m_progress(progress) {}
    void onMoveDone(int, const MoveOutcome&) override {
        m_progress.done.fetch_add(1, std::memory_order_relaxed);
    }
    // A test may hold the repair after a chosen rename (QM_RUN_GATE_AFTER), as it holds a run.
    void onRenamed(int) override { AfterRunRename(); }

private:
    MoveBackProgress& m_progress;
};

// Where the folders a run renamed stand now. A run that renamed a folder together with files
// inside it renamed the files first, so their journaled paths lie in the folder's old path; they
// stand in its new one since. The undo moves them back inside the folder's new path, before the
// folder (its plan's stages, deepest first), so each path is taken where the file is now.
class FolderPlaces {
public:
    FolderPlaces(const RunJournal& journal, const std::vector<size_t>* only) {
        const size_t count = only == nullptr ? journal.entries.size() : only->size();
        const auto entryAt = [&](size_t k) -> const JournalEntry& {
            return journal.entries[only == nullptr ? k : (*only)[k]];
        };
        std::unordered_map<std::string_view, const JournalEntry*> byOld;
        for (size_t k = 0; k < count; ++k)
            byOld.emplace(entryAt(k).oldPath, &entryAt(k));
        // The entries that are folders other entries lie in, looked up once per folder.
        std::unordered_set<const JournalEntry*> holders;
        std::string_view lastFolder;
        for (size_t k = 0; k < count; ++k) {
            const std::string_view path = entryAt(k).oldPath;
            const std::string_view folder = path.substr(0, path.rfind('/') + 1);
            if (k > 0 && folder == lastFolder)
                continue;
            lastFolder = folder;
            for (size_t slash = folder.size(); slash-- > 1;) {
                if (folder[slash] != '/')
                    continue;
                const auto found = byOld.find(folder.substr(0, slash));
                if (found != byOld.end())
                    holders.insert(found->second);
            }
        }
        if (holders.empty())
            return;
        // Shallowest first: a folder's new path is where its parent stands now.
        std::vector<const JournalEntry*> sorted(holders.begin(), holders.end());
        const auto depth = [](const JournalEntry* e) {
            return std::count(e->oldPath.begin(), e->oldPath.end(), '/');
        };
        std::sort(
            sorted.begin(), sorted.end(),
            [&depth](const JournalEntry* a, const JournalEntry* b) { return depth(a) < depth(b); });
        for (const JournalEntry* folder : sorted) {
            std::string path = now(folder->newPath);
            FileIdentity identity;
            if (ReadFileIdentity(path, identity, NeedsGeneration(*folder)) && identity.folder &&
                IsJournaledFile(*folder, identity))
                m_now.emplace(folder->oldPath, std::move(path));
        }
    }

    // path, inside the deepest renamed folder it lies in, as it stands now.
    std::string now(const std::string& path) const {
        if (m_now.empty())
            return path;
        for (size_t slash = path.size(); slash-- > 1;) {
            if (path[slash] != '/')
                continue;
            const auto found = m_now.find(std::string_view(path).substr(0, slash));
            if (found != m_now.end())
                return found->second + path.substr(slash);
        }
        return path;
    }

private:
    std::unordered_map<std::string_view, std::string> m_now;  // old path → where it is now
};

std::vector<MoveOutcome> moveBack(const RunJournal& journal, const std::vector<size_t>& entries,
                                  std::vector<Source>& sources, int workers,
                                  MoveBackProgress* progress, const FolderPlaces& places) {
    std::vector<PlannedMove> moves(entries.size());
    for (size_t m = 0; m < moves.size(); ++m) {
        const JournalEntry& entry = journal.entries[entries[m]];
        moves[m].from = std::move(sources[m].path);
        moves[m].to = places.now(entry.oldPath);
        moves[m].checkIdentity = true;
        moves[m].identityKnown = true;
        moves[m].device = sources[m].device;
        moves[m].inode = sources[m].inode;
    }
    const RunPlan plan(std::move(moves), [&journal, &entries, &places](int move) {
        return places.now(UndoTempPath(journal, entries[static_cast<size_t>(move)]));
    });
    PlanExecutor executor(plan);
    if (progress == nullptr) {
        executor.runAll(std::max(1, workers));
    } else {
        ProgressObserver observer(*progress);
        executor.setCancelFlag(&progress->cancel);
        executor.runAll(std::max(1, workers), &observer);
    }
    std::vector<MoveOutcome> outcomes(entries.size());
    for (size_t m = 0; m < outcomes.size(); ++m)
        outcomes[m] = executor.outcome(static_cast<int>(m));
    return outcomes;
}

// The names each folder lists, spelt as stored: read once per folder, and only for files
// found under both their names.
class ExactNames {
public:
    bool holds(const std::string& path) {
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos)
            return false;
        const std::string folder = path.substr(0, slash + 1);
        auto found = m_folders.find(folder);
        if (found == m_folders.end()) {
            std::unordered_set<std::string> names;
            if (DIR* dir = opendir(folder.c_str())) {
                while (const dirent* item = readdir(dir))
                    names.emplace(item->d_name);
                closedir(dir);
            }
            found = m_folders.emplace(folder, std::move(names)).first;
        }
        return found->second.count(path.substr(slash + 1)) != 0;
    }

private:
    std::unordered_map<std::string, std::unordered_set<std::string>> m_folders;
};

}  // namespace

std::string UndoTempPath(const RunJournal& journal, size_t index) {
    const std::string& old = journal.entries[index].oldPath;
    const size_t slash = old.rfind('/');
    char name[80];
    std::snprintf(name, sizeof name, ".qm-undo-%llx-%x-%zu",
                  static_cast<unsigned long long>(journal.timeSeconds), journal.timeNanos, index);
    return (slash == std::string::npos ? std::string() : old.substr(0, slash + 1)) + name;
}

std::string JournalPlacePath(const RunJournal& journal, size_t index, uint8_t place) {
    const JournalEntry& entry = journal.entries[index];
    switch (place) {
        case kAtOld:
            return entry.oldPath;
        case kAtNew:
            return entry.newPath;
        case kAtTemp:
            return entry.tempPath;
        default:
            return UndoTempPath(journal, index);
    }
}

int JournalPlaceIndex(uint8_t place) {
    return place == kAtOld ? 0 : place == kAtNew ? 1 : place == kAtTemp ? 2 : 3;
}

std::vector<JournalSpot> LocateJournalFiles(const RunJournal& journal,
                                            const std::vector<size_t>* only, bool everywhere) {
    std::vector<JournalSpot> spots(journal.entries.size());
    const size_t count = only == nullptr ? journal.entries.size() : only->size();
    // Paths matched by size and time alone, with how many entries matched each.
    std::unordered_map<std::string, int> loose;
    const FolderPlaces places(journal, only);
    for (size_t k = 0; k < count; ++k) {
        const size_t i = only == nullptr ? k : (*only)[k];
        const JournalEntry& entry = journal.entries[i];
        for (const uint8_t place : {kAtNew, kAtOld, kAtTemp, kAtUndoTemp}) {
            // Old and new names are looked at always: they are the names two entries share.
            if ((place == kAtTemp && entry.tempPath.empty()) ||
                (!everywhere && place >= kAtTemp && (spots[i].places & kAtNew) != 0))
                continue;
            const std::string path = places.now(JournalPlacePath(journal, i, place));
            FileIdentity now;
            if (!ReadFileIdentity(path, now, NeedsGeneration(entry)) ||
                !IsJournaledFile(entry, now))
                continue;
            JournalSpot& spot = spots[i];
            spot.places |= place;
            spot.device[JournalPlaceIndex(place)] = now.device;
            spot.inode[JournalPlaceIndex(place)] = now.inode;
            if (IsLooseIdentity(entry, now)) {
                spot.loose |= place;
                ++loose[path];
            }
        }
    }
    if (loose.empty())
        return spots;
    // Two files of one size and time, each under a name the other's entry also names: which
    // is which cannot be told, so neither is moved.
    for (size_t k = 0; k < count; ++k) {
        const size_t i = only == nullptr ? k : (*only)[k];
        for (const uint8_t place : {kAtOld, kAtNew, kAtTemp, kAtUndoTemp}) {
            if ((spots[i].loose & place) != 0 &&
                loose[places.now(JournalPlacePath(journal, i, place))] > 1)
                spots[i].places &= static_cast<uint8_t>(~place);
        }
    }
    return spots;
}

void UndoJournalEntries(const RunJournal& journal, int workers, UndoReport& report,
                        const std::vector<size_t>* only, MoveBackProgress* progress) {
    const size_t count = only == nullptr ? journal.entries.size() : only->size();
    const size_t first = report.items.size();
    report.items.resize(first + count);
    const std::vector<JournalSpot> spots = LocateJournalFiles(journal, only, false);
    const FolderPlaces places(journal, only);
    // Each file goes back from where it stands: under its new name, where a finished run left
    // it, or aside under a temporary name of a run or undo cut short. A file still under its
    // old name was not renamed; one found nowhere changed since. Those that move are planned
    // together, so a chain broken by a kill moves on from where its renamed part begins.
    ExactNames exactNames;
    std::vector<size_t> moving;  // items, counted from first
    std::vector<size_t> movingEntries;
    std::vector<Source> sources;
    for (size_t k = 0; k < count; ++k) {
        const size_t i = only == nullptr ? k : (*only)[k];
        const JournalEntry& entry = journal.entries[i];
        UndoItem& item = report.items[first + k];
        item.oldPath = entry.oldPath;
        item.newPath = entry.newPath;
        const JournalSpot& spot = spots[i];
        uint8_t from = 0;
        // Found under both names: where the folder ignores case they may be one entry, whose
        // stored spelling tells whether the run renamed it (a second link stays to the repair).
        if ((spot.places & (kAtOld | kAtNew)) == (kAtOld | kAtNew) &&
            exactNames.holds(places.now(entry.oldPath))) {
            item.state = UndoState::NotRenamed;
            continue;
        }
        for (const uint8_t place : {kAtNew, kAtTemp, kAtUndoTemp}) {
            if ((spot.places & place) != 0) {
                from = place;
                break;
            }
        }
        if (from == 0) {
            item.state = (spot.places & kAtOld) != 0 ? UndoState::NotRenamed : UndoState::Changed;
            continue;
        }
        const int at = JournalPlaceIndex(from);
        moving.push_back(k);
        movingEntries.push_back(i);
        sources.push_back(
            {places.now(JournalPlacePath(journal, i, from)), spot.device[at], spot.inode[at]});
    }
    if (progress != nullptr) {
        progress->total.store(static_cast<int>(moving.size()), std::memory_order_relaxed);
    }
    if (!moving.empty()) {
        const std::vector<MoveOutcome> outcomes =
            moveBack(journal, movingEntries, sources, workers, progress, places);
        for (size_t m = 0; m < moving.size(); ++m) {
            UndoItem& item = report.items[first + moving[m]];
            item.state = UndoStateOfMove(outcomes[m]);
            item.error = outcomes[m].error;
        }
    }
    for (size_t k = 0; k < count; ++k) {
        const UndoState state = report.items[first + k].state;
        if (state == UndoState::Restored)
            ++report.restored;
        else if (state != UndoState::NotRenamed)
            ++report.failed;
    }
}

RunSummary UndoSummaryOf(const UndoReport& report) {
    return {report.restored + report.failed, report.restored, report.failed};
}

JournalError FindNewestUndoable(const JournalStore& store, JournalInfo& out) {
    for (JournalInfo& info : store.list()) {
        // A run another process is doing now: no older run is undone past it.
        if (info.running) {
            out = std::move(info);
            return JournalError::Busy;
        }
        if (info.error != JournalError::None) {
            out = std::move(info);
            return out.error;
        }
        // Runs already undone are passed over; a run cut short is not: an older run's undo
        // would mix two generations of names.
        if (info.header.status != JournalStatus::Undone) {
            out = std::move(info);
            return JournalError::None;
        }
    }
    return JournalError::NotFound;
}

UndoReport UndoRun(JournalStore& store, const std::string& id, int workers) {
    UndoReport report;
    report.id = id;
    RunJournal journal;
    report.error = store.read(id, journal);
    if (report.error == JournalError::None && journal.status == JournalStatus::Undone)
        report.error = JournalError::NotFound;
    if (report.error != JournalError::None)
        return report;
    if (journal.status == JournalStatus::Running || journal.status == JournalStatus::Undoing) {
        // Cut short: temporary names, placeholders and second links are the repair's to clean.
        RepairReport repair = RepairRun(store, id, RepairChoice::Restore, workers);
        repair.undo.error = repair.error;
        repair.undo.id = id;
        return repair.undo;
    }
    report.error = store.setStatus(id, JournalStatus::Undoing, journal.renamedCount);
    if (report.error != JournalError::None)
        return report;
    UndoJournalEntries(journal, workers, report);
    // Nothing restored while some files could not be: the run stays as it was, to be tried
    // again once what stood in the way is gone.
    const bool nothingDone = report.restored == 0 && report.failed > 0;
    store.setStatus(id, nothingDone ? journal.status : JournalStatus::Undone, journal.renamedCount);
    return report;
}

UndoReport UndoNewestRun(JournalStore& store, int workers) {
    JournalInfo info;
    const JournalError error = FindNewestUndoable(store, info);
    if (error != JournalError::None) {
        UndoReport report;
        report.error = error;
        report.id = info.id;
        return report;
    }
    return UndoRun(store, info.id, workers);
}

}  // namespace qm
