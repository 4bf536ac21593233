// The fast paths of the conflict check: keys that meet in a hash, and a large list checked on
// two threads, each against the plain answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/conflict_check.h"
#include "engine/key_table.h"
#include "engine/target_path.h"
#include "platform/file_name_text.h"
#include "tests/platform/temp_folder.h"

namespace qm {
namespace {

TEST(KeyTable, KeysThatShareAHashStayApartAndTheTableGrows) {
    // Forty keys under one hash, in a table cleared for one: every look-up walks past the
    // others, and the table grows twice on the way.
    std::vector<std::wstring> keys;
    for (int i = 0; i < 40; ++i)
        keys.push_back(L"key" + std::to_wstring(i));
    const uint64_t hash = 0x1234567800000042ull;
    KeyTable table;
    table.clear(1);
    const auto hashOf = [&](uint32_t) { return hash; };
    for (uint32_t i = 0; i < keys.size(); ++i) {
        const auto same = [&](uint32_t other) { return keys[other] == keys[i]; };
        EXPECT_EQ(table.insert(hash, i, same, hashOf), KeyTable::kNone) << i;
    }
    for (uint32_t i = 0; i < keys.size(); ++i) {
        const auto same = [&](uint32_t other) { return keys[other] == keys[i]; };
        EXPECT_EQ(table.find(hash, same), i);
        EXPECT_EQ(table.insert(hash, 99, same, hashOf), i) << "a key stored already";
    }
    const std::wstring absent = L"absent";
    EXPECT_EQ(table.find(hash, [&](uint32_t other) { return keys[other] == absent; }),
              KeyTable::kNone);
}

// The states the check documents, found the plain way: maps of names, and "waits for a
// file that stays" followed until nothing changes.
std::vector<EntryState> PlainStates(const FileListData& data, const std::set<std::string>& onDisk) {
    const size_t count = data.entries.size();
    std::vector<EntryState> states(count);
    std::vector<std::string> targets(count);
    std::map<std::string, int> targetCount;
    std::map<std::string, size_t> sources;
    for (size_t i = 0; i < count; ++i) {
        const FileEntry& e = data.entries[i];
        states[i] = BuildTargetName(NamesOf(data, e), FileSystemKind(), targets[i]);
        targets[i].insert(0, data.folderPathOf(e));
        if (states[i] == EntryState::Pending)
            ++targetCount[targets[i]];
        sources[data.pathOf(e)] = i;
    }
    for (size_t i = 0; i < count; ++i) {
        if (states[i] == EntryState::Pending && targetCount[targets[i]] > 1)
            states[i] = EntryState::ConflictDuplicate;
    }
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t i = 0; i < count; ++i) {
            if (states[i] != EntryState::Pending)
                continue;
            const auto holder = sources.find(targets[i]);
            const bool blocked = holder != sources.end()
                                     ? states[holder->second] != EntryState::Pending
                                     : onDisk.count(targets[i]) > 0;
            if (blocked) {
                states[i] = EntryState::ConflictExists;
                changed = true;
            }
        }
    }
    return states;
}

TEST(ConflictCheck, ALargeListGetsThePlainStatesOnOneThreadOrTwo) {
    // Two folders of listed files and outsiders; new names drawn from the listed names
    // (chains, swaps, cycles), the outsiders, fresh names that collide now and then, the
    // file's own name, and names the file system refuses.
    test::TempFolder temp;
    const int files = 3000;
    std::mt19937 random(20261214);
    FileListData entries;
    std::set<std::string> onDisk;
    const auto name = [](char letter, int number) {
        return std::string(1, letter) + std::to_string(number) + ".txt";
    };
    for (int i = 0; i < files; ++i) {
        const std::string folder = i % 3 == 0 ? "one/" : "two/";
        entries.appendPath(temp.file(folder + name('f', i)));
        if (i % 10 == 0)
            onDisk.insert(temp.file(folder + name('g', i)));
    }
    for (size_t i = 0; i < entries.entries.size(); ++i) {
        const int pick = static_cast<int>(random() % 100);
        const int number = static_cast<int>(random() % files);
        std::string newExt = ".txt";
        std::string newName;
        if (pick < 45) {
            newName = "f" + std::to_string(number);
        } else if (pick < 55) {
            newName = "g" + std::to_string(number);
        } else if (pick < 85) {
            newName = "h" + std::to_string(number % 1500);
        } else if (pick < 92) {
            newName = entries.stemOf(entries.entries[i]);
        } else if (pick < 96) {
            newName = "a/b" + std::to_string(number);
        } else {
            newName = "h" + std::to_string(number);
            newExt = ".";
        }
        entries.setTarget(i, newName, newExt);
    }
    const std::vector<EntryState> plain = PlainStates(entries, onDisk);
    const int plainConflicts = static_cast<int>(
        std::count_if(plain.begin(), plain.end(), [](EntryState s) { return IsConflict(s); }));
    ASSERT_GT(plainConflicts, files / 10);
    ASSERT_LT(plainConflicts, files);

    for (const size_t splitFrom : {size_t{1} << 30, size_t{1}}) {
        FileListData checked = entries;
        ConflictCheck check(checked);
        check.setSplitFrom(splitFrom);
        EXPECT_EQ(check.check(), plainConflicts) << "split from " << splitFrom;
        for (size_t i = 0; i < checked.entries.size(); ++i) {
            EXPECT_EQ(checked.entries[i].state, plain[i])
                << "entry " << i << " split from " << splitFrom;
        }
        // A second check over the same entries (the tables reused) agrees.
        EXPECT_EQ(check.check(), plainConflicts);
    }
}

}  // namespace
}  // namespace qm
