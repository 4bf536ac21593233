#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/entry_state.h"
#include "engine/adapter_file_list.h"

namespace qm::cli {

// What the command line prints about a list: one line per entry, as an aligned table
// (old → new, state) or as JSON objects, and a closing summary. The rows of a list are made
// from the list itself as they are written: the report keeps no copy of its names.
class RunReport {
public:
    // cwd: paths below it are shown relative to it.
    RunReport(const std::string& cwd, bool json);

    // The entries of list are the rows. Remembers where each entry's current name lies, so that
    // after a run the rows still show the names it started from: the list keeps those bytes
    // until the run has ended (CAdapterFileList::OnRunEnded), and the rows must be written
    // before then. Reads nothing a press changes: it may run beside one, but must end before
    // the first rename.
    void collect(const CAdapterFileList& list);
    // Counts the conflicts and failures among the entries' states (what a dry run's check
    // found, or what a run did).
    void collectStates(const CAdapterFileList& list);
    // A row that is no list entry (a file an undo moved back): from where the file stood,
    // to where it goes, and what happened.
    void addRow(const std::wstring& from, const std::wstring& to, const EntryState& state);

    // The table's new names with their changed characters coloured (kColorOn … kColorOff),
    // and the list's rows limited to the entries whose name changes (--changed); the summaries
    // still count every entry.
    void setColor(bool color) { m_color = color; }
    void setChangedOnly(bool changedOnly) { m_changedOnly = changedOnly; }
    static constexpr std::string_view kColorOn = "\x1b[32m";
    static constexpr std::string_view kColorOff = "\x1b[0m";

    int conflicts() const { return m_conflicts; }
    int failures() const { return m_failures; }

    // Writes the rows to fd a block at a time, so that a long list is never held twice; stops
    // at the first block that cannot be written (a closed pipe).
    void writeEntryLines(int fd) const;

    // The closing lines of a dry run: how many files would be renamed and how many conflict.
    std::string planSummary() const;
    // The closing lines of a run: texts (SummaryLines), then, for JSON, the counts. doneKey names
    // the count of files done in the JSON summary ("renamed", "restored").
    std::string runSummary(const std::vector<std::string>& texts, int total, int renamed,
                           int failed, const char* doneKey = "renamed") const;

private:
    // A state as shown; the rows of a run share a handful of them.
    struct Described {
        const char* code = "";
        std::string text;
    };
    // An added row's texts sit back to back in m_text: its old path, as shown, from where the
    // row before it ends, then its new name (the name in the table, the path in JSON).
    struct Row {
        size_t oldEnd = 0;
        size_t newEnd = 0;
        uint32_t described = kNotDescribed;
    };
    // Where an entry's name stood when the report was collected.
    struct OldName {
        uint32_t start = 0;
        uint16_t length = 0;
        uint8_t flags = 0;  // FileEntry::kNameOfRun or not
    };
    static constexpr uint32_t kNotDescribed = UINT32_MAX;
    class Writer;

    // Appends path as shown: relative to the current folder where it lies below it.
    void appendShownPath(const std::wstring& path);
    void dropCwdPrefix(size_t start);
    uint32_t describe(const EntryState& state) const;
    uint32_t describeCode(::qm::EntryState code) const;
    std::string_view oldPathOf(size_t row) const;
    std::string_view newNameOf(size_t row) const;

    std::string m_cwdPrefix;  // the current folder as shown, with its separator
    bool m_json;
    const CAdapterFileList* m_list = nullptr;
    std::vector<OldName> m_oldNames;  // per entry; empty: the entries' names as they are
    std::string m_text;
    std::vector<Row> m_rows;
    // Described states, and which of them each entry state code stands for: the codes are
    // described as the rows are written.
    mutable std::vector<Described> m_described;
    mutable std::vector<uint32_t> m_describedCode;
    int m_conflicts = 0;
    int m_failures = 0;
    bool m_color = false;
    bool m_changedOnly = false;
};

}  // namespace qm::cli
