// Undo and repair over real files: a run of up to eight files in a temporary folder, planned as
// a run plans (chains, cycles, a second move onto one target), journaled, then carried out whole
// and undone, or cut short after any step (a kill: a cycle's member may be left aside under its
// temporary name) and repaired, restoring or keeping. The journal is built here from the input,
// so that checksums never stop the fuzzer. Nothing may be lost or doubled: every file's content
// is in the folder exactly once; an undo or a restore puts every file back under its old name.
//
// Input: a control byte (low two bits: 0 undo a finished run, 1 restore, 2 keep; the rest: the
// step the run is cut after), the number of files, then one target byte per file.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/journal_store.h"
#include "engine/repair_run.h"
#include "engine/run_plan.h"
#include "engine/undo_run.h"
#include "platform/rename_no_replace.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

const std::string& baseFolder() {
    static const std::string folder = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base != nullptr && *base ? base : "/tmp") + "/qm-fuzz-undo-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return pattern;
    }();
    return folder;
}

std::string content(size_t i) {
    return "content " + std::to_string(i);
}

// Every regular file of the folder: name → content.
std::map<std::string, std::string> filesIn(const std::string& folder) {
    std::map<std::string, std::string> out;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(item.path(), std::ios::binary);
        out[item.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const int action = data[0] & 3;
    if (action == 3)
        return 0;
    const size_t cutAfter = data[0] >> 2;
    const size_t count = std::min<size_t>(1 + data[1] % 8, size - 2);
    const std::string files = baseFolder() + "/files";
    const std::string state = baseFolder() + "/state/Quillmark/journal";
    std::error_code ignored;
    std::filesystem::remove_all(baseFolder() + "/files", ignored);
    std::filesystem::remove_all(baseFolder() + "/state", ignored);
    std::filesystem::create_directories(files);
    const auto path = [&files](size_t i) { return files + "/f" + std::to_string(i); };

    std::vector<qm::PlannedMove> moves;
    for (size_t i = 0; i < count; ++i) {
        std::ofstream(path(i), std::ios::binary) << content(i);
        const size_t target = data[2 + i] % 10;
        if (target == i)
            continue;
        struct stat info {};
        QM_FUZZ_CHECK(lstat(path(i).c_str(), &info) == 0);
        qm::PlannedMove move;
        move.from = path(i);
        move.to = path(target);
        move.identityKnown = true;
        move.device = static_cast<uint64_t>(info.st_dev);
        move.inode = static_cast<uint64_t>(info.st_ino);
        moves.push_back(std::move(move));
    }
    if (moves.empty())
        return 0;
    const qm::RunPlan plan(std::move(moves));
    std::vector<qm::JournalEntryView> entries;
    for (size_t m = 0; m < plan.moves().size(); ++m) {
        const qm::PlannedMove& move = plan.moves()[m];
        entries.push_back(
            {move.device, move.inode, move.from, move.to, plan.temporaryOf(static_cast<int>(m))});
    }
    std::string id;
    {
        qm::JournalStore writer(state);
        qm::RunJournal header;
        header.timeSeconds = 1;
        header.folder = files;
        QM_FUZZ_CHECK(writer.write(header, entries, id) == qm::JournalError::None);
        // The run, step by step as the executor takes them, cut short after cutAfter steps
        // unless the whole run is undone; the writer goes as a killed process's lock does.
        size_t steps = 0;
        int renamed = 0;
        for (int u = 0; u < plan.unitCount(); ++u) {
            for (const qm::PlanStep& step : plan.unit(u)) {
                if (action != 0 && steps == cutAfter)
                    break;
                const qm::PlannedMove& move = plan.moves()[static_cast<size_t>(step.move)];
                const std::string& temporary = plan.temporaryOf(step.move);
                if (step.kind == qm::StepKind::Refused)
                    break;
                const std::string& from =
                    step.kind == qm::StepKind::FromTemporary ? temporary : move.from;
                const std::string& to =
                    step.kind == qm::StepKind::ToTemporary ? temporary : move.to;
                ++steps;
                if (qm::RenameNoReplace(from, to) != 0)
                    break;
                ++renamed;
            }
        }
        if (action == 0)
            QM_FUZZ_CHECK(
                writer.setStatus(id, qm::JournalStatus::Finished, static_cast<uint32_t>(renamed)) ==
                qm::JournalError::None);
    }

    qm::JournalStore store(state);
    if (action == 0) {
        QM_FUZZ_CHECK(qm::UndoRun(store, id, 1).error == qm::JournalError::None);
    } else {
        const qm::RepairReport report = qm::RepairRun(
            store, id, action == 1 ? qm::RepairChoice::Restore : qm::RepairChoice::Keep, 1);
        QM_FUZZ_CHECK(report.error == qm::JournalError::None);
    }
    const std::map<std::string, std::string> after = filesIn(files);
    std::map<std::string, int> seen;
    for (const auto& [name, text] : after)
        ++seen[text];
    for (size_t i = 0; i < count; ++i) {
        QM_FUZZ_CHECK(seen[content(i)] == 1);
        if (action != 2) {
            const auto found = after.find("f" + std::to_string(i));
            QM_FUZZ_CHECK(found != after.end() && found->second == content(i));
        }
    }
    QM_FUZZ_CHECK(after.size() == count);
    return 0;
}
