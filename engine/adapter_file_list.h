#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/conflict_check.h"
#include "engine/file_entry.h"
#include "engine/list_interfaces.h"
#include "engine/preview_text.h"
#include "engine/rule_set.h"
#include "engine/rule_steps.h"

namespace qm {

class TextConverter;
class FileFactsCache;

// The list of files to rename, in the order they were added (the order of the rows and of the
// sequence numbers). It holds the entries, computes their preview, runs the rename workers and
// is the list view's data source (the view side lives in the window kit, which reads entries
// through copyEntry and listens through IDataSetObserver).
//
// Threads: everything here is called on the main thread, except what the workers of a rename
// run (RenameRun) write. While a run is in progress (the host's busy flag) each worker owns
// the entries it moves: the preview steps and ClearRenameStates change nothing, and
// the array keeps its size (adding, removing and clearing are refused by the window, and are
// ignored here as a last line of defence).
class CAdapterFileList {
public:
    CAdapterFileList();
    ~CAdapterFileList();
    CAdapterFileList(const CAdapterFileList&) = delete;
    CAdapterFileList& operator=(const CAdapterFileList&) = delete;

    // --- Wiring -------------------------------------------------------------------------

    // The window that owns the list; not owned. Without a host the list is never busy.
    void setHost(IFileListHost* host) { m_host = host; }
    IFileListHost* host() const { return m_host; }

    // Told about row removals; not owned. Set once the list is bound to its view.
    void setListener(IListItemClickListener* listener) { m_listener = listener; }
    IListItemClickListener* listener() const { return m_listener; }

    // Data-set observers (the list view); not owned. Registering one twice has no effect.
    void registerObserver(IDataSetObserver* observer);
    void unregisterObserver(IDataSetObserver* observer);

    // How many workers a rename run starts: count > 0 fixes it (tests, benchmarks); 0, the
    // default, means one per hardware thread.
    void setWorkerCount(int count) { m_workerCountOverride = count < 0 ? 0 : count; }
    int workerCount() const;

    // --- Data side ----------------------------------------------------------------------

    // Appends one entry for path (file-name bytes, or wide text as the window holds it).
    // Nobody is told and no duplicate check is made: the add action ends with AfterAdd.
    void AddEntry(std::string_view path);
    void AddEntry(std::wstring_view path);
    // Appends one entry for the folder at path itself, renamed as a file is (its name has no
    // extension). A run renames the entries inside a listed folder before the folder.
    void AddFolderEntry(std::string_view path);

    // Appends the files of a folder walk, in their order, as AddEntry would one by one.
    // Ignored during a run.
    void AppendEntries(FileBatch&& batch);

    // Drops the entries added since the last settlement whose fullPath is already listed
    // (earlier in the list, letter case mattering), keeping the first occurrence and the order
    // of the rest, then makes every entry settled. A batch added to an empty list is not
    // compared with itself.
    void RemoveDuplicates();

    // Removes the row at index (its remove button). Refused with the busy notice during a
    // run; false without a listener or for an index out of range. Tells the listener with the
    // removed index, or -1 when the list has become empty.
    bool RemoveAt(int index);

    // What the list can be sorted by: its columns, and the modified time and size of each file
    // (read from the file system when such a sort is asked for), and the date taken (EXIF's,
    // else the modified time: FileFactsCache::takenKeys). New keys go at the end.
    enum class SortKey { Name, Folder, Mtime, Size, Taken };

    // Reorders every entry by key: by name (oldName with oldExt) in the user's natural order
    // (NameCollation::ForUser), the folder breaking ties; by folder, the name breaking ties;
    // by modified time or size, the name and then the folder breaking ties (a file that cannot
    // be read comes last); by date taken likewise, read through the file facts cache and waited
    // for (the window reads them first without waiting). Descending reverses the order. Notifies
    // nobody: the caller refreshes the preview, whose numbering follows the new order. Refused
    // during a run (returns false).
    bool SortEntries(SortKey key, bool descending);

    // Removes every entry, makes settledCount 0 and notifies the observers.
    void ClearEntries();

    // Removes every entry from index count on (an add taken back), makes settledCount at most
    // count and notifies the observers. The caller refreshes the preview. Ignored during a run.
    void DropEntriesFrom(int count);

    // Sets the state of the entry at index (an undo shows its outcome per file). Main thread,
    // not during a run.
    void SetEntryState(int index, EntryState state);

    // Makes every entry pending again. Does not notify. Changes nothing
    // during a run.
    void ClearRenameStates();

    // Tells every observer that the whole data set changed.
    void NotifyChanged();

    // The number of entries (the view's row count).
    int count() const { return static_cast<int>(m_data.entries.size()); }
    bool isEmpty() const { return m_data.entries.empty(); }

    // The number of entries that went through the duplicate check: the number of files the
    // window counts with. Equals count() except in the middle of an add action.
    int settledCount() const { return m_settledCount; }

