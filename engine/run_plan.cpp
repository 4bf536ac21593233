#include "engine/run_plan.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/path_index.h"
#include "platform/file_name_text.h"
#include "platform/text_case.h"

namespace qm {

namespace {

// The key under which a path is compared with other paths: the bytes, or for a folder that
// ignores case the lower-case spelling (kept in store, which must not move while in use).
std::string_view keyOf(const std::string& path, bool caseInsensitive, const CaseMapper& lower,
                       std::string& store) {
    if (!caseInsensitive)
        return path;
    std::wstring wide = FileNameToWide(path);
    lower.apply(wide);
    if (!WideToFileName(wide, store))
        return path;
    return store;
}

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

void RunPlan::build(std::vector<PlannedMove> moves, const TemporaryNamer& namer) {
    m_moves = std::move(moves);
    m_steps.clear();
    m_unitStarts.assign(1, 0);
    m_temporaries.clear();
    const int count = static_cast<int>(m_moves.size());
    m_temporaryIndex.assign(m_moves.size(), -1);
    m_steps.reserve(m_moves.size() + 16);

    const CaseMapper lower(CaseMapper::Direction::Lower);
    // Folded keys of case-insensitive folders live here; a list never reallocates after sizing.
    // Most runs have none: then the lists stay empty.
    const bool anyFolded = std::any_of(m_moves.begin(), m_moves.end(), [](const PlannedMove& move) {
        return move.caseInsensitive;
    });
    std::vector<std::string> foldedFrom(anyFolded ? m_moves.size() : 0);
    std::vector<std::string> foldedTo(anyFolded ? m_moves.size() : 0);
    const auto key = [&](const std::string& path, bool caseInsensitive,
                         std::vector<std::string>& folded, int i) {
        return caseInsensitive ? keyOf(path, true, lower, folded[static_cast<size_t>(i)])
                               : std::string_view(path);
    };
    PathIndex sources(m_moves.size());
    for (int i = 0; i < count; ++i) {
        const PlannedMove& move = m_moves[static_cast<size_t>(i)];
        sources.insert(key(move.from, move.caseInsensitive, foldedFrom, i), i);
    }
    // next[i]: the move whose current path move i takes (it must leave first); waiter[j]: the
    // move that takes the path move j leaves. Targets are unique once refusals are made, so
    // each move has at most one waiter.
    std::vector<int> next(m_moves.size(), -1);
    std::vector<int> waiter(m_moves.size(), -1);
    std::vector<char> refused(m_moves.size(), 0);
    PathIndex targets(m_moves.size());
    for (int i = 0; i < count; ++i) {
        const PlannedMove& move = m_moves[static_cast<size_t>(i)];
        const std::string_view target = key(move.to, move.caseInsensitive, foldedTo, i);
        if (targets.insert(target, i) >= 0) {
            refused[static_cast<size_t>(i)] = 1;
            continue;
        }
        const int source = sources.at(target);
        if (source >= 0 && source != i) {
            next[static_cast<size_t>(i)] = source;
            waiter[static_cast<size_t>(source)] = i;
        }
    }

    std::vector<char> placed(m_moves.size(), 0);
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
        const std::string& from = m_moves[static_cast<size_t>(start)].from;
        m_temporaryIndex[static_cast<size_t>(start)] = static_cast<int>(m_temporaries.size());
        m_temporaries.emplace_back(start, namer ? namer(start) : TemporaryPathBeside(from));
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
}

}  // namespace qm
