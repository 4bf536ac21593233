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
// beside its list and plan, so they are kept packed and read back in order: per source its
// move (as the step from the one before), then the fields its identity bits say the journal
// records, as varints; a birth time as its distance from the modification time, mostly 0.
// Some 20 bytes a source where a SourceId takes 64.
class SourceIds {
public:
    // The sources read by one thread, of moves in increasing order.
    struct Part {
        std::string bytes;
        size_t count = 0;
        uint32_t lastMove = 0;

        void add(uint32_t move, const SourceId& id) {
            putVarint(bytes, move - lastMove);
            lastMove = move;
            ++count;
            bytes.push_back(static_cast<char>(id.identity));
            putVarint(bytes, id.device);
            putVarint(bytes, id.inode);
            uint64_t seconds = 0;  // what the birth time is told from
            uint64_t nanos = 0;
            if ((id.identity & kIdentitySizeTime) != 0) {
                putVarint(bytes, id.size);
                putVarint(bytes, zigzag(id.mtimeSeconds));
                putVarint(bytes, id.mtimeNanos);
                seconds = static_cast<uint64_t>(id.mtimeSeconds);
                nanos = id.mtimeNanos;
            }
            if ((id.identity & kIdentityBirth) != 0) {
                putVarint(
                    bytes,
                    zigzag(static_cast<int64_t>(static_cast<uint64_t>(id.birthSeconds) - seconds)));
                putVarint(bytes, zigzag(static_cast<int64_t>(id.birthNanos - nanos)));
            }
            if ((id.identity & kIdentityGeneration) != 0)
                putVarint(bytes, id.generation);
            if ((id.identity & kIdentityUnstableInode) != 0)
                putVarint(bytes, id.mountId);
        }
    };

    explicit SourceIds(size_t parts) : m_parts(parts) {}
    Part& part(size_t index) { return m_parts[index]; }
    size_t size() const {
        size_t count = 0;
        for (const Part& part : m_parts)
            count += part.count;
        return count;
    }

    // Reads the sources back in order: at(k) is cheap for k one past the last one asked.
    class Reader {
    public:
        explicit Reader(const SourceIds& ids) : m_ids(ids) {}
        void at(size_t k, uint32_t& move, SourceId& id) {
            if (k < m_next) {
                m_part = 0;
                m_at = 0;
                m_move = 0;
                m_next = 0;
            }
            do
                next(move, id);
            while (m_next <= k);
        }

    private:
        void next(uint32_t& move, SourceId& id) {
            while (m_at == m_ids.m_parts[m_part].bytes.size()) {
                ++m_part;
                m_at = 0;
                m_move = 0;
            }
            const char* at = m_ids.m_parts[m_part].bytes.data() + m_at;
            const char* const start = at;
            m_move += static_cast<uint32_t>(takeVarint(at));
            move = m_move;
            id = SourceId();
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
                id.birthSeconds =
                    static_cast<int64_t>(static_cast<uint64_t>(id.mtimeSeconds) +
                                         static_cast<uint64_t>(unzigzag(takeVarint(at))));
                id.birthNanos = static_cast<uint32_t>(id.mtimeNanos + unzigzag(takeVarint(at)));
            }
            if ((id.identity & kIdentityGeneration) != 0)
                id.generation = static_cast<uint32_t>(takeVarint(at));
            if ((id.identity & kIdentityUnstableInode) != 0)
                id.mountId = takeVarint(at);
            m_at += static_cast<size_t>(at - start);
            ++m_next;
        }

        const SourceIds& m_ids;
        size_t m_part = 0;
        size_t m_at = 0;  // in the part's bytes
        uint32_t m_move = 0;
        size_t m_next = 0;  // the index of the source next() reads
    };

private:
    std::vector<Part> m_parts;
};

// One statx per source of moves [begin, end) that go somewhere (and, where the file system
// gives no birth time, its generation).
void readSourceIds(const RunPlan& plan, size_t begin, size_t end, SourceIds::Part& part) {
    StableInodes stable;
    std::string path;
    for (size_t i = begin; i < end; ++i) {
        const MoveInFolder& move = plan.move(static_cast<int>(i));
        if (move.from() == move.to())
            continue;
        plan.fromPath(static_cast<int>(i), path);
        FileIdentity now;
        if (ReadFileIdentity(path, now, true)) {
            SourceId id;
            id.set(now, !stable.of(path));
            part.add(static_cast<uint32_t>(i), id);
        }
    }
}

// The ids of the moves that go somewhere, read on up to HardwareConcurrency threads for a
// large run (each fills its own part).
SourceIds readAllSourceIds(const RunPlan& plan) {
    const auto count = static_cast<size_t>(plan.moveCount());
    constexpr size_t kPerThread = 8192;
    const size_t threads =
        std::clamp<size_t>(count / kPerThread, 1, static_cast<size_t>(HardwareConcurrency()));
    const size_t share = (count + threads - 1) / threads;
    SourceIds ids(threads);
    RunInParts(static_cast<int>(threads), [&plan, &ids, count, share](int part) {
        const size_t begin = std::min(count, static_cast<size_t>(part) * share);
        readSourceIds(plan, begin, std::min(count, begin + share),
                      ids.part(static_cast<size_t>(part)));
    });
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
    SourceIds::Reader reader(ids);
    std::vector<JournalEntryView> entries;
    for (size_t k = 0; k < ids.size(); ++k) {
        uint32_t move = 0;
        SourceId id;
        reader.at(k, move, id);
        const int i = static_cast<int>(move);
        entries.push_back(viewOf(id, plan.move(i), plan.temporaryOf(i)));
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
    SourceIds::Reader reader(ids);
    uint32_t move = 0;
    SourceId id;
    reader.at(0, move, id);
    RunJournal header;
    std::string first;
    plan.fromPath(static_cast<int>(move), first);
    StampRunJournal(header, first);
    m_lastError = m_store.write(
        header, ids.size(),
        [&](size_t k) {
            reader.at(k, move, id);
            const int i = static_cast<int>(move);
            return viewOf(id, plan.move(i), plan.temporaryOf(i));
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
