#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/journal_store.h"
#include "engine/journaled_run.h"
#include "platform/file_identity.h"
#include "tests/platform/temp_folder.h"

namespace qm::test {

// Writes content to a new file at path.
inline void WriteFile(const std::string& path, const std::string& content) {
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr) << path;
    std::fputs(content.c_str(), out);
    std::fclose(out);
}

// Runs the renames with their journal in a child held after its killAfter-th rename and killed
// there with SIGKILL: the moment a crash or a power loss would cut the run.
inline void RunKilledAfter(const std::string& storeFolder,
                           const std::vector<std::pair<std::string, std::string>>& renames,
                           int killAfter) {
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(report[0]);
        JournalStore store(storeFolder);
        int done = 0;
        RunJournaledRenames(store, renames, 1, [&] {
            const char tick = 1;
            (void)!write(report[1], &tick, 1);
            if (++done == killAfter) {
                for (;;)
                    pause();  // held here until the kill
            }
        });
        _exit(0);
    }
    close(report[1]);
    char tick = 0;
    for (int seen = 0; seen < killAfter; ++seen)
        ASSERT_EQ(read(report[0], &tick, 1), 1) << "the run ended after " << seen << " renames";
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(report[0]);
}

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
