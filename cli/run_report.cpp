#include "cli/run_report.h"

#include <algorithm>

#include "cli/display_text.h"
#include "cli/entry_state.h"
#include "cli/messages.h"
#include "cli/output.h"
#include "platform/file_name_text.h"

namespace qm::cli {
namespace {

// A very long old path is not worth pushing every other line's arrow that far right.
constexpr int kMaxAlignedWidth = 60;

void appendPadded(std::string& out, std::string_view text, int width, int column) {
    out += text;
    if (width < column)
        out.append(static_cast<size_t>(column - width), ' ');
}

}  // namespace

RunReport::RunReport(const std::string& cwd, bool json)
    : m_cwdPrefix(DisplayText(FileNameToWide(cwd)) + "/"), m_json(json) {}

void RunReport::appendShownPath(const std::wstring& path) {
    const size_t start = m_text.size();
    AppendDisplayText(path, m_text);
    dropCwdPrefix(start);
}

void RunReport::appendShownBytes(std::string_view folder, std::string_view name) {
    const size_t start = m_text.size();
    AppendDisplayBytes(folder, m_text);
    AppendDisplayBytes(name, m_text);
    dropCwdPrefix(start);
}

void RunReport::dropCwdPrefix(size_t start) {
    const size_t length = m_text.size() - start;
    if (length > m_cwdPrefix.size() && m_text.compare(start, m_cwdPrefix.size(), m_cwdPrefix) == 0)
        m_text.erase(start, m_cwdPrefix.size());
}

void RunReport::endRow(size_t oldEnd) {
    Row row;
    row.oldEnd = oldEnd;
    row.newEnd = m_text.size();
    m_rows.push_back(row);
    // Only the table aligns its arrows.
    if (!m_json)
        m_rows.back().oldWidth = DisplayWidth(oldPathOf(m_rows.size() - 1));
}

std::string_view RunReport::oldPathOf(size_t row) const {
    const size_t start = row == 0 ? 0 : m_rows[row - 1].newEnd;
    return std::string_view(m_text).substr(start, m_rows[row].oldEnd - start);
}

std::string_view RunReport::newNameOf(size_t row) const {
    return std::string_view(m_text).substr(m_rows[row].oldEnd,
                                           m_rows[row].newEnd - m_rows[row].oldEnd);
}

void RunReport::collect(const CAdapterFileList& list) {
    m_rows.clear();
    m_text.clear();
    const auto count = static_cast<size_t>(list.count());
    m_rows.reserve(count);
    // Two short paths a row, most of them: one growth of the text at most.
    m_text.reserve(count * 64);
    for (size_t i = 0; i < count; ++i) {
        const FileEntry& entry = list.entryAt(static_cast<int>(i));
        const FileListData& data = list.data();
        const std::string& folder = data.folderPathOf(entry);
        appendShownBytes(folder, data.nameOf(entry));
        const size_t oldEnd = m_text.size();
        const std::string_view newName = data.plainTargetOf(entry);
        if (m_json)
            appendShownBytes(folder, newName);
        else
            AppendDisplayBytes(newName, m_text);
        endRow(oldEnd);
    }
}

uint32_t RunReport::describe(const EntryState& state) {
    const std::string& text = state.text;
    for (size_t i = 0; i < m_described.size(); ++i) {
        if (m_described[i].code == state.code && m_described[i].text == text)
            return static_cast<uint32_t>(i);
    }
    m_described.push_back({state.code, text});
    return static_cast<uint32_t>(m_described.size() - 1);
}

void RunReport::addRow(const std::wstring& from, const std::wstring& to, const EntryState& state) {
    appendShownPath(from);
    const size_t oldEnd = m_text.size();
    const size_t slash = to.rfind(kPathSeparator);
    if (m_json || slash == std::wstring::npos)
        appendShownPath(to);
    else
        AppendDisplayText(std::wstring_view(to).substr(slash + 1), m_text);
    endRow(oldEnd);
    m_rows.back().described = describe(state);
    m_conflicts += state.conflict ? 1 : 0;
    m_failures += state.failed ? 1 : 0;
}

void RunReport::collectStates(const CAdapterFileList& list) {
    m_conflicts = 0;
    m_failures = 0;
    // A run's entries share a handful of states: each is described once.
    struct Known {
        uint32_t described = kNotDescribed;
        bool conflict = false;
        bool failed = false;
    };
    std::vector<Known> known;
    const size_t count = std::min(m_rows.size(), static_cast<size_t>(list.count()));
    for (size_t i = 0; i < count; ++i) {
        const ::qm::EntryState code = list.entryAt(static_cast<int>(i)).state;
        const auto slot = static_cast<size_t>(code);
        if (slot >= known.size())
            known.resize(slot + 1);
        Known& state = known[slot];
        if (state.described == kNotDescribed) {
            const EntryState described = StateOf(code);
            state = {describe(described), described.conflict, described.failed};
        }
        m_rows[i].described = state.described;
        m_conflicts += state.conflict ? 1 : 0;
        m_failures += state.failed ? 1 : 0;
    }
}

void RunReport::writeEntryLines(int fd) const {
    // Large enough that a write costs little per line, small enough to stay in cache.
    constexpr size_t kBlock = size_t{256} << 10;
    std::string out;
    out.reserve(kBlock + 1024);
    const auto lineDone = [&]() {
        if (out.size() < kBlock)
            return true;
        const bool written = WriteAll(fd, out);
        out.clear();
        return written;
    };
    const Described none;
    const auto describedOf = [&](const Row& row) -> const Described& {
        return row.described == kNotDescribed ? none : m_described[row.described];
    };
    if (m_json) {
        for (size_t i = 0; i < m_rows.size(); ++i) {
            const Described& state = describedOf(m_rows[i]);
            out += '{';
            AppendJsonField(out, "old", oldPathOf(i));
            out += ',';
            AppendJsonField(out, "new", newNameOf(i));
            out += ',';
            AppendJsonField(out, "state", state.code);
            out += ',';
            AppendJsonField(out, "text", state.text);
            out += "}\n";
            if (!lineDone())
                return;
        }
        WriteAll(fd, out);
        return;
    }
    int oldColumn = 0;
    int newColumn = 0;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].oldWidth <= kMaxAlignedWidth)
            oldColumn = std::max(oldColumn, m_rows[i].oldWidth);
        if (!describedOf(m_rows[i]).text.empty())
            newColumn = std::max(newColumn, DisplayWidth(newNameOf(i)));
    }
    newColumn = std::min(newColumn, kMaxAlignedWidth);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Described& state = describedOf(m_rows[i]);
        appendPadded(out, oldPathOf(i), m_rows[i].oldWidth, oldColumn);
        out += " → ";
        if (state.text.empty()) {
            out += newNameOf(i);
        } else {
            appendPadded(out, newNameOf(i), DisplayWidth(newNameOf(i)), newColumn);
            out += "  ";
            out += state.text;
        }
        out += '\n';
        if (!lineDone())
            return;
    }
    WriteAll(fd, out);
}

std::string RunReport::planSummary() const {
    const int total = static_cast<int>(m_rows.size());
    if (m_json) {
        return "{\"summary\":{\"executed\":false,\"total\":" + std::to_string(total) +
               ",\"conflicts\":" + std::to_string(m_conflicts) + "}}\n";
    }
    return Say(Message::DryRunSummary, {std::to_string(total), std::to_string(m_conflicts)}) + "\n";
}

std::string RunReport::runSummary(const std::vector<std::string>& texts, int total, int renamed,
                                  int failed, const char* doneKey) const {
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
