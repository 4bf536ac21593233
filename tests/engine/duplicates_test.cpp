/*
 * Checks that CAdapterFileList::RemoveDuplicates, run once after each batch of AddEntry calls,
 * drops a new entry only when an exactly equal path, with letter case counted, comes before it,
 * and keeps first occurrences in their order. A batch added to an empty or just-cleared list is
 * kept whole, even with repeats inside it. addBatch stands in for one add action, after which
 * settledCount should equal count. A seeded randomized test compares the list with a quadratic
 * reference after every batch.
 */
#include <gtest/gtest.h>

#include <random>

#include "engine/adapter_file_list.h"
#include "tests/engine/test_support.h"

namespace qm {
namespace {

using test::FullPaths;
using Paths = std::vector<std::wstring>;

// All paths are appended before the single RemoveDuplicates call, so the check sees the whole
// batch at once.
void addBatch(CAdapterFileList& list, const Paths& batch) {
    for (const std::wstring& path : batch)
        list.AddEntry(path);
    list.RemoveDuplicates();
}

TEST(RemoveDuplicates, ABatchAddedToAnEmptyListIsNotComparedWithItself) {
    CAdapterFileList list;
    addBatch(list, {L"/a/x", L"/a/x", L"/a/y"});
    EXPECT_EQ(FullPaths(list), (Paths{L"/a/x", L"/a/x", L"/a/y"}));
    // Both /a/x entries stay because nothing was settled before the batch, yet all three count as
    // settled afterwards.
    EXPECT_EQ(list.settledCount(), 3);
}

TEST(RemoveDuplicates, AddingTheSameFilesAgainChangesNothing) {
    CAdapterFileList list;
    const Paths files{L"/a/1.txt", L"/a/2.txt", L"/b/1.txt"};
    addBatch(list, files);
    addBatch(list, files);
    EXPECT_EQ(FullPaths(list), files);
    EXPECT_EQ(list.settledCount(), 3);
}

TEST(RemoveDuplicates, KeepsFirstOccurrencesInOrderAndMindsLetterCase) {
    CAdapterFileList list;
    addBatch(list, {L"/a/a", L"/a/b"});
    // Settled {a, b} plus this batch: a and b are dropped as repeats of settled entries, and the
    // second c as a repeat of the batch's own c. X.txt and x.txt differ in case, so both stay.
    addBatch(list, {L"/a/c", L"/a/a", L"/a/c", L"/a/X.txt", L"/a/b", L"/a/x.txt", L"/a/d"});
    EXPECT_EQ(FullPaths(list),
              (Paths{L"/a/a", L"/a/b", L"/a/c", L"/a/X.txt", L"/a/x.txt", L"/a/d"}));
    EXPECT_EQ(list.settledCount(), 6);
}

TEST(RemoveDuplicates, AfterClearingTheNextBatchIsNotCompared) {
    CAdapterFileList list;
    addBatch(list, {L"/a/1"});
    list.ClearEntries();
    // Clearing resets the settled count, so this batch counts as added to an empty list and keeps
    // both copies.
    addBatch(list, {L"/a/1", L"/a/1"});
    EXPECT_EQ(list.count(), 2);
}

// The reference: every new entry is compared with every entry before it, and goes at the
// first equal one; a batch added to an empty list is kept whole.
Paths quadraticReference(Paths list, size_t settled) {
    // Zero settled entries means the batch went into an empty list and nothing is compared.
    if (settled == 0)
        return list;
    std::vector<bool> duplicate(list.size(), false);
    // Only batch entries are tested, each against every earlier entry, settled or not: with
    // settled {a} and batch {c, a, c}, both the a and the second c are marked.
    for (size_t p = settled; p < list.size(); ++p) {
        for (size_t q = 0; q < p; ++q) {
            if (list[q] == list[p]) {
                duplicate[p] = true;
                break;
            }
        }
    }
    Paths kept;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!duplicate[i])
            kept.push_back(list[i]);
    }
    return kept;
}

TEST(RemoveDuplicates, GivesExactlyTheResultOfComparingWithEverythingBefore) {
    // A fixed seed makes any failing round and batch reproducible.
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        CAdapterFileList list;
        Paths expected;
        // One to four batches of 0 to 11 paths each, so empty batches are covered too.
        const int batches = 1 + static_cast<int>(random() % 4);
        for (int b = 0; b < batches; ++b) {
            Paths batch;
            const int size = static_cast<int>(random() % 12);
            for (int i = 0; i < size; ++i) {
                // A small alphabet of paths, two of them differing only in letter case.
                static const wchar_t* kPaths[] = {L"/p/a", L"/p/A", L"/p/b", L"/q/a", L"/q/c"};
                batch.push_back(kPaths[random() % 5]);
            }
            Paths combined = expected;
            combined.insert(combined.end(), batch.begin(), batch.end());
            // Everything kept so far counts as settled before the new batch.
            expected = quadraticReference(combined, expected.size());
            addBatch(list, batch);
            ASSERT_EQ(FullPaths(list), expected) << "round " << round << " batch " << b;
            // After each batch the whole list must be settled.
            ASSERT_EQ(list.settledCount(), list.count());
        }
    }
}

}  // namespace
}  // namespace qm
