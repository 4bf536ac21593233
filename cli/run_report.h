#pragma once

#include <string>
#include <vector>

#include "cli/entry_state.h"
#include "engine/adapter_file_list.h"
#include "engine/rename_tally.h"

namespace qm::cli {

// What the command line prints about a list: one line per entry, as an aligned table
// (old → new, state) or as JSON objects, and a closing summary.
class RunReport {
public:
    // cwd: paths below it are shown relative to it.
    RunReport(const std::string& cwd, bool json);

    // Reads every entry's names (on the thread that owns the list, no run in progress), before
    // a run, so that the old names are the ones the run starts from. The states follow with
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

    // The entries' lines.
    std::string entryLines() const;

    // The closing lines of a dry run: how many files would be renamed and how many conflict.
    std::string planSummary() const;
    // The closing lines of a run: the summary texts of the window.
    // doneKey names the count of files done in the JSON summary ("renamed", "restored").
    std::string runSummary(const RunSummary& summary, int total, int renamed, int failed,
                           const char* doneKey = "renamed") const;

private:
    struct Row {
        std::string oldPath;  // as shown
        std::string newName;  // as shown: the name in the table, the path in JSON
        const char* code = "";
        std::string text;
        int oldWidth;
    };

    std::string shownPath(const std::wstring& path) const;

    std::string m_cwdPrefix;  // the current folder as shown, with its separator
    bool m_json;
    std::vector<Row> m_rows;
    int m_conflicts = 0;
    int m_failures = 0;
};

}  // namespace qm::cli
