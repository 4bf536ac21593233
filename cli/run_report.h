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
// (old → new, state) or as JSON objects, and a closing summary.
class RunReport {
public:
    // cwd: paths below it are shown relative to it.
    RunReport(const std::string& cwd, bool json);

    // Reads every entry's names before a run, so that the old names are the ones the run starts
    // from. It reads nothing but names and paths, which a press (check and plan) leaves alone:
    // it may run beside one, but must end before the first rename. The states follow with
    // collectStates.
    void collect(const CAdapterFileList& list);
    // Takes the entries' states (what a dry run's check found, or what a run did), keeping the
    // names collected before.
    void collectStates(const CAdapterFileList& list);
    // A row that is no list entry (a file an undo moved back): from where the file stood,
    // to where it goes, and what happened.
    void addRow(const std::wstring& from, const std::wstring& to, const EntryState& state);

    int conflicts() const { return m_conflicts; }
    int failures() const { return m_failures; }

    // Writes the entries' lines to fd a block at a time, so that a long list is never held
    // twice; stops at the first block that cannot be written (a closed pipe).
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
    // A row's texts sit back to back in m_text: its old path, as shown, from where the row
    // before it ends, then its new name (the name in the table, the path in JSON).
    struct Row {
        size_t oldEnd = 0;
        size_t newEnd = 0;
        int oldWidth = 0;
        uint32_t described = kNotDescribed;
    };
    static constexpr uint32_t kNotDescribed = UINT32_MAX;

    // Appends path as shown: relative to the current folder where it lies below it.
    void appendShownPath(const std::wstring& path);
    // The same for a path in bytes: its folder and its name.
    void appendShownBytes(std::string_view folder, std::string_view name);
    void dropCwdPrefix(size_t start);
    void endRow(size_t oldEnd);
    uint32_t describe(const EntryState& state);
    std::string_view oldPathOf(size_t row) const;
    std::string_view newNameOf(size_t row) const;

    std::string m_cwdPrefix;  // the current folder as shown, with its separator
    bool m_json;
    std::string m_text;
    std::vector<Row> m_rows;
    std::vector<Described> m_described;
    int m_conflicts = 0;
    int m_failures = 0;
};

}  // namespace qm::cli
