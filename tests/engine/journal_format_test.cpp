// The journal's bytes: what is written reads back exactly, and a journal that is cut short,
// altered or foreign is refused by a check rather than half read.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/run_journal.h"

namespace qm::test {
namespace {

RunJournal sampleJournal() {
    RunJournal journal;
    journal.timeSeconds = 1765670400;
    journal.timeNanos = 123456789;
    journal.status = JournalStatus::Finished;
    journal.renamedCount = 3;
    journal.folder = "/home/u/photos";
    journal.entries = {
        {2049, 131, "/home/u/photos/a.jpg", "/home/u/photos/b.jpg", ""},
        {2049, 4000000000ull, "/home/u/photos/b.jpg", "/home/u/photos/a.jpg",
         "/home/u/photos/.qm-cycle-1-2-1"},
        // Bytes that are not UTF-8, a name without a folder, another folder.
        {UINT64_MAX, 7, "/mnt/x/caf\xe9", "/mnt/x/\xff\xfe", ""},
        {1, 2, "/r/relative", "/r/other", ""},
    };
    // What this version adds: birth time; generation; size and time alone where inodes are
    // numbered afresh at each mount.
    journal.entries[0].identity = kIdentitySizeTime | kIdentityBirth;
    journal.entries[0].size = 123456789012ull;
    journal.entries[0].mtimeSeconds = -5;
    journal.entries[0].mtimeNanos = 999999999;
    journal.entries[0].birthSeconds = 1765670000;
    journal.entries[0].birthNanos = 7;
    journal.entries[1].identity = kIdentitySizeTime | kIdentityGeneration;
    journal.entries[1].generation = 0xfedcba98u;
    journal.entries[2].identity = kIdentitySizeTime | kIdentityUnstableInode;
    journal.entries[2].size = 3;
    journal.entries[2].mtimeSeconds = 1765670399;
    return journal;
}

TEST(JournalFormatTest, WhatIsWrittenReadsBackExactly) {
    const RunJournal journal = sampleJournal();
    const std::string bytes = EncodeJournal(journal);
    RunJournal read;
    ASSERT_EQ(DecodeJournal(bytes, read), JournalError::None);
    EXPECT_EQ(read.timeSeconds, journal.timeSeconds);
    EXPECT_EQ(read.timeNanos, journal.timeNanos);
    EXPECT_EQ(read.status, journal.status);
    EXPECT_EQ(read.renamedCount, journal.renamedCount);
    EXPECT_EQ(read.folder, journal.folder);
    ASSERT_EQ(read.entries.size(), journal.entries.size());
    for (size_t i = 0; i < journal.entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.entries[i].device, journal.entries[i].device);
        EXPECT_EQ(read.entries[i].inode, journal.entries[i].inode);
        EXPECT_EQ(read.entries[i].oldPath, journal.entries[i].oldPath);
        EXPECT_EQ(read.entries[i].newPath, journal.entries[i].newPath);
        EXPECT_EQ(read.entries[i].tempPath, journal.entries[i].tempPath);
        EXPECT_EQ(read.entries[i].identity, journal.entries[i].identity);
        EXPECT_EQ(read.entries[i].size, journal.entries[i].size);
        EXPECT_EQ(read.entries[i].mtimeSeconds, journal.entries[i].mtimeSeconds);
        EXPECT_EQ(read.entries[i].mtimeNanos, journal.entries[i].mtimeNanos);
        EXPECT_EQ(read.entries[i].birthSeconds, journal.entries[i].birthSeconds);
        EXPECT_EQ(read.entries[i].birthNanos, journal.entries[i].birthNanos);
        EXPECT_EQ(read.entries[i].generation, journal.entries[i].generation);
    }
    // The header alone gives what the history lists.
    RunJournal header;
    ASSERT_EQ(
        DecodeJournalHeader(bytes.substr(0, kJournalHeaderSize + journal.folder.size()), header),
        JournalError::None);
    EXPECT_EQ(header.folder, journal.folder);
    EXPECT_EQ(header.renamedCount, 3u);
}

// The history names a run's folders from the journal's first bytes: the folder table leads
// the body, so a row needs no more of the file than the folders it names.
TEST(JournalFormatTest, TheFoldersAreReadFromTheFirstBytes) {
    const std::string bytes = EncodeJournal(sampleJournal());
    std::vector<std::string> folders;
    uint64_t count = 0;
    ASSERT_EQ(DecodeJournalFolders(bytes, 10, folders, count), JournalError::None);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(folders, (std::vector<std::string>{"/home/u/photos/", "/mnt/x/", "/r/"}));
    // Up to the end of the first folder: enough for one, not for two.
    const size_t firstEnd = bytes.find("/home/u/photos/") + std::strlen("/home/u/photos/");
    ASSERT_EQ(DecodeJournalFolders(bytes.substr(0, firstEnd), 1, folders, count),
              JournalError::None);
    EXPECT_EQ(folders, std::vector<std::string>{"/home/u/photos/"});
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(DecodeJournalFolders(bytes.substr(0, firstEnd), 2, folders, count),
              JournalError::Truncated);
    // A header that does not check is refused before any folder is read.
    std::string altered = bytes;
    altered[kJournalHeaderSize] ^= 1;
    EXPECT_EQ(DecodeJournalFolders(altered, 10, folders, count), JournalError::Damaged);
    EXPECT_TRUE(folders.empty());
}

std::string FromHex(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The sample as the first version of the format wrote it (without identities). Its checks are
// the standard CRC-32, as zlib computes it; a journal kept from before must still read.
TEST(JournalFormatTest, JournalsOfTheFirstVersionStillRead) {
    const std::string earlier = FromHex(
        "514d4a524e4c30310100000003000000c5687c6100fe3d690000000015cd5b07040000000000000081000000"
        "00000000b4457a020e000000e829a4d52f686f6d652f752f70686f746f73030f2f686f6d652f752f70686f74"
        "6f732f072f6d6e742f782f032f722f81108301000005612e6a70670005622e6a7067811080d0acf30e010005"
        "622e6a70670005612e6a7067000f2e716d2d6379636c652d312d322d31ffffffffffffffffff010700010463"
        "6166e90102fffe010200020872656c617469766502056f74686572");
    RunJournal read;
    ASSERT_EQ(DecodeJournal(earlier, read), JournalError::None);
    const RunJournal sample = sampleJournal();
    ASSERT_EQ(read.entries.size(), sample.entries.size());
    for (size_t i = 0; i < sample.entries.size(); ++i) {
        EXPECT_EQ(read.entries[i].inode, sample.entries[i].inode);
        EXPECT_EQ(read.entries[i].newPath, sample.entries[i].newPath);
        EXPECT_EQ(read.entries[i].tempPath, sample.entries[i].tempPath);
        EXPECT_EQ(read.entries[i].identity, 0);  // device and inode are all it knows
    }
    // The same run with a relative path, as that version also wrote without complaint.
    const std::string relative = FromHex(
        "514d4a524e4c30310100000003000000c5687c6100fe3d690000000015cd5b0704000000000000007e000000"
        "00000000ab0790400e000000572492af2f686f6d652f752f70686f746f73030f2f686f6d652f752f70686f74"
        "6f732f072f6d6e742f782f0081108301000005612e6a70670005622e6a7067811080d0acf30e010005622e6a"
        "70670005612e6a7067000f2e716d2d6379636c652d312d322d31ffffffffffffffffff0107000104636166e9"
        "0102fffe010200020872656c617469766502056f74686572");
    EXPECT_EQ(DecodeJournal(relative, read), JournalError::Damaged);
}

TEST(JournalFormatTest, PathsARunCannotHaveWrittenAreRefused) {
    struct Case {
        const char* what;
        const char* oldPath;
        const char* newPath;
        const char* tempPath;
    };
    const Case cases[] = {
        {"relative", "a", "b", ""},
        {"a parent component", "/home/u/../../etc/a", "/home/u/../../etc/b", ""},
        {"a current component", "/home/./u/a", "/home/./u/b", ""},
        {"an empty component", "/home//u/a", "/home//u/b", ""},
        {"a final separator", "/home/u/a/", "/home/u/b/", ""},
        {"the root alone", "/", "/", ""},
        {"new name in another folder", "/home/u/Downloads/x", "/home/u/.config/autostart/x", ""},
        {"temporary name in another folder", "/home/u/a", "/home/u/b", "/tmp/.quillmark-1.tmp"},
        {"a temporary name going up", "/home/u/a", "/home/u/b", "/home/u/../t"},
    };
    for (const Case& c : cases) {
        RunJournal journal = sampleJournal();
        journal.entries[1].oldPath = c.oldPath;
        journal.entries[1].newPath = c.newPath;
        journal.entries[1].tempPath = c.tempPath;
        RunJournal read;
        EXPECT_EQ(DecodeJournal(EncodeJournal(journal), read), JournalError::Damaged) << c.what;
    }
    RunJournal withNul = sampleJournal();
    withNul.entries[0].newPath = std::string("/home/u/photos/b\0x", 18);
    RunJournal read;
    EXPECT_EQ(DecodeJournal(EncodeJournal(withNul), read), JournalError::Damaged);
}

TEST(JournalFormatTest, AJournalNeverDecodesToMuchMoreThanItsSize) {
    // Each folder is stored once: 30,000 entries under one folder of 4,000 bytes take some
    // hundred kilobytes, but would decode to 360 MB of paths.
    const std::string folder = "/" + std::string(3998, 'f') + "/";
    const std::string from = folder + "a";
    const std::string to = folder + "b";
    std::vector<JournalEntryView> entries(30000);
    for (JournalEntryView& entry : entries) {
        entry.oldPath = from;
        entry.newPath = to;
    }
    RunJournal header;
    const std::string bytes = EncodeJournal(header, entries);
    ASSERT_LT(bytes.size(), 400000u);
    RunJournal read;
    EXPECT_EQ(DecodeJournal(bytes, read), JournalError::Damaged);
    // A few of them read.
    entries.resize(10);
    ASSERT_EQ(DecodeJournal(EncodeJournal(header, entries), read), JournalError::None);
    EXPECT_EQ(read.entries.size(), 10u);
}

TEST(JournalFormatTest, StatusBlockRewrittenInPlace) {
    std::string bytes = EncodeJournal(sampleJournal());
    const std::string block = EncodeJournalStatus(JournalStatus::Undone, 2);
    bytes.replace(kJournalStatusOffset, block.size(), block);
    RunJournal read;
    ASSERT_EQ(DecodeJournal(bytes, read), JournalError::None);
    EXPECT_EQ(read.status, JournalStatus::Undone);
    EXPECT_EQ(read.renamedCount, 2u);
}

TEST(JournalFormatTest, EveryTruncationIsRefused) {
    const std::string bytes = EncodeJournal(sampleJournal());
    for (size_t length = 0; length < bytes.size(); ++length) {
        RunJournal read;
        const JournalError error = DecodeJournal(bytes.substr(0, length), read);
        EXPECT_TRUE(error == JournalError::Truncated || error == JournalError::NotJournal)
            << "cut at " << length << " gave " << static_cast<int>(error);
    }
}

TEST(JournalFormatTest, AlteredOrForeignBytesAreRefused) {
    const std::string good = EncodeJournal(sampleJournal());
    struct Case {
        const char* what;
        std::string bytes;
        JournalError expected;
    };
    auto flipped = [&](size_t at) {
        std::string bytes = good;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
        return bytes;
    };
    const Case cases[] = {
        {"empty file", "", JournalError::NotJournal},
        {"a text file", "hello, this is not a journal at all, but long enough to be read.....",
         JournalError::NotJournal},
        {"signature altered", flipped(2), JournalError::NotJournal},
        {"status altered", flipped(kJournalStatusOffset), JournalError::Damaged},
        {"time altered", flipped(22), JournalError::Damaged},
        {"folder altered", flipped(kJournalHeaderSize + 1), JournalError::Damaged},
        {"an entry altered", flipped(good.size() - 5), JournalError::Damaged},
        {"bytes appended", good + "x", JournalError::Damaged},
        {"body replaced by zeros", good.substr(0, good.size() - 40) + std::string(40, '\0'),
         JournalError::Damaged},
    };
    for (const Case& c : cases) {
        RunJournal read;
        EXPECT_EQ(DecodeJournal(c.bytes, read), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace qm::test
