/*
 * Builds and writes the lines of a run's table or JSON report, and its closing summary. Rows come
 * from two sources. The first is the list's entries, read at writing time, with the old names that
 * collect saved. The second is rows added with addRow, whose shown texts are packed end to end in
 * m_text and located by offsets. States are described once into m_described and referred to by
 * index; describeCode caches that index per entry state code. writeEntryLines measures the columns
 * in one pass and writes in a second, flushing in blocks. planSummary and runSummary give the
 * closing lines.
 */
#include "cli/run_report.h"

#include <algorithm>

#include "cli/display_text.h"
#include "cli/entry_state.h"
#include "cli/messages.h"
#include "cli/output.h"
#include "engine/name_diff.h"
#include "platform/file_name_text.h"

namespace qm::cli {
namespace {

// A very long old path is not worth pushing every other line's arrow that far right.
constexpr int kMaxAlignedWidth = 60;

// width is text's shown columns, which may differ from its byte count. Width 7 with column 10 adds
// 3 spaces; width 12 adds none, so a wide text simply pushes the rest of its line right.
void appendPadded(std::string& out, std::string_view text, int width, int column) {
    out += text;
    if (width < column)
        out.append(static_cast<size_t>(column - width), ' ');
}

// The columns a shown text takes: a shown text holds no control character, so one that is all
// ASCII takes one a byte.
int shownWidth(std::string_view shown) {
    for (const char c : shown) {
        // Only a byte from 0x80 up can start a character wider or narrower than one column, so
        // only then is DisplayWidth asked.
        if (static_cast<unsigned char>(c) >= 0x80)
            return DisplayWidth(shown);
    }
    return static_cast<int>(shown.size());
}

// The columns name (file-name bytes) takes as shown; printable ASCII without a backslash, the
// bulk of names, shows as it is.
int nameWidth(std::string_view name, std::string& scratch) {
    for (const char c : name) {
        // A byte from 0x80 up fails one test whichever way char is signed: it is negative when
        // char is signed, and at least 0x7F when it is not. A backslash is tested because the
        // shown form escapes it.
        if (c < 0x20 || c >= 0x7F || c == '\\') {
            scratch.clear();
            // Escapes widen the name, so the escaped form is measured instead of the bytes.
            AppendDisplayBytes(name, scratch);
            return shownWidth(scratch);
        }
    }
    return static_cast<int>(name.size());
}

// Appends name (file-name bytes) as shown with the runs that differ from oldName between
// on and off. The runs end between characters, so that each piece shows as it would whole.
void appendMarked(std::string_view oldName, std::string_view name, std::string_view on,
                  std::string_view off, std::string& out) {
    // at is the byte offset in name up to which the text is already appended. For a span covering
    // byte 1 of "a2.txt", the output is "a", on, "2", off, ".txt".
    size_t at = 0;
    for (const ChangedSpan& span : ChangedSpans(oldName, name)) {
        AppendDisplayBytes(name.substr(at, span.byteBegin - at), out);
        out += on;
        AppendDisplayBytes(name.substr(span.byteBegin, span.byteEnd - span.byteBegin), out);
        out += off;
        at = span.byteEnd;
    }
    AppendDisplayBytes(name.substr(at), out);
}

// A folder of the list as its rows show it, kept while the rows stay in it.
struct ShownFolder {
    // UINT32_MAX stands for no folder yet, so the first entry shown always fills the folder's
    // text.
    uint32_t index = UINT32_MAX;
    std::string text;
    int width = 0;
};

}  // namespace

RunReport::RunReport(const std::string& cwd, bool json)
    : m_cwdPrefix(DisplayText(FileNameToWide(cwd)) + "/"), m_json(json) {}

void RunReport::appendShownPath(const std::wstring& path) {
    const size_t start = m_text.size();
    AppendDisplayText(path, m_text);
    dropCwdPrefix(start);
}

void RunReport::dropCwdPrefix(size_t start) {
    const size_t length = m_text.size() - start;
    // The path must be longer than the prefix: a path equal to the prefix keeps it, since
    // otherwise nothing would be left to show.
    if (length > m_cwdPrefix.size() && m_text.compare(start, m_cwdPrefix.size(), m_cwdPrefix) == 0)
        m_text.erase(start, m_cwdPrefix.size());
}

std::string_view RunReport::oldPathOf(size_t row) const {
    // Rows are packed end to end: a row's old path starts where the previous row's new name ended,
    // and the first row's starts at 0.
    const size_t start = row == 0 ? 0 : m_rows[row - 1].newEnd;
    return std::string_view(m_text).substr(start, m_rows[row].oldEnd - start);
}

std::string_view RunReport::newNameOf(size_t row) const {
    return std::string_view(m_text).substr(m_rows[row].oldEnd,
                                           m_rows[row].newEnd - m_rows[row].oldEnd);
}

void RunReport::collect(const CAdapterFileList& list) {
    // Keeps a pointer, so the list must outlive writeEntryLines. The old names are saved as
    // offsets plus the run flag, so that the names from before the run can be rebuilt after the
    // entries change.
    m_list = &list;
    const std::vector<FileEntry>& entries = list.data().entries;
    m_oldNames.resize(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        m_oldNames[i] = {entries[i].nameStart, entries[i].nameLength,
                         static_cast<uint8_t>(entries[i].flags & FileEntry::kNameOfRun)};
}

uint32_t RunReport::describe(const EntryState& state) const {
    const std::string& text = state.text;
    for (size_t i = 0; i < m_described.size(); ++i) {
        // A linear search is enough, since a run has only a handful of distinct states.
        if (m_described[i].code == state.code && m_described[i].text == text)
            return static_cast<uint32_t>(i);
    }
    m_described.push_back({state.code, text});
    return static_cast<uint32_t>(m_described.size() - 1);
}

uint32_t RunReport::describeCode(::qm::EntryState code) const {
    const auto slot = static_cast<size_t>(code);
    // The cache is indexed by state code and grows on demand; kNotDescribed marks slots not yet
    // filled.
    if (slot >= m_describedCode.size())
        m_describedCode.resize(slot + 1, kNotDescribed);
    if (m_describedCode[slot] == kNotDescribed) {
        m_describedCode[slot] = describe(StateOf(code));
    }
    return m_describedCode[slot];
}

void RunReport::addRow(const std::wstring& from, const std::wstring& to, const EntryState& state) {
    appendShownPath(from);
    const size_t oldEnd = m_text.size();
    const size_t slash = to.rfind(kPathSeparator);
    // In JSON the new side is the full path, less the current folder. In the table it is the name
    // after the last separator only, because the old path already shows the folder.
    if (m_json || slash == std::wstring::npos)
        appendShownPath(to);
    else
        AppendDisplayText(std::wstring_view(to).substr(slash + 1), m_text);
    Row row;
    row.oldEnd = oldEnd;
    row.newEnd = m_text.size();
    row.described = describe(state);
    m_rows.push_back(row);
    m_conflicts += state.conflict ? 1 : 0;
    m_failures += state.failed ? 1 : 0;
}

void RunReport::collectStates(const CAdapterFileList& list) {
    // The counts are rebuilt from the list's current states, so a repeated call does not add to
    // the old counts.
    m_conflicts = 0;
    m_failures = 0;
    // A run's entries share a handful of states: each is judged once.
    struct Known {
        bool judged = false;
        bool conflict = false;
        bool failed = false;
    };
    std::vector<Known> known;
    for (const FileEntry& entry : list.data().entries) {
        const auto slot = static_cast<size_t>(entry.state);
        if (slot >= known.size())
            known.resize(slot + 1);
        Known& state = known[slot];
        if (!state.judged) {
            const EntryState described = StateOf(entry.state);
            state = {true, described.conflict, described.failed};
        }
        m_conflicts += state.conflict ? 1 : 0;
        m_failures += state.failed ? 1 : 0;
    }
}

void RunReport::writeEntryLines(int fd) const {
    // Large enough that a write costs little per line, small enough to stay in cache.
    constexpr size_t kBlock = size_t{256} << 10;
    std::string out;
    out.reserve(kBlock + 1024);
    // Writes only once a block is full. It returns false when a write fails, which stops all
    // further output.
    const auto lineDone = [&]() {
        if (out.size() < kBlock)
            return true;
        const bool written = WriteAll(fd, out);
        out.clear();
        return written;
    };
    // An empty description, for an index of kNotDescribed.
    const Described none;
    const auto describedAt = [&](uint32_t index) -> const Described& {
        return index == kNotDescribed ? none : m_described[index];
    };
    const FileListData* data = m_list != nullptr ? &m_list->data() : nullptr;
    // The smaller size is used, so a list that changed length since collect never indexes past
    // either array.
    const size_t listRows = data != nullptr ? std::min(m_oldNames.size(), data->entries.size()) : 0;
    const size_t rows = listRows + m_rows.size();
    ShownFolder folder;
    const auto showFolder = [&](const FileEntry& entry) {
        if (folder.index == entry.folder)
            return;
        folder.index = entry.folder;
        folder.text.clear();
        AppendDisplayBytes(data->folderPathOf(entry), folder.text);
        // A name holds no separator: a path lies below the current folder when its folder does.
        if (folder.text.compare(0, m_cwdPrefix.size(), m_cwdPrefix) == 0)
            folder.text.erase(0, m_cwdPrefix.size());
        folder.width = shownWidth(folder.text);
    };
    const auto oldNameAt = [&](size_t i) {
        // A copy of the entry carrying the saved name fields, so that nameOf gives the name from
        // before the run.
        FileEntry before = data->entries[i];
        before.nameStart = m_oldNames[i].start;
        before.nameLength = m_oldNames[i].length;
        before.flags =
            static_cast<uint8_t>((before.flags & ~FileEntry::kNameOfRun) | m_oldNames[i].flags);
        return data->nameOf(before);
    };
    // With --changed, a list entry whose name stays is no row.
    const auto skipped = [&](size_t i) {
        // Only list entries can be skipped; rows added through addRow are always shown.
        return m_changedOnly && i < listRows &&
               oldNameAt(i) == data->plainTargetOf(data->entries[i]);
    };
    const bool color = m_color && !m_json;
    // Row i's texts as shown, and its state; newWidth: the columns of the new name (without
    // colour codes).
    std::string oldText;
    std::string newText;
    int newWidth = 0;
    std::string measure;
    const auto rowAt = [&](size_t i) -> uint32_t {
        oldText.clear();
        newText.clear();
        if (i >= listRows) {
            const size_t row = i - listRows;
            oldText.append(oldPathOf(row));
            newText.append(newNameOf(row));
            newWidth = shownWidth(newText);
            return m_rows[row].described;
        }
        const FileEntry& entry = data->entries[i];
        showFolder(entry);
        oldText.append(folder.text);
        const std::string_view oldName = oldNameAt(i);
        AppendDisplayBytes(oldName, oldText);
        // The JSON "new" carries the folder too, while the table shows the new name alone.
        if (m_json)
            newText.append(folder.text);
        const std::string_view newName = data->plainTargetOf(entry);
        if (color) {
            appendMarked(oldName, newName, kColorOn, kColorOff, newText);
            // The width is measured on the plain name, because the colour codes take no columns.
            newWidth = nameWidth(newName, measure);
        } else {
            AppendDisplayBytes(newName, newText);
            newWidth = shownWidth(newText);
        }
        return describeCode(entry.state);
    };
    if (m_json) {
        for (size_t i = 0; i < rows; ++i) {
            if (skipped(i))
                continue;
            const Described& state = describedAt(rowAt(i));
            out += '{';
            AppendJsonField(out, "old", oldText);
            out += ',';
            AppendJsonField(out, "new", newText);
            out += ',';
            AppendJsonField(out, "state", state.code);
            out += ',';
            AppendJsonField(out, "text", state.text);
            out += "}\n";
            if (!lineDone())
                return;
        }
        // Writes the lines left over after the last full block.
        WriteAll(fd, out);
        return;
    }
    // The columns: the widest old path (up to a limit), and the widest new name of a row with
    // a state word beside it. Measured without making the rows' texts where names show as
    // they are.
    int oldColumn = 0;
    int newColumn = 0;
    std::string scratch;
    for (size_t i = 0; i < rows; ++i) {
        if (skipped(i))
            continue;
        int oldWidth = 0;
        uint32_t described = kNotDescribed;
        if (i >= listRows) {
            const size_t row = i - listRows;
            oldWidth = shownWidth(oldPathOf(row));
            described = m_rows[row].described;
        } else {
            const FileEntry& entry = data->entries[i];
            showFolder(entry);
            oldWidth = folder.width + nameWidth(oldNameAt(i), scratch);
            described = describeCode(entry.state);
        }
        // A path over the limit does not widen the column; only its own arrow is pushed right.
        if (oldWidth <= kMaxAlignedWidth)
            oldColumn = std::max(oldColumn, oldWidth);
        // Rows with no state word get no padding after the new name, so they do not widen the
        // column.
        if (describedAt(described).text.empty())
            continue;
        const int newWidth = i >= listRows
                                 ? shownWidth(newNameOf(i - listRows))
                                 : nameWidth(data->plainTargetOf(data->entries[i]), scratch);
        newColumn = std::max(newColumn, newWidth);
    }
    newColumn = std::min(newColumn, kMaxAlignedWidth);
    for (size_t i = 0; i < rows; ++i) {
        if (skipped(i))
            continue;
        const Described& state = describedAt(rowAt(i));
        appendPadded(out, oldText, shownWidth(oldText), oldColumn);
        out += " → ";
        // No padding is added when nothing follows, so lines do not end in spaces.
        if (state.text.empty()) {
            out += newText;
        } else {
            appendPadded(out, newText, newWidth, newColumn);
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
    // The total counts the saved list entries and the added rows, including rows that --changed
    // leaves out of the lines.
    const int total = static_cast<int>(m_oldNames.size() + m_rows.size());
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
        // doneKey is placed into the JSON as it stands, as the field name for the renamed count.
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
    // The table form prints the texts alone; the counts appear only in the JSON.
    for (const std::string& text : texts)
        out += text + "\n";
    return out;
}

}  // namespace qm::cli
