#include "engine/journaled_run.h"

#include <utility>

#include <sys/stat.h>
#include <time.h>

#include <algorithm>

#include "engine/plan_executor.h"
#include "platform/file_identity.h"
#include "platform/folder_listing.h"
#include "platform/threads.h"

namespace qm {

void StampRunJournal(RunJournal& journal) {
    StampRunJournal(journal, journal.entries.empty()
                                 ? std::string_view()
                                 : std::string_view(journal.entries.front().oldPath));
}

void StampRunJournal(RunJournal& journal, std::string_view firstOldPath) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    journal.timeSeconds = now.tv_sec;
    journal.timeNanos = static_cast<uint32_t>(now.tv_nsec);
    journal.status = JournalStatus::Running;
    journal.renamedCount = 0;
    journal.folder.clear();
    const size_t slash = firstOldPath.rfind('/');
    if (slash != std::string_view::npos)
        journal.folder = firstOldPath.substr(0, slash == 0 ? 1 : slash);
}

namespace {

// What a journal records of a move's source beyond its paths.
struct SourceId {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    uint64_t mountId = 0;
    int64_t mtimeSeconds = 0;
    int64_t birthSeconds = 0;
    uint32_t mtimeNanos = 0;
    uint32_t birthNanos = 0;
    uint32_t generation = 0;
    uint8_t identity = 0;
    bool found = false;

    void set(const FileIdentity& now, bool unstable) {
        JournalEntry entry;  // its paths stay empty
        SetJournalIdentity(entry, now, unstable);
        device = entry.device;
        inode = entry.inode;
        size = entry.size;
        mountId = entry.mountId;
        mtimeSeconds = entry.mtimeSeconds;
        birthSeconds = entry.birthSeconds;
        mtimeNanos = entry.mtimeNanos;
        birthNanos = entry.birthNanos;
        generation = entry.generation;
        identity = entry.identity;
        found = true;
    }
};

// Whether inode numbers are stable in the folder of path, asked once per run of moves from
// one folder (they mostly follow each other).
class StableInodes {
public:
    bool of(const std::string& path) {
        const size_t slash = path.rfind('/');
        const std::string_view folder =
            std::string_view(path).substr(0, slash == std::string::npos ? 0 : slash + 1);
        if (!m_asked || folder != m_folder) {
            m_folder.assign(folder);
            m_stable = InodeNumbersStable(m_folder.empty() ? std::string(".") : m_folder);
            m_asked = true;
        }
        return m_stable;
    }

private:
    std::string m_folder;
    bool m_asked = false;
    bool m_stable = true;
};

void putVarint(std::string& out, uint64_t value) {
    for (; value >= 0x80; value >>= 7)
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
    out.push_back(static_cast<char>(value));
}

uint64_t takeVarint(const char*& at) {
    uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
        const auto b = static_cast<unsigned char>(*at++);
        value |= static_cast<uint64_t>(b & 0x7F) << shift;
        if ((b & 0x80) == 0)
            return value;
    }
}

uint64_t zigzag(int64_t value) {
    return (static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63);
}

int64_t unzigzag(uint64_t value) {
    return static_cast<int64_t>(value >> 1) ^ -static_cast<int64_t>(value & 1);
}

// The sources of a run's moves as read before its journal is written. A large run holds them
// beside its list and plan, so each is kept packed (its fields as varints, only those its
// identity bits say the journal records: some 20 bytes where a SourceId takes 64).
class SourceIds {
public:
    // The moves whose source was read, in the plan's order.
    size_t size() const {
        return m_parts.empty() ? 0 : m_starts.back() + m_parts.back().moves.size();
    }
    uint32_t moveOf(size_t k) const {
        const Part& part = partOf(k);
        return part.moves[k - m_starts[static_cast<size_t>(&part - m_parts.data())]];
    }
    SourceId idOf(size_t k) const {
        const Part& part = partOf(k);
        const char* at =
            part.bytes.data() + part.at[k - m_starts[static_cast<size_t>(&part - m_parts.data())]];
        SourceId id;
        id.found = true;
        id.identity = static_cast<uint8_t>(*at++);
        id.device = takeVarint(at);
        id.inode = takeVarint(at);
        if ((id.identity & kIdentitySizeTime) != 0) {
            id.size = takeVarint(at);
            id.mtimeSeconds = unzigzag(takeVarint(at));
            id.mtimeNanos = static_cast<uint32_t>(takeVarint(at));
        }
        if ((id.identity & kIdentityBirth) != 0) {
            id.birthSeconds = unzigzag(takeVarint(at));
            id.birthNanos = static_cast<uint32_t>(takeVarint(at));
        }
        if ((id.identity & kIdentityGeneration) != 0)
            id.generation = static_cast<uint32_t>(takeVarint(at));
        if ((id.identity & kIdentityUnstableInode) != 0)
            id.mountId = takeVarint(at);
        return id;
    }