    // A copy of the entry at index, taken under the entry's guard, so that it is never half
    // updated by a rename worker. Also during a run.
    FileEntry copyEntry(int index) const;
    // The texts of the entry at index for people, decoded from a copy taken under its guard:
    // how the view reads the row it draws, also during a run.
    EntryTexts textsOf(int index) const;

    // The entry at index without a guard: only on the main thread and only while no run is in
    // progress.
    const FileEntry& entryAt(int index) const { return m_data.entries[static_cast<size_t>(index)]; }
    // The entries and the bytes they point into, on the same terms as entryAt. The buffers
    // stay in place during a run (only the entries change, under their guards).
    const FileListData& data() const { return m_data; }
    // The path of the entry at index as file-name bytes, on the same terms as entryAt.
    std::string pathOf(int index) const { return m_data.pathOf(entryAt(index)); }

    // --- Preview steps (each over every entry; each does nothing during a run) ----------

    // newName = oldName.
    void ResetNewNames();
    // newExt = oldExt.
    void ResetNewExts();
    // newName = prefix + mainName + sequence number + suffix. The number counts from 0 in list
    // order, zero-filled to the width read from digits (at least 1); numbers too large for
    // the width are written in full.
    void ApplyNameTemplate(std::wstring_view prefix, std::wstring_view mainName,
                           std::wstring_view digits, std::wstring_view suffix);
    // newExt = "." + text (an empty text means no extension).
    void SetNewExts(std::wstring_view text);
    // Replaces every occurrence of find (scanning left to right, without overlaps) in newName,
    // respectively newExt. An empty find changes nothing.
    void ReplaceInNames(std::wstring_view find, std::wstring_view replacement);
    void ReplaceInExts(std::wstring_view find, std::wstring_view replacement);
    // Inserts text into newName before the character at the position read from positionText
    // (1 is the head; past the end appends). A position of 0 or an empty text inserts nothing.
    void InsertIntoNames(std::wstring_view text, std::wstring_view positionText);
    // Converts the characters of newName and/or newExt (before the letter case).
    void ConvertCharacters(CharConversion conversion, CaseTarget target);
    // Converts the letter case of newName and/or newExt.
    void ConvertCase(CaseMode mode, CaseTarget target);
    // Removes trailing spaces from newName and newExt, then notifies the observers. During a
    // run it only notifies.
    void FinishPreview();

    // The whole preview of rules: the steps of its operation, its case conversion and the
    // trailing-space trim, in one pass over the entries (the same result as running the steps
    // one after another), then notifies the observers. During a run it only notifies.
    void applyRules(const RuleSet& rules);
    // The same for steps: each step's new names (stem and extension) are the names the next
    // step starts from, and the panel's rule starts from the last step's. Each step is a whole
    // preview of its own rule: its template numbers in list order (per folder when it says so),
    // its {name} is the name as it enters that step, its case and trim apply to its output. A
    // step whose rule cannot be used (previewProblems().step names it) leaves every name as it
    // was. Without steps this is applyRules(rules.panel), at the same cost.
    void applyRules(const RuleSteps& rules);
    // What kept the last applyRules from applying its rules to some names, or to all.
    const PreviewProblems& previewProblems() const { return m_problems; }

    // The insert positions of the head and tail choices. The tail position appends to every
    // name of up to 255 characters, the longest a file system takes.
    static constexpr const wchar_t* kHeadPosition = L"1";
    static constexpr const wchar_t* kTailPosition = L"256";

    // --- Conflicts --------------------------------------------------------------------------

    // The entries in conflict after the last check (every preview runs one).
    int conflictCount() const { return m_conflictCount; }

    // Reads every target folder again, checks the conflicts anew and notifies (before a run,
    // and when the window regains the focus). Changes nothing during a run.
    void RefreshFolderSnapshots();
    // Checks the conflicts anew against the folders as last read, and notifies: before a run
    // that follows at once on the reading of its folders (the command line's -x). Changes
    // nothing during a run.
    void CheckConflicts();
    // Listings of folders a walk has just read (ScanFolder's), for the next check to use
    // instead of reading those folders again; RefreshFolderSnapshots drops them.
    void OfferFolderListings(std::vector<ListedFolder>&& listed) {
        m_conflicts.offerListings(std::move(listed));
    }

    // Whether previews run the conflict check: on by default; off to measure the preview alone,
    // or while a run that checks when it starts follows at once (the command line's -x).
    void setConflictCheck(bool on) { m_checkConflicts = on; }
    // A preview of this many entries or more runs on two threads; a test lowers it to compare
    // both ways, a benchmark raises it to measure the preview on one.
    void setPreviewSplitFrom(size_t entries) { m_previewSplitFrom = entries; }

    // --- Values read from the files (the template's tokens) ------------------------------

