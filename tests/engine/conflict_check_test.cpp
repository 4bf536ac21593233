// The fast paths of the conflict check: keys that meet in a hash, a target hashed from its
// pieces, and a large list checked on two threads, each against the plain answer.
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

TEST(TextHasher, PiecesHashLikeTheWhole) {
    for (const std::wstring whole : {L"", L"a", L"IMG_000001.JPG", L"名前.tar.gz", L"abcdefghi"}) {
        for (size_t split = 0; split <= whole.size(); ++split) {
            for (const uint64_t seed : {0ull, 7ull}) {
                TextHasher hasher(seed);
                hasher.add(std::wstring_view(whole).substr(0, split));
                hasher.add(std::wstring_view(whole).substr(split));
                EXPECT_EQ(hasher.finish(), HashText(whole, seed))
                    << "split " << split << " seed " << seed;
            }
        }
    }
    // Trailing NULs count, and so does the folder.
    EXPECT_NE(HashText(std::wstring_view(L"a\0", 2), 0), HashText(L"a", 0));
    EXPECT_NE(HashText(L"a", 0), HashText(L"a", 1));
}

// The states the check documents, found the plain way: maps of names, and "waits for a
// file that stays" followed until nothing changes.
std::vector<EntryState> PlainStates(const std::vector<FileEntry>& entries,
                                    const std::set<std::wstring>& onDisk) {
    const size_t count = entries.size();
    std::vector<EntryState> states(count);
    std::vector<std::wstring> targets(count);
    std::map<std::wstring, int> targetCount;
    std::map<std::wstring, size_t> sources;
    for (size_t i = 0; i < count; ++i) {
        const FileEntry& e = entries[i];
        states[i] = BuildTargetName(e, FileSystemKind(), targets[i]);
        targets[i].insert(0, e.folder);
        if (states[i] == EntryState::Pending)
            ++targetCount[targets[i]];
        sources[e.fullPath] = i;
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
    std::vector<FileEntry> entries;
    std::set<std::wstring> onDisk;
    const auto name = [](char letter, int number) {
        return std::string(1, letter) + std::to_string(number) + ".txt";
    };
    for (int i = 0; i < files; ++i) {
        const std::string folder = i % 3 == 0 ? "one/" : "two/";
        FileEntry& entry = entries.emplace_back();
        entry.fullPath = FileNameToWide(temp.file(folder + name('f', i)));
        SplitPath(entry);
        if (i % 10 == 0)
            onDisk.insert(FileNameToWide(temp.file(folder + name('g', i))));
    }
    for (FileEntry& entry : entries) {
        const int pick = static_cast<int>(random() % 100);
        const int number = static_cast<int>(random() % files);
        entry.newExt = L".txt";
        if (pick < 45) {
            entry.newName = L"f" + std::to_wstring(number);
        } else if (pick < 55) {
            entry.newName = L"g" + std::to_wstring(number);
        } else if (pick < 85) {
            entry.newName = L"h" + std::to_wstring(number % 1500);
        } else if (pick < 92) {
            entry.newName = entry.oldName;
        } else if (pick < 96) {
            entry.newName = L"a/b" + std::to_wstring(number);
        } else {
            entry.newName = L"h" + std::to_wstring(number);
            entry.newExt = L".";
        }
    }
    const std::vector<EntryState> plain = PlainStates(entries, onDisk);
    const int plainConflicts = static_cast<int>(
        std::count_if(plain.begin(), plain.end(), [](EntryState s) { return IsConflict(s); }));
    ASSERT_GT(plainConflicts, files / 10);
    ASSERT_LT(plainConflicts, files);

    for (const size_t splitFrom : {size_t{1} << 30, size_t{1}}) {
        ConflictCheck check;
        check.setSplitFrom(splitFrom);
        std::vector<FileEntry> checked = entries;
        EXPECT_EQ(check.check(checked), plainConflicts) << "split from " << splitFrom;
        for (size_t i = 0; i < checked.size(); ++i) {
            EXPECT_EQ(checked[i].state, plain[i]) << "entry " << i << " split from " << splitFrom;
        }
        // A second check over the same entries (the tables reused) agrees.
        EXPECT_EQ(check.check(checked), plainConflicts);
    }
}

}  // namespace
}  // namespace qm