    // The sources of moves which[begin, end) go to part (one per thread).
    struct Part {
        std::vector<uint32_t> moves;
        std::vector<uint32_t> at;  // where each move's record starts in bytes
        std::string bytes;

        void add(uint32_t move, const SourceId& id) {
            moves.push_back(move);
            at.push_back(static_cast<uint32_t>(bytes.size()));
            bytes.push_back(static_cast<char>(id.identity));
            putVarint(bytes, id.device);
            putVarint(bytes, id.inode);
            if ((id.identity & kIdentitySizeTime) != 0) {
                putVarint(bytes, id.size);
                putVarint(bytes, zigzag(id.mtimeSeconds));
                putVarint(bytes, id.mtimeNanos);
            }
            if ((id.identity & kIdentityBirth) != 0) {
                putVarint(bytes, zigzag(id.birthSeconds));
                putVarint(bytes, id.birthNanos);
            }
            if ((id.identity & kIdentityGeneration) != 0)
                putVarint(bytes, id.generation);
            if ((id.identity & kIdentityUnstableInode) != 0)
                putVarint(bytes, id.mountId);
        }
    };
    explicit SourceIds(size_t parts) : m_parts(parts) {}
    Part& part(size_t index) { return m_parts[index]; }
    // After every part is filled.
    void seal() {
        m_starts.assign(m_parts.size(), 0);
        for (size_t p = 1; p < m_parts.size(); ++p)
            m_starts[p] = m_starts[p - 1] + m_parts[p - 1].moves.size();
    }

private:
    const Part& partOf(size_t k) const {
        size_t p = m_parts.size() - 1;
        while (m_starts[p] > k)
            --p;
        return m_parts[p];
    }

    std::vector<Part> m_parts;
    std::vector<size_t> m_starts;
};

// One statx per source (and, where the file system gives no birth time, its generation).
void readSourceIds(const RunPlan& plan, const std::vector<uint32_t>& which, size_t begin,
                   size_t end, SourceIds::Part& part) {
    StableInodes stable;
    std::string path;
    for (size_t k = begin; k < end; ++k) {
        const uint32_t i = which[k];
        plan.fromPath(static_cast<int>(i), path);
        FileIdentity now;
        if (ReadFileIdentity(path, now, true)) {
            SourceId id;
            id.set(now, !stable.of(path));
            part.add(i, id);
        }
    }
}

// The ids of the moves that go somewhere, read on up to HardwareConcurrency threads for a
// large run (each fills its own part).
SourceIds readAllSourceIds(const RunPlan& plan) {
    const auto count = static_cast<size_t>(plan.moveCount());
    std::vector<uint32_t> rest;
    rest.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const MoveInFolder& move = plan.move(static_cast<int>(i));
        if (move.from() != move.to())
            rest.push_back(i);
    }
    constexpr size_t kPerThread = 8192;
    const size_t threads =
        std::clamp<size_t>(rest.size() / kPerThread, 1, static_cast<size_t>(HardwareConcurrency()));
    const size_t share = (rest.size() + threads - 1) / threads;
    SourceIds ids(threads);
    RunInParts(static_cast<int>(threads), [&plan, &ids, &rest, share](int part) {
        const size_t begin = std::min(rest.size(), static_cast<size_t>(part) * share);
        readSourceIds(plan, rest, begin, std::min(rest.size(), begin + share),
                      ids.part(static_cast<size_t>(part)));
    });
    ids.seal();
    return ids;
}

JournalEntryView viewOf(const SourceId& id, const MoveInFolder& move, std::string_view temporary) {
    JournalEntryView view{id.device,     id.inode,        move.from(),   move.to(),
                          temporary,     id.identity,     id.size,       id.mtimeSeconds,
                          id.mtimeNanos, id.birthSeconds, id.birthNanos, id.generation,
                          id.mountId};
    view.folder = move.folder();
    return view;
}

}  // namespace

