#include "engine/run_plan.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/key_table.h"
#include "platform/file_name_text.h"
#include "platform/text_case.h"

namespace qm {

namespace {

// The lower-case spelling of a name in a folder that ignores case; the name itself where it
// cannot be had.
std::string foldedName(std::string_view name, const CaseMapper& lower) {
    std::wstring wide = FileNameToWide(name);
    lower.apply(wide);
    std::string folded;
    if (!WideToFileName(wide, folded))
        folded.assign(name);
    return folded;
}

// The seed of a folder's names in a hash: consecutive moves nearly always share their folder.
class FolderSeeds {
public:
    uint64_t of(std::string_view folder) {
        if (folder.data() != m_data || folder.size() != m_size) {
            m_data = folder.data();
            m_size = folder.size();
            m_seed = std::hash<std::string_view>{}(folder);
        }
        return m_seed;
    }

private:
    const char* m_data = nullptr;
    size_t m_size = 0;
    uint64_t m_seed = 0;
};

}  // namespace

std::string TemporaryPathBeside(const std::string& path) {
    static std::atomic<uint64_t> counter{0};
    static const uint64_t salt = [] {
        std::random_device device;
        return (static_cast<uint64_t>(device()) << 32) ^ device();
    }();
    const size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    char name[80];
    std::snprintf(name, sizeof name, "%s%016llx-%llu.tmp", kTemporaryNamePrefix,
                  static_cast<unsigned long long>(salt),
                  static_cast<unsigned long long>(counter.fetch_add(1)));
    return folder + name;
}

int RunPlan::stageStartOf(int index) const {
    if (m_stageStarts.empty())
        return 0;
    const auto after =
        std::upper_bound(m_stageStarts.begin(), m_stageStarts.end(), static_cast<uint32_t>(index));
    return static_cast<int>(*(after - 1));
}

std::span<const PlanStep> RunPlan::unit(int index) const {
    const auto i = static_cast<size_t>(index);
    return std::span<const PlanStep>(m_steps).subspan(m_unitStarts[i],
                                                      m_unitStarts[i + 1] - m_unitStarts[i]);
}

const std::string& RunPlan::temporaryOf(int move) const {
    static const std::string none;
    const int index = m_temporaryIndex[static_cast<size_t>(move)];
    return index < 0 ? none : m_temporaries[static_cast<size_t>(index)].second;
}

void RunPlan::fromPath(int index, std::string& out) const {
    const MoveInFolder& m = move(index);
    out.assign(m.folder()).append(m.from());
}

void RunPlan::toPath(int index, std::string& out) const {
    const MoveInFolder& m = move(index);
    out.assign(m.folder()).append(m.to());
}

const PlannedMove* RunPlan::identityChecked(int index) const {
    if (m_moves.empty())
        return nullptr;
    const PlannedMove& planned = m_moves[static_cast<size_t>(index)];
    return planned.checkIdentity ? &planned : nullptr;
}

void RunPlan::build(std::vector<PlannedMove> moves, const TemporaryNamer& namer) {
    m_moves = std::move(moves);
    // Whole paths as names of the folder "": the plan views the moves' own strings, which stay
    // where they are now that the plan holds them.
    m_inFolder.clear();
    m_inFolder.reserve(m_moves.size());
    for (const PlannedMove& planned : m_moves)
        m_inFolder.emplace_back(std::string_view(), planned.from, planned.to,
                                planned.caseInsensitive);
    order(namer);
}

void RunPlan::build(std::vector<MoveInFolder> moves, const TemporaryNamer& namer) {
    m_moves.clear();
    m_inFolder = std::move(moves);
    order(namer);
}

void RunPlan::order(const TemporaryNamer& namer) {
    m_steps.clear();
    m_unitStarts.assign(1, 0);
    m_temporaries.clear();
    const int count = moveCount();
    const auto size = static_cast<size_t>(count);
    m_temporaryIndex.assign(size, -1);
    m_steps.reserve(size + 16);

    // Names in folders that ignore case are compared by their lower-case spelling. Most runs
    // have none: then the lists stay empty.
    const bool anyFolded = std::any_of(m_inFolder.begin(), m_inFolder.end(),
                                       [](const MoveInFolder& m) { return m.caseInsensitive(); });
    std::vector<std::string> foldedFrom(anyFolded ? size : 0);
    std::vector<std::string> foldedTo(anyFolded ? size : 0);
    if (anyFolded) {
        const CaseMapper lower(CaseMapper::Direction::Lower);
        for (size_t i = 0; i < size; ++i) {
            if (!m_inFolder[i].caseInsensitive())
                continue;
            foldedFrom[i] = foldedName(m_inFolder[i].from(), lower);
            foldedTo[i] = foldedName(m_inFolder[i].to(), lower);
        }
    }
    const auto sourceKey = [&](uint32_t i) -> std::string_view {
        return anyFolded && m_inFolder[i].caseInsensitive() ? std::string_view(foldedFrom[i])
                                                            : m_inFolder[i].from();
    };
    const auto targetKey = [&](uint32_t i) -> std::string_view {
        return anyFolded && m_inFolder[i].caseInsensitive() ? std::string_view(foldedTo[i])
                                                            : m_inFolder[i].to();
    };
    // Paths are keyed by folder and name, viewed in the moves: tables sized for every move
    // never grow, so a hash is never asked for again.
    FolderSeeds seeds;
    const auto hashOf = [&](uint32_t i, std::string_view key) {
        return HashBytes(key, seeds.of(m_inFolder[i].folder()));
    };
    const auto noRehash = [](uint32_t) -> uint64_t { return 0; };
    KeyTable sources;
    sources.clear(size);
    for (uint32_t i = 0; i < size; ++i) {
        const std::string_view key = sourceKey(i);
        sources.insert(
            hashOf(i, key), i,
            [&](uint32_t other) {
                return m_inFolder[other].folder() == m_inFolder[i].folder() &&
                       sourceKey(other) == key;
            },
            noRehash);
    }
    // next[i]: the move whose current path move i takes (it must leave first); waiter[j]: the
    // move that takes the path move j leaves. Targets are unique once refusals are made, so
    // each move has at most one waiter.
    std::vector<int> next(size, -1);
    std::vector<int> waiter(size, -1);
    std::vector<char> refused(size, 0);
    KeyTable targets;
    targets.clear(size);
    for (uint32_t i = 0; i < size; ++i) {
        const std::string_view target = targetKey(i);
        const uint64_t hash = hashOf(i, target);
        const auto sameFolder = [&](uint32_t other) {
            return m_inFolder[other].folder() == m_inFolder[i].folder();
        };
        const uint32_t taken = targets.insert(
            hash, i,
            [&](uint32_t other) { return sameFolder(other) && targetKey(other) == target; },
            noRehash);
        if (taken != KeyTable::kNone) {
            refused[i] = 1;
            continue;
        }
        const uint32_t source = sources.find(
            hash, [&](uint32_t other) { return sameFolder(other) && sourceKey(other) == target; });
        if (source != KeyTable::kNone && source != i) {
            next[i] = static_cast<int>(source);
            waiter[source] = static_cast<int>(i);
        }
    }

    std::vector<char> placed(size, 0);
    const auto closeUnit = [this] {
        m_unitStarts.push_back(static_cast<uint32_t>(m_steps.size()));
    };
    // Refused moves and the chains waiting on them; then the chains whose first move goes to
    // a path no move leaves.
    for (int pass = 0; pass < 2; ++pass) {
        for (int head = 0; head < count; ++head) {
            const bool isHead = pass == 0 ? refused[static_cast<size_t>(head)] != 0
                                          : next[static_cast<size_t>(head)] < 0;
            if (!isHead || placed[static_cast<size_t>(head)])
                continue;
            for (int i = head; i >= 0 && !placed[static_cast<size_t>(i)];
                 i = waiter[static_cast<size_t>(i)]) {
                placed[static_cast<size_t>(i)] = 1;
                m_steps.push_back(
                    {i, refused[static_cast<size_t>(i)] ? StepKind::Refused : StepKind::Direct});
            }
            closeUnit();
        }
    }
    // What is left lies on cycles.
    for (int start = 0; start < count; ++start) {
        if (placed[static_cast<size_t>(start)])
            continue;
        m_temporaryIndex[static_cast<size_t>(start)] = static_cast<int>(m_temporaries.size());
        std::string temporary;
        if (namer) {
            temporary = namer(start);
        } else {
            fromPath(start, temporary);
            temporary = TemporaryPathBeside(temporary);
        }
        m_temporaries.emplace_back(start, std::move(temporary));
        placed[static_cast<size_t>(start)] = 1;
        m_steps.push_back({start, StepKind::ToTemporary});
        for (int i = waiter[static_cast<size_t>(start)]; i != start;
             i = waiter[static_cast<size_t>(i)]) {
            placed[static_cast<size_t>(i)] = 1;
            m_steps.push_back({i, StepKind::Direct});
        }
        m_steps.push_back({start, StepKind::FromTemporary});
        closeUnit();
    }
    stageNestedMoves();
}

void RunPlan::stageNestedMoves() {
    m_stageStarts.clear();
    // A move's source as the folder it lies in (no trailing separator) and its name; the
    // moves of one unit share their folder.
    const auto split = [this](int index) {
        const MoveInFolder& m = move(index);
        if (!m.folder().empty())
            return std::pair{m.folder().substr(0, m.folder().size() - 1), m.from()};
        const size_t slash = m.from().rfind('/');
        if (slash == std::string_view::npos)
            return std::pair{std::string_view(), m.from()};
        return std::pair{m.from().substr(0, slash), m.from().substr(slash + 1)};
    };
    // Every folder some move lies in, and each of its ancestors as (its folder, its name): a
    // move whose source is among those renames a folder other moves lie in. Consecutive moves
    // nearly always share their folder, so few are looked at.
    std::unordered_set<std::string_view> folders;
    std::string_view last;
    bool any = false;
    for (int i = 0; i < moveCount(); ++i) {
        const std::string_view folder = split(i).first;
        if (any && folder.data() == last.data() && folder.size() == last.size())
            continue;
        any = true;
        last = folder;
        folders.insert(folder);
    }
    std::unordered_map<std::string_view, std::unordered_set<std::string_view>> ancestors;
    for (const std::string_view folder : folders) {
        for (size_t slash = folder.find('/'); slash != std::string_view::npos;) {
            const size_t next = folder.find('/', slash + 1);
            const size_t end = next == std::string_view::npos ? folder.size() : next;
            ancestors[folder.substr(0, slash)].insert(folder.substr(slash + 1, end - slash - 1));
            slash = next;
        }
    }
    bool nested = false;
    for (int i = 0; i < moveCount() && !nested; ++i) {
        const auto [folder, name] = split(i);
        const auto found = ancestors.find(folder);
        nested = found != ancestors.end() && found->second.count(name) != 0;
    }
    if (!nested)
        return;
    // Deepest first; units of one depth keep their order.
    const int units = unitCount();
    std::vector<int> depth(static_cast<size_t>(units));
    std::vector<int> order(static_cast<size_t>(units));
    for (int u = 0; u < units; ++u) {
        const std::string_view folder = split(unit(u).front().move).first;
        depth[static_cast<size_t>(u)] =
            static_cast<int>(std::count(folder.begin(), folder.end(), '/'));
        order[static_cast<size_t>(u)] = u;
    }
    std::stable_sort(order.begin(), order.end(), [&depth](int a, int b) {
        return depth[static_cast<size_t>(a)] > depth[static_cast<size_t>(b)];
    });
    std::vector<PlanStep> steps;
    steps.reserve(m_steps.size());
    std::vector<uint32_t> starts{0};
    for (size_t k = 0; k < order.size(); ++k) {
        const int u = order[k];
        if (k == 0 || depth[static_cast<size_t>(u)] != depth[static_cast<size_t>(order[k - 1])])
            m_stageStarts.push_back(static_cast<uint32_t>(k));
        const std::span<const PlanStep> part = unit(u);
        steps.insert(steps.end(), part.begin(), part.end());
        starts.push_back(static_cast<uint32_t>(steps.size()));
    }
    m_steps.swap(steps);
    m_unitStarts.swap(starts);
}

}  // namespace qm
