#include "engine/repair_run.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <utility>

#include "engine/run_plan.h"
#include "platform/file_name_text.h"
#include "platform/file_system_kind.h"
#include "platform/rename_no_replace.h"
#include "platform/text_case.h"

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

// What is known to be the run's: the inodes of its files where inode numbers hold, and every
// path under which one of its files was found.
struct RunFiles {
    std::set<FileId> inodes;
    std::set<std::string> paths;

    bool claims(const std::string& path, const Probe& p) const {
        return inodes.count({static_cast<uint64_t>(p.info.st_dev),
                             static_cast<uint64_t>(p.info.st_ino)}) != 0 ||
               paths.count(path) != 0;
    }
};

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// Each folder's case rule, asked once per folder (the kind reads the mount table on FUSE).
class CaseRules {
public:
    bool caseInsensitive(const std::string& path) {
        const std::string folder = folderOf(path);
        const auto found = m_kinds.find(folder);
        if (found != m_kinds.end())
            return found->second;
        const bool insensitive = FileSystemKindOf(folder).caseInsensitive;
        m_kinds.emplace(folder, insensitive);
        return insensitive;
    }

    // Whether a and b are one name under their folder's rule: the same bytes, or, where the
    // folder ignores letter case, the same name in another case. Such names are one directory
    // entry, never a file and its second link.
    bool sameName(const std::string& a, const std::string& b) {
        if (a == b)
            return true;
        if (!caseInsensitive(a))
            return false;
        std::wstring wideA = FileNameToWide(a);
        std::wstring wideB = FileNameToWide(b);
        m_lower.apply(wideA);
        m_lower.apply(wideB);
        return wideA == wideB;
    }

private:
    std::map<std::string, bool> m_kinds;
    CaseMapper m_lower{CaseMapper::Direction::Lower};
};