std::vector<JournalEntryView> JournalEntriesOf(const RunPlan& plan) {
    // Every source is read once more here, even where the conflict check's listing gave its
    // inode: the journal needs what tells the file from a later one under the same number.
    const SourceIds ids = readAllSourceIds(plan);
    std::vector<JournalEntryView> entries;
    for (size_t k = 0; k < ids.size(); ++k) {
        const int move = static_cast<int>(ids.moveOf(k));
        entries.push_back(viewOf(ids.idOf(k), plan.move(move), plan.temporaryOf(move)));
    }
    return entries;
}

std::function<bool(const RunPlan&)> JournalHookOf(RunJournalWriter* writer) {
    return [writer](const RunPlan& plan) {
        if (writer != nullptr)
            writer->BeforeFirstRename(plan);
        return true;
    };
}

void RunJournalWriter::BeforeFirstRename(const std::vector<JournalEntryView>& planned) {
    m_id.clear();
    if (planned.empty()) {
        m_lastError = JournalError::None;
        return;
    }
    RunJournal header;
    StampRunJournal(header, planned.front().oldPath);
    m_lastError = m_store.write(header, planned, m_id);
}

void RunJournalWriter::BeforeFirstRename(const RunPlan& plan) {
    m_id.clear();
    m_lastError = JournalError::None;
    // Encoded straight from the plan's views: no entry is held beside the journal's bytes.
    const SourceIds ids = readAllSourceIds(plan);
    if (ids.size() == 0)
        return;
    RunJournal header;
    std::string first;
    plan.fromPath(static_cast<int>(ids.moveOf(0)), first);
    StampRunJournal(header, first);
    m_lastError = m_store.write(
        header, ids.size(),
        [&](size_t k) {
            const int move = static_cast<int>(ids.moveOf(k));
            return viewOf(ids.idOf(k), plan.move(move), plan.temporaryOf(move));
        },
        m_id);
}

void RunJournalWriter::RunFinished(int renamed) {
    if (m_id.empty())
        return;
    m_lastError = m_store.setStatus(m_id, JournalStatus::Finished, static_cast<uint32_t>(renamed));
    m_lastId = std::exchange(m_id, std::string());
}

namespace {

// Calls afterEach after every rename, a cycle's step aside included.
class CallAfterEach : public IMoveObserver {
public:
    explicit CallAfterEach(const std::function<void()>& afterEach) : m_afterEach(afterEach) {}
    void onMoveDone(int, const MoveOutcome&) override {}
    void onRenamed(int) override {
        if (m_afterEach)
            m_afterEach();
    }

private:
    const std::function<void()>& m_afterEach;
};

}  // namespace

JournaledRunResult RunJournaledRenames(
    JournalStore& store, const std::vector<std::pair<std::string, std::string>>& renames,
    int workers, const std::function<void()>& afterEach) {
    JournaledRunResult result;
    result.outcomes.assign(renames.size(), MoveOutcome{MoveStatus::NotSameFile, 0});
    // Only sources that exist take part; their positions in renames are kept.
    std::vector<size_t> positions;
    std::vector<PlannedMove> moves;
    std::vector<SourceId> ids;
    StableInodes stable;
    for (size_t i = 0; i < renames.size(); ++i) {
        FileIdentity now;
        if (!ReadFileIdentity(renames[i].first, now, true))
            continue;
        positions.push_back(i);
        PlannedMove move;
        move.from = renames[i].first;
        move.to = renames[i].second;
        move.checkIdentity = true;
        move.identityKnown = true;
        move.device = now.device;
        move.inode = now.inode;
        moves.push_back(std::move(move));
        ids.emplace_back().set(now, !stable.of(renames[i].first));
    }
    const RunPlan plan(std::move(moves));
    std::vector<JournalEntryView> entries;
    entries.reserve(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        const int move = static_cast<int>(i);
        entries.push_back(viewOf(ids[i], plan.move(move), plan.temporaryOf(move)));
    }
    RunJournal header;
    StampRunJournal(header, entries.empty() ? std::string_view() : entries.front().oldPath);
    result.error = store.write(header, entries, result.id);
    if (result.error != JournalError::None)
        return result;

    PlanExecutor executor(plan);
    CallAfterEach observer(afterEach);
    executor.runAll(std::max(1, workers), &observer);
    for (size_t i = 0; i < positions.size(); ++i) {
        result.outcomes[positions[i]] = executor.outcome(static_cast<int>(i));
        if (result.outcomes[positions[i]].status == MoveStatus::Moved)
            ++result.renamed;
    }
    store.setStatus(result.id, JournalStatus::Finished, static_cast<uint32_t>(result.renamed));
    return result;
}

}  // namespace qm
