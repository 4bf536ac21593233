// The journal folder: whatever a file in it holds, and whoever could write it, listing, reading,
// naming its temporary files and setting it aside neither crash nor block, a file others may
// write is always refused, and what is read agrees with the listing.
//
// Input: one control byte (bit 0: the file is writable by its group; bit 1: a second, valid
// journal beside it), then the file's bytes.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/journal_store.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// One private folder for the whole run, emptied before each input.
const std::string& storeFolder() {
    static const std::string folder = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base != nullptr && *base ? base : "/tmp") + "/qm-fuzz-store-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return pattern + "/Quillmark/journal";
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::string& folder = storeFolder();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    qm::JournalStore store(folder);
    QM_FUZZ_CHECK(store.open() == qm::JournalError::None);
    const bool groupWritable = (data[0] & 1) != 0;
    if ((data[0] & 2) != 0) {
        qm::RunJournal good;
        good.timeSeconds = 1;
        good.status = qm::JournalStatus::Finished;
        good.entries = {{1, 2, "/f/a", "/f/b", ""}};
        std::string id;
        QM_FUZZ_CHECK(store.write(good, id) == qm::JournalError::None);
    }
    const std::string id = "29990101-000000-000000000-00000-00.qmj";
    {
        std::ofstream(folder + "/" + id, std::ios::binary)
            .write(reinterpret_cast<const char*>(data) + 1, static_cast<std::streamsize>(size - 1));
    }
    chmod((folder + "/" + id).c_str(), groupWritable ? 0620 : 0600);

    const std::vector<qm::JournalInfo> listed = store.list();
    QM_FUZZ_CHECK(!listed.empty() && listed.front().id == id);
    const qm::JournalInfo& info = listed.front();
    QM_FUZZ_CHECK(!info.running);
    if (groupWritable)
        QM_FUZZ_CHECK(info.error == qm::JournalError::Unsafe);
    qm::RunJournal read;
    const qm::JournalError error = store.read(id, read);
    if (groupWritable)
        QM_FUZZ_CHECK(error == qm::JournalError::Unsafe);
    if (error == qm::JournalError::None) {
        // A journal read whole has a header the listing read the same way.
        QM_FUZZ_CHECK(info.error == qm::JournalError::None);
        QM_FUZZ_CHECK(info.header.timeSeconds == read.timeSeconds &&
                      info.header.status == read.status && info.header.folder == read.folder);
    }
    for (const std::string& name : store.temporaryNames(id))
        QM_FUZZ_CHECK(name.rfind(".quillmark-", 0) == 0 && name.find('/') == std::string::npos);
    if (info.error != qm::JournalError::None) {
        QM_FUZZ_CHECK(store.setAside(id, info.error));
        for (const qm::JournalInfo& left : store.list())
            QM_FUZZ_CHECK(left.id != id);
    }
    return 0;
}
