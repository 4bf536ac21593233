// The journal's bytes: what is written reads back exactly, and a journal that is cut short,
// altered or foreign is refused by a check rather than half read.

#include <gtest/gtest.h>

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