    // What the template's tokens read from the files, kept beside the entries; made at its
    // first use. A preview whose template needs values starts their read (main thread).
    FileFactsCache& fileFacts();
    bool hasFileFacts() const { return m_facts != nullptr; }
    const FileFactsCache* fileFactsIfMade() const { return m_facts.get(); }
    // The entries whose {taken} had no date taken and used the modified time, at the last
    // preview (only those whose values are read).
    int takenFallbackCount() const { return m_takenFallbacks; }

    // --- Rename run -------------------------------------------------------------------------

    // The host's run has ended and its workers have left: the entries' paths changed.
    void OnRunEnded();

private:
    friend class RenameRun;  // its workers write the entries they move, under the guards

    struct PreviewSteps;
    // The new names every entry has after one step of a preview with steps: its bytes in
    // one buffer per part of the preview, and where each entry's are.
    struct StepNames {
        struct Place {
            uint32_t start = 0;
            uint32_t nameLength = 0;
            uint32_t extLength = 0;
            uint32_t part = 0;
        };
        std::string bytes[2];
        std::vector<Place> places;
    };
    // The names a pass over the entries starts from: the files' own, or a step's.
    struct OriginalNames;
    struct ChainedNames;
    // Where a pass writes: the targets (with the conflict check), or a step's names.
    struct TargetSink;
    struct StepSink;
    // The preview of rules after steps (none: rules alone, from the files' names).
    void previewRules(const RuleSet* steps, size_t stepCount, const RuleSet& rules);
    // Every entry's preview by steps from source, in parts, with the conflict check.
    template <typename Source>
    void previewAll(const PreviewSteps& steps, const Source& source);
    // One step of a preview with steps: every entry from source into out, in parts.
    template <typename Source>
    void previewStep(const PreviewSteps& steps, const Source& source, StepNames& out);
    // The preview of entries [begin, end) by steps, numbered from begin, as part 0 or 1 of a
    // preview in parts, from source into sink.
    template <typename Source, typename Sink>
    void previewPart(const PreviewSteps& steps, const Source& source, Sink& sink, size_t begin,
                     size_t end, size_t part);
    // Writes every entry's target anew: edit(name, ext) changes the current new name and
    // extension (a preview step).
    template <typename Edit>
    void rewriteTargets(Edit edit);
    // ReplaceInNames and ReplaceInExts: the same edit of the name or of the extension.
    void replaceInTargets(std::wstring_view find, std::wstring_view replacement, bool inExtension);
    // Marks the conflicts of the current preview (not during a run).
    void checkConflicts();
    bool busy() const { return m_host != nullptr && m_host->busy(); }
    std::mutex& guardOf(int index) const {
        return m_entryGuards[static_cast<size_t>(index) % m_entryGuards.size()];
    }

    IFileListHost* m_host = nullptr;
    IListItemClickListener* m_listener = nullptr;
    std::vector<IDataSetObserver*> m_observers;

    // The entries and their bytes. Rename workers write the entries of their slices under
    // guardOf(position); copyEntry reads under the same guard. Everything else touches them
    // only on the main thread while no run is in progress.
    FileListData m_data;
    int m_settledCount = 0;

    // Striped guards for the entries: few enough to stay small, many enough that a reader
    // seldom waits for a worker that is busy with another entry.
    mutable std::array<std::mutex, 64> m_entryGuards;

    int m_workerCountOverride = 0;

    ConflictCheck m_conflicts{m_data};
    int m_conflictCount = 0;
    bool m_checkConflicts = true;

    size_t m_previewSplitFrom = ConflictCheck::kSplitFrom;
    // Work texts of the preview (one set per part of a preview, each on a cache line of its
    // own), kept so that a refresh allocates nothing.
    struct alignas(64) PreviewScratch {
        std::string name;
        std::string ext;
        std::string work;
        RegexWork regex;                     // this part's match data
        std::vector<uint64_t> folderCounts;  // numbering per folder: entries counted so far
        size_t regexLimitNames = 0;
        RegexError regexFailure;
    };
    // The character conversion of a rule, one per part, each of which remembers the texts it
    // converted: the panel's rule has its own pair, each step another, so that no rule's
    // conversion is built again when the next rule's differs.
    struct ConverterPair {
        std::unique_ptr<TextConverter> parts[2];
    };
    // Makes each part's converter of pair the one for conversion (none: no converter).
    static void prepareConverters(ConverterPair& pair, CharConversion conversion, size_t entries);
    PreviewScratch m_scratch[2];
    ConverterPair m_converters;
    std::vector<ConverterPair> m_stepConverters;
    // The names after each step, alternately.
    StepNames m_stepNames[2];
    PreviewProblems m_problems;

    std::unique_ptr<FileFactsCache> m_facts;
    int m_takenFallbacks = 0;
};

}  // namespace qm
