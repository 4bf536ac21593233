#include "cli/run_report.h"

#include <algorithm>

#include "cli/display_text.h"
#include "cli/entry_state.h"
#include "platform/file_name_text.h"

namespace qm::cli {
namespace {

// A very long old path is not worth pushing every other line's arrow that far right.
constexpr int kMaxAlignedWidth = 60;

void appendPadded(std::string& out, const std::string& text, int width, int column) {
    out += text;
    if (width < column)
        out.append(static_cast<size_t>(column - width), ' ');
}

std::string utf8(const std::wstring& text) {
    return DisplayText(text);
}

}  // namespace

RunReport::RunReport(const std::string& cwd, bool json)
    : m_cwdPrefix(DisplayText(FileNameToWide(cwd)) + "/"), m_json(json) {}

std::string RunReport::shownPath(const std::wstring& path) const {
    std::string shown = DisplayText(path);
    if (shown.size() > m_cwdPrefix.size() && shown.compare(0, m_cwdPrefix.size(), m_cwdPrefix) == 0)
        shown.erase(0, m_cwdPrefix.size());
    return shown;
}

void RunReport::collect(const CAdapterFileList& list) {
    m_rows.clear();
    m_rows.reserve(static_cast<size_t>(list.count()));
    for (int i = 0; i < list.count(); ++i) {
        const FileEntry& entry = list.entryAt(i);
        std::wstring newName = entry.newName;
        if (entry.newExt != L".")
            newName += entry.newExt;
        Row row;
        row.oldPath = shownPath(entry.fullPath);
        row.newName = m_json ? shownPath(entry.folder + newName) : DisplayText(newName);
        row.oldWidth = m_json ? 0 : DisplayWidth(row.oldPath);
        m_rows.push_back(std::move(row));
    }
}

void RunReport::addRow(const std::wstring& from, const std::wstring& to, const EntryState& state) {
    Row row;
    row.oldPath = shownPath(from);
    const size_t slash = to.rfind(kPathSeparator);
    row.newName =
        m_json || slash == std::wstring::npos ? shownPath(to) : DisplayText(to.substr(slash + 1));
    row.oldWidth = m_json ? 0 : DisplayWidth(row.oldPath);
    row.code = state.code;
    row.text = utf8(state.text);
    m_conflicts += state.conflict ? 1 : 0;
    m_failures += state.failed ? 1 : 0;
    m_rows.push_back(std::move(row));
}

void RunReport::collectStates(const CAdapterFileList& list) {
    m_conflicts = 0;
    m_failures = 0;
    // A run's entries share a handful of states: each is described once.
    struct Described {
        bool known = false;
        EntryState state;
        std::string text;
    };
    std::vector<Described> described;
    const size_t count = std::min(m_rows.size(), static_cast<size_t>(list.count()));
    for (size_t i = 0; i < count; ++i) {
        const auto code = static_cast<size_t>(list.entryAt(static_cast<int>(i)).state);
        if (code >= described.size())
            described.resize(code + 1);
        Described& known = described[code];
        if (!known.known) {
            known = {true, StateOf(list.entryAt(static_cast<int>(i)).state), {}};
            known.text = utf8(known.state.text);
        }
        m_rows[i].code = known.state.code;
        m_rows[i].text = known.text;
        m_conflicts += known.state.conflict ? 1 : 0;
        m_failures += known.state.failed ? 1 : 0;
    }
}

std::string RunReport::entryLines() const {
    std::string out;
    if (m_json) {
        for (const Row& row : m_rows) {
            out += '{';
            AppendJsonField(out, "old", row.oldPath);
            out += ',';
            AppendJsonField(out, "new", row.newName);
            out += ',';
            AppendJsonField(out, "state", row.code);
            out += ',';
            AppendJsonField(out, "text", row.text);
            out += "}\n";
        }
        return out;
    }
    int oldColumn = 0;
    int newColumn = 0;
    for (const Row& row : m_rows) {
        if (row.oldWidth <= kMaxAlignedWidth)
            oldColumn = std::max(oldColumn, row.oldWidth);
        if (!row.text.empty())
            newColumn = std::max(newColumn, DisplayWidth(row.newName));
    }
    newColumn = std::min(newColumn, kMaxAlignedWidth);
    for (const Row& row : m_rows) {
        appendPadded(out, row.oldPath, row.oldWidth, oldColumn);
        out += " → ";
        if (row.text.empty()) {
            out += row.newName;
        } else {
            appendPadded(out, row.newName, DisplayWidth(row.newName), newColumn);
            out += "  ";
            out += row.text;
        }
        out += '\n';
    }
    return out;
}

std::string RunReport::planSummary() const {
    const int total = static_cast<int>(m_rows.size());
    if (m_json) {
        return "{\"summary\":{\"executed\":false,\"total\":" + std::to_string(total) +
               ",\"conflicts\":" + std::to_string(m_conflicts) + "}}\n";
    }
    std::string out = std::to_string(total) + " files, " + std::to_string(m_conflicts) +
                      " conflicting; dry run, nothing renamed (rename with -x)\n";
    return out;
}

std::string RunReport::runSummary(const RunSummary& summary, int total, int renamed, int failed,
                                  const char* doneKey) const {
    std::vector<std::string> texts;
    for (const std::wstring* line : {&summary.mainText, &summary.secondLine, &summary.thirdLine}) {
        if (!line->empty())
            texts.push_back(utf8(*line));
    }
    std::string out;
    if (m_json) {
        out = "{\"summary\":{\"executed\":true,\"total\":" + std::to_string(total) + ",\"" +
              doneKey + "\":" + std::to_string(renamed) + ",\"failed\":" + std::to_string(failed) +
              ",\"texts\":[";
        for (size_t i = 0; i < texts.size(); ++i) {
            out += i == 0 ? "\"" : ",\"";
            AppendJsonEscaped(texts[i], out);
            out += '"';
        }
        out += "]}}\n";
        return out;
    }
    for (const std::string& text : texts)
        out += text + "\n";
    return out;
}

}  // namespace qm::cli
