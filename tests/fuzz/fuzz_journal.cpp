// Run journals: whatever bytes a journal file holds (truncated, damaged, written by someone
// else), decoding either refuses them or yields a journal that encodes and decodes to itself,
// and the header alone agrees with the whole. A journal built from any paths survives its own
// encoding unchanged, and a changed byte is never read as another valid journal.
//
// Input: one control byte; an even one feeds the rest to the decoder as a file's content, an
// odd one builds a journal whose paths are the rest's NUL-separated fields.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/run_journal.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

bool sameJournal(const qm::RunJournal& a, const qm::RunJournal& b) {
    if (a.timeSeconds != b.timeSeconds || a.timeNanos != b.timeNanos || a.status != b.status ||
        a.renamedCount != b.renamedCount || a.folder != b.folder ||
        a.entries.size() != b.entries.size())
        return false;
    for (size_t i = 0; i < a.entries.size(); ++i) {
        const qm::JournalEntry& x = a.entries[i];
        const qm::JournalEntry& y = b.entries[i];
        if (x.device != y.device || x.inode != y.inode || x.oldPath != y.oldPath ||
            x.newPath != y.newPath || x.tempPath != y.tempPath)
            return false;
    }
    return true;
}

void checkDecoded(std::string_view bytes) {
    qm::RunJournal whole;
    if (qm::DecodeJournal(bytes, whole) != qm::JournalError::None)
        return;
    qm::RunJournal header;
    QM_FUZZ_CHECK(qm::DecodeJournalHeader(bytes, header) == qm::JournalError::None);
    QM_FUZZ_CHECK(header.timeSeconds == whole.timeSeconds && header.status == whole.status &&
                  header.renamedCount == whole.renamedCount && header.folder == whole.folder);
    qm::RunJournal again;
    QM_FUZZ_CHECK(qm::DecodeJournal(qm::EncodeJournal(whole), again) == qm::JournalError::None);
    QM_FUZZ_CHECK(sameJournal(whole, again));
}

void checkBuilt(std::string_view text, uint8_t control) {
    qm::RunJournal journal;
    journal.timeSeconds = static_cast<int64_t>(text.size()) * 1000003;
    journal.timeNanos = control;
    journal.status = static_cast<qm::JournalStatus>(control % 4);
    journal.renamedCount = static_cast<uint32_t>(text.size());
    size_t field = 0;
    while (true) {
        const size_t nul = text.find('\0');
        const std::string_view part = text.substr(0, nul);
        if (field == 0) {
            journal.folder = std::string(part);
        } else {
            qm::JournalEntry& entry = journal.entries.emplace_back();
            entry.oldPath = journal.folder + "/" + std::string(part);
            entry.newPath = entry.oldPath + ".new";
            entry.tempPath = field % 3 == 0 ? entry.oldPath + ".tmp" : std::string();
            entry.device = field;
            entry.inode = part.size() * 31 + field;
        }
        ++field;
        if (nul == std::string_view::npos)
            break;
        text.remove_prefix(nul + 1);
    }
    std::string bytes = qm::EncodeJournal(journal);
    qm::RunJournal decoded;
    // Paths no run writes (relative, with "..", a move out of its folder) are refused.
    if (!qm::JournalPathsSafe(journal)) {
        QM_FUZZ_CHECK(qm::DecodeJournal(bytes, decoded) == qm::JournalError::Damaged);
        return;
    }
    QM_FUZZ_CHECK(qm::DecodeJournal(bytes, decoded) == qm::JournalError::None);
    QM_FUZZ_CHECK(sameJournal(journal, decoded));
    // A flipped byte outside the status block (which is rewritten in place and carries no
    // checksum of the body) is caught by a checksum or a length.
    const size_t at = (static_cast<size_t>(control) * 7919) % bytes.size();
    if (at < qm::kJournalStatusOffset || at >= qm::kJournalStatusOffset + 12) {
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
        QM_FUZZ_CHECK(qm::DecodeJournal(bytes, decoded) != qm::JournalError::None ||
                      sameJournal(journal, decoded));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0)
        checkDecoded(rest);
    else
        checkBuilt(rest, data[0]);
    return 0;
}
