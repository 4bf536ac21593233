#pragma once

#include <dirent.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/journal_store.h"
#include "engine/journaled_run.h"
#include "platform/file_identity.h"
#include "tests/platform/temp_folder.h"

namespace qm::test {

// The names and contents of a folder's entries (without "." and "..").
inline std::map<std::string, std::string> FolderContents(const std::string& folder) {
    std::map<std::string, std::string> out;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return out;
    while (const dirent* item = readdir(dir)) {
        const std::string name = item->d_name;
        if (name != "." && name != "..")
            out[name] = ReadContent(folder + "/" + name);
    }
    closedir(dir);
    return out;
}

// The journal entry a run would record for moving the file at from (which must exist) to to,
// through temp (empty: none).
inline JournalEntry EntryOf(const std::string& from, const std::string& to,
                            const std::string& temp = {}) {
    JournalEntry entry;
    FileIdentity now;
    EXPECT_TRUE(ReadFileIdentity(from, now, true)) << from;
    SetJournalIdentity(entry, now, !InodeNumbersStable(from.substr(0, from.rfind('/') + 1)));
    entry.oldPath = from;
    entry.newPath = to;
    entry.tempPath = temp;
    return entry;
}

// Writes a Running journal of entries to store, as a run about to start does; returns its id.
// timeShift moves the run's time (seconds).
inline std::string WriteRunningJournal(JournalStore& store, std::vector<JournalEntry> entries,
                                       int64_t timeShift = 0) {
    RunJournal journal;
    journal.entries = std::move(entries);
    StampRunJournal(journal);
    journal.timeSeconds += timeShift;
    std::string id;
    EXPECT_EQ(store.write(journal, id), JournalError::None);
    return id;
}

// A folder of files to rename and a journal store of its own, beside it.
class JournalFixture : public ::testing::Test {
public:
    // The folder the renamed files live in.
    std::string files() const { return m_temp.path() + "/files"; }
    std::string path(const std::string& name) const { return files() + "/" + name; }

    // Creates each file holding its own name.
    void createFiles(const std::vector<std::string>& names) {
        for (const std::string& name : names)
            m_temp.file("files/" + name, name);
    }

    // A journaled run of (old name, new name) pairs in the files folder.
    JournaledRunResult run(const std::vector<std::pair<std::string, std::string>>& names,
                           int workers = 2) {
        std::vector<std::pair<std::string, std::string>> renames;
        for (const auto& [from, to] : names)
            renames.emplace_back(path(from), path(to));
        return RunJournaledRenames(m_store, renames, workers);
    }

    TempFolder m_temp;
    JournalStore m_store{m_temp.path() + "/state/Quillmark/journal"};
};

}  // namespace qm::test