// Whether the folder of path lists an entry spelt exactly as path's last component. A file
// system that ignores case (or folds names another way, as casefold ext4 does) answers lstat
// for every spelling of a name, but lists only the one it stores.
bool listedExactly(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return false;
    DIR* dir = opendir(folderOf(path).c_str());
    if (dir == nullptr)
        return false;
    const char* name = path.c_str() + slash + 1;
    bool found = false;
    while (const dirent* item = readdir(dir)) {
        if (std::strcmp(item->d_name, name) == 0) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

// Removes extra only when it is provably a second hard link of the file under kept: both
// names are listed as entries of their own, both stand for the same inode, and that inode has
// at least two links, checked once more right before the unlink. Anything less (one entry
// reached by two spellings, a file the user replaced meanwhile) leaves both names alone.
bool removeSecondLink(const std::string& kept, const std::string& extra) {
    struct stat keptInfo {};
    struct stat extraInfo {};
    const auto sameInode = [](const struct stat& a, const struct stat& b) {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    };
    if (lstat(kept.c_str(), &keptInfo) != 0 || lstat(extra.c_str(), &extraInfo) != 0 ||
        !sameInode(keptInfo, extraInfo) || keptInfo.st_nlink < 2 || S_ISDIR(keptInfo.st_mode))
        return false;
    if (!listedExactly(kept) || !listedExactly(extra))
        return false;
    if (lstat(kept.c_str(), &keptInfo) != 0 || !sameInode(keptInfo, extraInfo) ||
        keptInfo.st_nlink < 2)
        return false;
    return unlink(extra.c_str()) == 0;
}

bool isEmptyFolder(const std::string& path) {
    // rmdir removes only an empty folder; nothing else is tried.
    return rmdir(path.c_str()) == 0;
}

// An empty file or folder of ours created since the run began, which is no file of the run:
// the placeholder of the no-flag rename. File systems that keep coarse times (two seconds on
// FAT) may stamp it a little before the journal's time.
bool removePlaceholder(const std::string& path, const Probe& p, int64_t since,
                       const RunFiles& runFiles) {
    if (!p.exists || p.info.st_uid != geteuid() || runFiles.claims(path, p))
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
// one name it should keep, and placeholders under names it was on its way to. spot (where the
// file was found) loses the names removed.
int cleanEntry(const RunJournal& journal, size_t index, RepairChoice choice, JournalSpot& spot,
               const RunFiles& runFiles, CaseRules& rules) {
    const JournalEntry& entry = journal.entries[index];
    // A move onto the same name under the folder's rule (a case-only change where case is
    // ignored) can leave no second name: both ends are the user's one file.
    if (rules.sameName(entry.oldPath, entry.newPath))
        return 0;
    const bool undoing = journal.status == JournalStatus::Undoing;
    // The names the file may stand under, the one to keep first: with Restore the old one;
    // with Keep the end of the move that was under way.
    std::vector<uint8_t> places;
    if (choice == RepairChoice::Restore || undoing)
        places = {kAtOld, kAtNew};
    else
        places = {kAtNew, kAtOld};
    if (!entry.tempPath.empty())
        places.push_back(kAtTemp);
    places.push_back(kAtUndoTemp);

    int cleaned = 0;
    std::string kept;
    for (const uint8_t place : places) {
        if ((spot.places & place) == 0)
            continue;
        const std::string name = JournalPlacePath(journal, index, place);
        if (kept.empty()) {
            kept = name;
            continue;
        }
        // A second link of the same file: its content stays under the name kept.
        if (!rules.sameName(kept, name) && removeSecondLink(kept, name)) {
            ++cleaned;
            spot.places &= static_cast<uint8_t>(~place);
        }
    }
    if (kept.empty())
        return cleaned;  // the file is gone or changed: nothing here is known to be ours
    // Placeholders stand only under names a move was heading for: the run's targets, or, once
    // an undo has begun, the undo's.
    const std::vector<uint8_t> targets =
        undoing ? std::vector<uint8_t>{kAtOld, kAtUndoTemp} : std::vector<uint8_t>{kAtNew, kAtTemp};
    for (const uint8_t place : targets) {
        if ((spot.places & place) != 0 || (place == kAtTemp && entry.tempPath.empty()))
            continue;
        const std::string name = JournalPlacePath(journal, index, place);
        if (!rules.sameName(kept, name) &&
            removePlaceholder(name, probe(name), journal.timeSeconds, runFiles))
            ++cleaned;
    }
    return cleaned;
}

// With Keep: a file still aside under a temporary name (outside a ring) goes on to where its
// move was heading, or back where it came from when that name is taken.
enum class Aside { None, WentOn, WentBack };

Aside finishAside(const RunJournal& journal, size_t index, const JournalSpot& spot) {
    const JournalEntry& entry = journal.entries[index];
    const bool undoing = journal.status == JournalStatus::Undoing;
    for (const uint8_t place : {kAtTemp, kAtUndoTemp}) {
        if ((spot.places & place) == 0)
            continue;
        const std::string aside = JournalPlacePath(journal, index, place);
        const std::string& ahead = undoing ? entry.oldPath : entry.newPath;
        const std::string& behind = undoing ? entry.newPath : entry.oldPath;
        if (RenameNoReplace(aside, ahead) == 0)
            return Aside::WentOn;
        return RenameNoReplace(aside, behind) == 0 ? Aside::WentBack : Aside::None;
    }
    return Aside::None;
}

// With Keep: a ring of the run (or of an undo) cut short while one of its files stood aside
// under a temporary name cannot simply go on, as the names it was heading for may still be
// held by the ring's other files. The ring is all or nothing: its files go back to their old
// names. Returns the entries of such rings.
std::vector<size_t> ringsCutShort(const RunJournal& journal,
                                  const std::vector<JournalSpot>& spots) {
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
        for (const PlanStep& step : ring)
            aside = aside ||
                    (spots[static_cast<size_t>(step.move)].places & (kAtTemp | kAtUndoTemp)) != 0;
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

RepairReport RepairRun(JournalStore& store, const std::string& id, RepairChoice choice, int workers,
                       MoveBackProgress* progress) {
    RepairReport report;
    RunJournal journal;
    report.error = store.read(id, journal);
    if (report.error != JournalError::None)
        return report;
    std::vector<JournalSpot> spots = LocateJournalFiles(journal);
    RunFiles runFiles;
    for (size_t i = 0; i < journal.entries.size(); ++i) {
        const JournalEntry& entry = journal.entries[i];
        if ((entry.identity & kIdentityUnstableInode) == 0)
            runFiles.inodes.insert({entry.device, entry.inode});
        for (const uint8_t place : {kAtOld, kAtNew, kAtTemp, kAtUndoTemp}) {
            if ((spots[i].places & place) != 0)
                runFiles.paths.insert(JournalPlacePath(journal, i, place));
        }
        if (spots[i].places != 0)
            ++report.identified;
    }
    // Not one file of the run found (a file system mounted elsewhere, files the user moved):
    // nothing is known to be the run's, and the run stays unfinished for a later try.
    if (report.identified == 0 && !journal.entries.empty())
        return report;
    CaseRules rules;
    for (size_t i = 0; i < journal.entries.size(); ++i)
        report.cleaned += cleanEntry(journal, i, choice, spots[i], runFiles, rules);
    if (choice == RepairChoice::Restore) {
        if (progress != nullptr && progress->cancel.load()) {
            report.cancelled = true;  // before the first move: the run is as it was
            return report;
        }
        store.setStatus(id, JournalStatus::Undoing, journal.renamedCount);
        report.undo.id = id;
        UndoJournalEntries(journal, workers, report.undo, nullptr, progress);
        if (progress != nullptr && progress->cancel.load()) {
            // Stopped between files: the journal stays Undoing, and the next repair moves the
            // rest back from where they stand.
            report.cancelled = true;
            return report;
        }
        // The history tells how many files the repair put back.
        store.setStatus(id, JournalStatus::Undone, static_cast<uint32_t>(report.undo.restored));
        return report;
    }
    const std::vector<size_t> rings = ringsCutShort(journal, spots);
    if (!rings.empty()) {
        UndoReport rolledBack;
        UndoJournalEntries(journal, workers, rolledBack, &rings);
        report.ringsRolledBack = rolledBack.restored;
        for (const size_t i : rings)
            spots[i].places = 0;  // back under their old names, or left where they stood
    }
    // The history tells how many files the run renamed, as a finished run's does: those now
    // under their new names alone.
    uint32_t renamed = 0;
    for (size_t i = 0; i < journal.entries.size(); ++i) {
        const Aside aside = finishAside(journal, i, spots[i]);
        report.keptAside += aside != Aside::None ? 1 : 0;
        renamed += aside == Aside::WentOn ||
                   (spots[i].places & (kAtNew | kAtOld | kAtTemp | kAtUndoTemp)) == kAtNew;
    }
    const bool undoing = journal.status == JournalStatus::Undoing;
    store.setStatus(id, JournalStatus::Finished, undoing ? journal.renamedCount : renamed);
    return report;
}

}  // namespace qm
