// The journal's bytes: what is written reads back exactly, and a journal that is cut short,
// altered or foreign is refused by a check rather than half read.

#include <gtest/gtest.h>

#include <string>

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
        {1, 2, "relative", "other", ""},
    };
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
    }
    // The header alone gives what the history lists.
    RunJournal header;
    ASSERT_EQ(
        DecodeJournalHeader(bytes.substr(0, kJournalHeaderSize + journal.folder.size()), header),
        JournalError::None);
    EXPECT_EQ(header.folder, journal.folder);
    EXPECT_EQ(header.renamedCount, 3u);
}

// The sample as an earlier build wrote it. Its checks are the standard CRC-32, as zlib
// computes it; a journal kept from before must still read, and the same run must still be
// written byte for byte the same.
TEST(JournalFormatTest, BytesOfAnEarlierBuildReadBackAndAreWrittenTheSame) {
    const std::string hex =
        "514d4a524e4c30310100000003000000c5687c6100fe3d690000000015cd5b0704000000000000007e000000"
        "00000000ab0790400e000000572492af2f686f6d652f752f70686f746f73030f2f686f6d652f752f70686f74"
        "6f732f072f6d6e742f782f0081108301000005612e6a70670005622e6a7067811080d0acf30e010005622e6a"
        "70670005612e6a7067000f2e716d2d6379636c652d312d322d31ffffffffffffffffff0107000104636166e9"
        "0102fffe010200020872656c617469766502056f74686572";
    std::string earlier;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        earlier.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    RunJournal read;
    ASSERT_EQ(DecodeJournal(earlier, read), JournalError::None);
    EXPECT_EQ(read.entries.size(), sampleJournal().entries.size());
    EXPECT_EQ(EncodeJournal(sampleJournal()), earlier);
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
        EXPECT_FALSE(JournalErrorText(c.expected).empty());
    }
}

}  // namespace
}  // namespace qm::test
