/*
 * Reads and writes presets as line-based text and keeps them as files in one folder. FormatPreset
 * walks each RuleSet through kFields: text fields become escaped UTF-8, flags become true or
 * false, and enums become words from the Word tables. ParsePreset reverses this line by line. It
 * checks the version line first, then sections and keys, with setField and unescapeText decoding
 * each value. PresetStore checks every name before use, builds paths from the name plus
 * kPresetExtension, reads through LoadPresetFile, writes through WriteFileDurably, renames with
 * RenameNoReplace, and reports each result as a PresetOutcome.
 */
#include "engine/preset_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <optional>

#include "engine/natural_order.h"
#include "platform/file_name_text.h"
#include "platform/file_write.h"
#include "platform/rename_no_replace.h"
#include "platform/user_folders.h"
#include "platform/utf8.h"

namespace qm {
namespace {

// The key of the first line that is neither blank nor a comment; ParsePreset refuses a file whose
// first such line lacks it.
constexpr std::string_view kVersionKey = "quillmark-preset";

// Pairs an enum value with the word a preset file holds for it; each table is searched one way by
// wordOf and the other way by valueOf.
template <typename Enum>
struct Word {
    Enum value;
    std::string_view word;
};

constexpr std::array<Word<RenameOperation>, 9> kOperations{{
    {RenameOperation::NameTemplate, "name-template"},
    {RenameOperation::NewExtension, "new-extension"},
    {RenameOperation::TemplateAndExtension, "template-and-extension"},
    {RenameOperation::ReplaceInName, "replace-in-name"},
    {RenameOperation::ReplaceInExtension, "replace-in-extension"},
    {RenameOperation::ReplaceInBoth, "replace-in-both"},
    {RenameOperation::InsertAtHead, "insert-at-head"},
    {RenameOperation::InsertAtTail, "insert-at-tail"},
    {RenameOperation::InsertAtPosition, "insert-at-position"},
}};

// The command line's words for the same choices, so that one vocabulary serves both.
constexpr std::array<Word<CaseMode>, 6> kCases{{
    {CaseMode::None, "none"},
    {CaseMode::AllUpper, "upper"},
    {CaseMode::AllLower, "lower"},
    {CaseMode::FirstUpper, "first-upper"},
    {CaseMode::FirstLower, "first-lower"},
    {CaseMode::Title, "title"},
}};

// StripAccents is written as "ascii", so the word need not match the enumerator's name.
constexpr std::array<Word<CharConversion>, 6> kConversions{{
    {CharConversion::None, "none"},
    {CharConversion::Pinyin, "pinyin"},
    {CharConversion::Traditional, "traditional"},
    {CharConversion::Simplified, "simplified"},
    {CharConversion::Halfwidth, "halfwidth"},
    {CharConversion::StripAccents, "ascii"},
}};

// A linear search; a value missing from the table is written as the table's first word (for
// example "none" for a case mode), so the output is always a word valueOf accepts.
template <typename Enum, size_t N>
std::string_view wordOf(const std::array<Word<Enum>, N>& words, Enum value) {
    for (const Word<Enum>& word : words) {
        if (word.value == value)
            return word.word;
    }
    return words[0].word;
}

// An exact, case-sensitive match; on no match value is left untouched and false comes back, which
// setField reports as BadValue.
template <typename Enum, size_t N>
bool valueOf(const std::array<Word<Enum>, N>& words, std::string_view text, Enum& value) {
    for (const Word<Enum>& word : words) {
        if (word.word == text) {
            value = word.value;
            return true;
        }
    }
    return false;
}

// Characters a value line cannot hold as they are.
bool needsCodeEscape(wchar_t c) {
    const auto code = static_cast<uint32_t>(c);
    return code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F) ||
           (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF;
}

// Builds the digits most significant first and pads with zeros to minDigits: 0x7 with 2 gives
// "07", 0x1F with 2 gives "1F", and 0 with 1 gives "0".
void appendHex(uint32_t value, std::string& out, int minDigits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string digits;
    while (value != 0 || static_cast<int>(digits.size()) < minDigits) {
        digits.insert(digits.begin(), kDigits[value & 0xF]);
        value >>= 4;
    }
    out += digits;
}

// The backslash is escaped first, so a literal backslash in the text can never be read back as the
// start of an escape.
std::string escapeText(std::wstring_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'\\') {
            out += "\\\\";
        } else if (c == L'\n') {
            out += "\\n";
        } else if (c == L'\r') {
            out += "\\r";
        } else if (c == L'\t') {
            out += "\\t";
        } else if (c == L' ' && (i == 0 || i + 1 == text.size())) {
            // The reader trims the blanks around a value.
            out += "\\s";
        } else if (c >= kEscapedByteFirst && c <= kEscapedByteLast) {
            out += "\\x";
            // A character in the escaped-byte range stands for one raw file-name byte:
            // kEscapedByteFirst becomes "\x80", and the range's last character becomes "\xFF".
            appendHex(static_cast<uint32_t>(c - kEscapedByteFirst + 0x80), out, 2);
        } else if (needsCodeEscape(c)) {
            out += "\\u{";
            appendHex(static_cast<uint32_t>(c), out, 1);
            out += '}';
        } else {
            // Every other character goes out as plain UTF-8.
            AppendUtf8(static_cast<char32_t>(c), out);
        }
    }
    return out;
}

// Accepts both letter cases, although appendHex writes only upper case; -1 marks a non-hex
// character.
int hexValue(wchar_t c) {
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

// The text of an escaped value (already decoded from UTF-8); nullopt on a bad escape.
std::optional<std::wstring> unescapeText(std::wstring_view value) {
    std::wstring out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != L'\\') {
            out += value[i];
            continue;
        }
        // A backslash at the very end of the value has nothing to escape.
        if (++i >= value.size())
            return std::nullopt;
        switch (value[i]) {
            case L'\\':
                out += L'\\';
                break;
            case L'n':
                out += L'\n';
                break;
            case L'r':
                out += L'\r';
                break;
            case L't':
                out += L'\t';
                break;
            case L's':
                out += L' ';
                break;
            case L'x': {
                // Both hex digits must exist: "\x8" at the end of a value is refused.
                if (i + 2 >= value.size())
                    return std::nullopt;
                const int high = hexValue(value[i + 1]);
                const int low = hexValue(value[i + 2]);
                // The negative-digit check covers a garbage byte value; below 0x80 is refused
                // because \x stands only for bytes 80 to FF, so "\x41" fails.
                const int byte = high * 16 + low;
                if (high < 0 || low < 0 || byte < 0x80)
                    return std::nullopt;
                out += static_cast<wchar_t>(kEscapedByteFirst + (byte - 0x80));
                i += 2;
                break;
            }
            case L'u': {
                if (i + 1 >= value.size() || value[i + 1] != L'{')
                    return std::nullopt;
                size_t end = i + 2;
                uint32_t code = 0;
                // Reads hex digits up to the closing brace; a ninth digit fails, which bounds code
                // to 32 bits.
                for (; end < value.size() && value[end] != L'}'; ++end) {
                    const int digit = hexValue(value[end]);
                    if (digit < 0 || end - (i + 2) >= 8)
                        return std::nullopt;
                    code = code * 16 + static_cast<uint32_t>(digit);
                }
                if (end >= value.size() || end == i + 2)
                    return std::nullopt;
                out += static_cast<wchar_t>(code);
                // Leaves i on the '}' so the loop's ++i steps past it.
                i = end;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return out;
}

// Only spaces and tabs count as blanks; that is why escapeText writes \s for a space at either
// end.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// A line is text: valid UTF-8 without control characters other than the tab.
bool isTextLine(std::string_view line) {
    // FileNameToWide turns undecodable bytes into escaped-byte characters, so finding one means
    // the line is not valid UTF-8.
    const std::wstring wide = FileNameToWide(line);
    return std::none_of(wide.begin(), wide.end(), [](wchar_t c) {
        return c != L'\t' &&
               (needsCodeEscape(c) || (c >= kEscapedByteFirst && c <= kEscapedByteLast));
    });
}

// Every field of a RuleSet by its key.
enum class Field {
    Operation,
    Prefix,
    MainName,
    Digits,
    Suffix,
    NewExtension,
    TopText,
    BottomText,
    Case,
    ReplaceMode,
    Regex,
    Start,
    Step,
    PerFolder,
    Conversion,
};

// This order is the order FormatPreset writes keys in, and an entry's index is its slot in
// ParsePreset's seen array.
constexpr std::array<Word<Field>, 15> kFields{{
    {Field::Operation, "operation"},
    {Field::Prefix, "prefix"},
    {Field::MainName, "main-name"},
    {Field::Digits, "digits"},
    {Field::Suffix, "suffix"},
    {Field::NewExtension, "new-extension"},
    {Field::TopText, "top-text"},
    {Field::BottomText, "bottom-text"},
    {Field::Case, "case"},
    {Field::ReplaceMode, "replace-mode"},
    {Field::Regex, "regex"},
    {Field::Start, "start"},
    {Field::Step, "step"},
    {Field::PerFolder, "per-folder"},
    {Field::Conversion, "conversion"},
}};

// nullptr for any non-text field, so callers can try textField, then flagField, then the enum
// fields. Start and step are kept as text.
std::wstring* textField(RuleSet& rules, Field field) {
    switch (field) {
        case Field::Prefix:
            return &rules.prefix;
        case Field::MainName:
            return &rules.mainName;
        case Field::Digits:
            return &rules.digits;
        case Field::Suffix:
            return &rules.suffix;
        case Field::NewExtension:
            return &rules.newExtText;
        case Field::TopText:
            return &rules.topText;
        case Field::BottomText:
            return &rules.bottomText;
        case Field::Start:
            return &rules.start;
        case Field::Step:
            return &rules.step;
        default:
            return nullptr;
    }
}

// nullptr for every field that is not one of the three flags.
bool* flagField(RuleSet& rules, Field field) {
    switch (field) {
        case Field::ReplaceMode:
            return &rules.replaceMode;
        case Field::Regex:
            return &rules.regex;
        case Field::PerFolder:
            return &rules.perFolder;
        default:
            return nullptr;
    }
}

// Works on a copy because textField and flagField hand out non-const pointers.
void formatRules(const RuleSet& rules, std::string& out) {
    RuleSet copy = rules;
    for (const Word<Field>& field : kFields) {
        std::string value;
        if (const std::wstring* text = textField(copy, field.value)) {
            value = escapeText(*text);
        } else if (const bool* flag = flagField(copy, field.value)) {
            value = *flag ? "true" : "false";
        } else if (field.value == Field::Operation) {
            value = wordOf(kOperations, rules.operation);
        } else if (field.value == Field::Case) {
            value = wordOf(kCases, rules.caseMode);
        } else {
            // Conversion is the one field left at this point.
            value = wordOf(kConversions, rules.conversion);
        }
        out += field.word;
        // An empty value is written as "key =" with no trailing blank; "IMG" gives "prefix = IMG".
        out += value.empty() ? " =\n" : " = " + value + "\n";
    }
}

// Sets a field from its value as written; false when the value is not one of its choices.
PresetError setField(RuleSet& rules, Field field, std::string_view value) {
    // The value is decoded from UTF-8 first and then unescaped; on BadEscape the field keeps its
    // old text.
    if (std::wstring* text = textField(rules, field)) {
        std::optional<std::wstring> decoded = unescapeText(FileNameToWide(value));
        if (!decoded)
            return PresetError::BadEscape;
        *text = std::move(*decoded);
        return PresetError::None;
    }
    if (bool* flag = flagField(rules, field)) {
        // Only lower-case "true" and "false"; "True" or "1" is BadValue.
        if (value != "true" && value != "false")
            return PresetError::BadValue;
        *flag = value == "true";
        return PresetError::None;
    }
    bool known = false;
    // valueOf writes the field only on a match, so an unknown word leaves the default in place.
    if (field == Field::Operation)
        known = valueOf(kOperations, value, rules.operation);
    else if (field == Field::Case)
        known = valueOf(kCases, value, rules.caseMode);
    else
        known = valueOf(kConversions, value, rules.conversion);
    return known ? PresetError::None : PresetError::BadValue;
}

PresetProblem problemAt(PresetError error, int line, std::string_view key = {}) {
    PresetProblem problem;
    problem.error = error;
    problem.line = line;
    problem.key = std::string(key);
    return problem;
}

// An empty folder stays empty, so the NoFolder checks still see it as missing.
std::string withTrailingSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

PresetOutcome outcomeOf(PresetStoreError error, std::string path = {}, int systemError = 0) {
    PresetOutcome outcome;
    outcome.error = error;
    outcome.path = std::move(path);
    outcome.systemError = systemError;
    return outcome;
}

PresetOutcome badName(PresetNameError error) {
    PresetOutcome outcome = outcomeOf(PresetStoreError::BadName);
    outcome.nameError = error;
    return outcome;
}

// A name for the temporary file of a save: never a preset's (no kPresetExtension at its end)
// and never the same for two saves at once, even of two processes.
std::string temporaryName() {
    // The process id keeps two processes apart, and the atomic counter keeps two threads of one
    // process apart.
    static std::atomic<unsigned> counter{0};
    return ".quillmark-preset-" + std::to_string(getpid()) + "-" + std::to_string(++counter) +
           ".tmp";
}

}  // namespace

// Each section is preceded by a blank line; steps come in order and the panel comes last, as
// ParsePreset requires exactly one [panel].
std::string FormatPreset(const RuleSteps& preset) {
    std::string out = "# Quillmark preset: the steps in order, then the panel's rule.\n";
    out += std::string(kVersionKey) + " = " + std::to_string(kPresetVersion) + "\n";
    for (const RuleSet& step : preset.steps) {
        out += "\n[step]\n";
        formatRules(step, out);
    }
    out += "\n[panel]\n";
    formatRules(preset.panel, out);
    return out;
}

PresetProblem ParsePreset(std::string_view text, RuleSteps& preset) {
    // Checked before any parsing, so an oversized text is refused unread.
    if (text.size() > kMaxPresetBytes)
        return problemAt(PresetError::TooLarge, 0);
    // Some editors start a UTF-8 file with a byte order mark.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    // Parsing fills a local copy that replaces preset only at the end, which keeps preset
    // unchanged on any error.
    RuleSteps read;
    RuleSet* section = nullptr;
    bool versionSeen = false;
    bool panelSeen = false;
    // Keys seen in the current section; it is reset at each header, so the same key may appear
    // once in every section.
    std::array<bool, kFields.size()> seen{};
    int lineNumber = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a '\n' is taken whole, and the loop then ends.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        // Accepts CRLF line endings.
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // Checked before trimming and before comments are skipped, so even a comment line must be
        // valid text.
        if (!isTextLine(line))
            return problemAt(PresetError::NotText, lineNumber);
        line = trimmed(line);
        // Blank and comment lines are skipped before the version check, so comments may come
        // before the version line.
        if (line.empty() || line.front() == '#' || line.front() == ';')
            continue;
        if (!versionSeen) {
            const size_t equals = line.find('=');
            if (equals == std::string_view::npos || trimmed(line.substr(0, equals)) != kVersionKey)
                return problemAt(PresetError::NoVersion, lineNumber);
            const std::string_view version = trimmed(line.substr(equals + 1));
            // Compared as text: any value other than "1", such as "01" or "2", is reported as
            // NewerVersion, with the value as key.
            if (version != std::to_string(kPresetVersion))
                return problemAt(PresetError::NewerVersion, lineNumber, version);
            versionSeen = true;
            continue;
        }
        if (line.front() == '[') {
            // "[step" is a BadLine; "[]" gets this far and becomes an UnknownSection with an empty
            // key.
            if (line.back() != ']')
                return problemAt(PresetError::BadLine, lineNumber);
            // Blanks inside the brackets are ignored, so "[ step ]" is a step.
            const std::string_view name = trimmed(line.substr(1, line.size() - 2));
            if (name == "step") {
                if (read.steps.size() >= kMaxPresetSteps)
                    return problemAt(PresetError::TooManySteps, lineNumber);
                // The new step starts from RuleSet's defaults. Reassigning section here also
                // replaces any pointer that a growing vector would invalidate.
                section = &read.steps.emplace_back();
            } else if (name == "panel") {
                if (panelSeen)
                    return problemAt(PresetError::RepeatedPanel, lineNumber);
                panelSeen = true;
                section = &read.panel;
            } else {
                return problemAt(PresetError::UnknownSection, lineNumber, name);
            }
            seen.fill(false);
            continue;
        }
        // The line is split at its first '=', so a value may itself contain '='.
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return problemAt(PresetError::BadLine, lineNumber);
        const std::string_view key = trimmed(line.substr(0, equals));
        const std::string_view value = trimmed(line.substr(equals + 1));
        // Checked after the split so the problem can name the key.
        if (section == nullptr)
            return problemAt(PresetError::OutsideSection, lineNumber, key);
        const auto field =
            std::find_if(kFields.begin(), kFields.end(),
                         [key](const Word<Field>& word) { return word.word == key; });
        if (field == kFields.end())
            return problemAt(PresetError::UnknownKey, lineNumber, key);
        bool& fieldSeen = seen[static_cast<size_t>(field - kFields.begin())];
        if (fieldSeen)
            return problemAt(PresetError::RepeatedKey, lineNumber, key);
        fieldSeen = true;
        if (const PresetError error = setField(*section, field->value, value);
            error != PresetError::None)
            return problemAt(error, lineNumber, key);
    }
    if (!versionSeen)
        return problemAt(PresetError::NoVersion, std::max(lineNumber, 1));
    if (!panelSeen)
        return problemAt(PresetError::NoPanel, std::max(lineNumber, 1));
    // Reached only when every line parsed, so preset changes all at once or not at all.
    preset = std::move(read);
    return {};
}

PresetNameError CheckPresetName(std::string_view name) {
    if (name.empty())
        return PresetNameError::Empty;
    // These two names would refer to folders rather than files.
    if (name == "." || name == "..")
        return PresetNameError::Dots;
    // Bytes that are not UTF-8 come back as escaped-byte characters and are refused as Control.
    const std::wstring wide = FileNameToWide(name);
    for (const wchar_t c : wide) {
        if (c == L'/')
            return PresetNameError::Slash;
        if (needsCodeEscape(c) || (c >= kEscapedByteFirst && c <= kEscapedByteLast))
            return PresetNameError::Control;
    }
    // A file name holds at most 255 bytes, the extension's included.
    if (wide.size() > kMaxPresetNameChars || name.size() + sizeof(kPresetExtension) - 1 > 255)
        return PresetNameError::TooLong;
    return PresetNameError::None;
}

std::string DefaultPresetFolder() {
    const std::string home = UserConfigHome();
    // An empty result leaves the store without a folder, so its operations report NoFolder.
    return home.empty() ? std::string() : home + "/Quillmark/presets/";
}

PresetStore::PresetStore(std::string folder) : m_folder(withTrailingSlash(std::move(folder))) {}

std::string PresetStore::pathOf(std::string_view name) const {
    return m_folder + std::string(name) + kPresetExtension;
}

std::vector<std::string> PresetStore::list() const {
    std::vector<std::string> names;
    // No folder, or one that cannot be opened, gives an empty list rather than an error.
    if (m_folder.empty())
        return names;
    DIR* folder = opendir(m_folder.c_str());
    if (folder == nullptr)
        return names;
    const std::string_view extension = kPresetExtension;
    // "." and ".." lack the extension and are skipped. The name check drops files whose stem is
    // not a usable name, such as a bare ".ini".
    while (const dirent* entry = readdir(folder)) {
        std::string_view file = entry->d_name;
        if (!file.ends_with(extension))
            continue;
        file.remove_suffix(extension.size());
        if (CheckPresetName(file) == PresetNameError::None)
            names.emplace_back(file);
    }
    closedir(folder);
    // Natural order rather than byte order, as NaturalLess defines it.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });
    return names;
}

bool PresetStore::exists(std::string_view name) const {
    return CheckPresetName(name) == PresetNameError::None && !m_folder.empty() &&
           PathExists(pathOf(name));
}

PresetOutcome LoadPresetFile(const std::string& path, RuleSteps& preset) {
    // The path is set from the start, so every outcome names the file.
    PresetOutcome outcome = outcomeOf(PresetStoreError::None, path);
    // O_NONBLOCK: a FIFO put in the folder does not hang the read.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    const auto damaged = [&outcome](PresetError error, int systemError) {
        outcome.error = PresetStoreError::Damaged;
        outcome.problem = problemAt(error, 0);
        outcome.problem.systemError = systemError;
        outcome.systemError = systemError;
        return outcome;
    };
    if (fd < 0) {
        // Only a missing file is NotFound; any other open failure counts as damaged with
        // Unreadable.
        if (errno == ENOENT) {
            outcome.error = PresetStoreError::NotFound;
            return outcome;
        }
        return damaged(PresetError::Unreadable, errno);
    }
    struct stat info {};
    std::string text;
    PresetError error = PresetError::None;
    int systemError = 0;
    if (fstat(fd, &info) != 0) {
        error = PresetError::Unreadable;
        systemError = errno;
    } else if (!S_ISREG(info.st_mode)) {
        error = PresetError::NotAFile;
    } else if (static_cast<uint64_t>(info.st_size) > kMaxPresetBytes) {
        error = PresetError::TooLarge;
    } else {
        char buffer[16384];
        for (;;) {
            const ssize_t got = read(fd, buffer, sizeof buffer);
            // A read interrupted by a signal is retried.
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                error = PresetError::Unreadable;
                systemError = errno;
                break;
            }
            if (got == 0)
                break;
            text.append(buffer, static_cast<size_t>(got));
            // The file may grow while it is read.
            if (text.size() > kMaxPresetBytes) {
                error = PresetError::TooLarge;
                break;
            }
        }
    }
    // Reached on every path once open succeeded, so the descriptor is always closed.
    close(fd);
    if (error != PresetError::None)
        return damaged(error, systemError);
    // ParsePreset leaves preset as it was when it fails.
    outcome.problem = ParsePreset(text, preset);
    if (outcome.problem.error != PresetError::None)
        outcome.error = PresetStoreError::Damaged;
    return outcome;
}

PresetOutcome PresetStore::load(std::string_view name, RuleSteps& preset) const {
    // The name is checked before the folder, so a bad name is reported even when there is no
    // folder.
    if (const PresetNameError error = CheckPresetName(name); error != PresetNameError::None)
        return badName(error);
    if (m_folder.empty())
        return outcomeOf(PresetStoreError::NoFolder);
    return LoadPresetFile(pathOf(name), preset);
}

PresetOutcome PresetStore::save(std::string_view name, const RuleSteps& preset) const {
    if (const PresetNameError error = CheckPresetName(name); error != PresetNameError::None)
        return badName(error);
    // errno comes from the folder creation that failed, or stays whatever it was when m_folder is
    // empty.
    if (m_folder.empty() || !CreateFolders(m_folder))
        return outcomeOf(PresetStoreError::NoFolder, pathOf(name), errno);
    // The folder's descriptor lets WriteFileDurably work with names relative to it.
    const int folder = open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return outcomeOf(PresetStoreError::NoFolder, pathOf(name), errno);
    const std::string file = std::string(name) + kPresetExtension;
    DurableWrite written = DurableWrite::TemporaryExists;
    // Up to 8 tries, each with a new temporary name, only while the previous one was already
    // taken.
    for (int attempt = 0; attempt < 8 && written == DurableWrite::TemporaryExists; ++attempt) {
        // Cleared so that systemError reflects the last attempt and not an earlier call.
        errno = 0;
        written = WriteFileDurably(folder, temporaryName(), file, FormatPreset(preset));
    }
    const int systemError = errno;
    close(folder);
    // FolderNotFlushed is treated as saved, like Done.
    if (written != DurableWrite::Done && written != DurableWrite::FolderNotFlushed)
        return outcomeOf(PresetStoreError::Failed, pathOf(name), systemError);
    return outcomeOf(PresetStoreError::None, pathOf(name));
}

PresetOutcome PresetStore::rename(std::string_view from, std::string_view to) const {
    // Both names are checked, and the first one refused is reported.
    for (const std::string_view name : {from, to}) {
        if (const PresetNameError error = CheckPresetName(name); error != PresetNameError::None)
            return badName(error);
    }
    if (m_folder.empty())
        return outcomeOf(PresetStoreError::NoFolder);
    const std::string target = pathOf(to);
    // Renaming to the same name does nothing; it only reports whether that preset exists.
    if (from == to)
        return outcomeOf(PathExists(target) ? PresetStoreError::None : PresetStoreError::NotFound,
                         target);
    const int error = RenameNoReplace(pathOf(from), target);
    if (error == 0)
        return outcomeOf(PresetStoreError::None, target);
    // RenameNoReplace refusing because the target is taken becomes Exists.
    if (error == EEXIST || error == ENOTEMPTY)
        return outcomeOf(PresetStoreError::Exists, target, error);
    // A missing source is reported with the source's path, not the target's.
    if (error == ENOENT)
        return outcomeOf(PresetStoreError::NotFound, pathOf(from), error);
    return outcomeOf(PresetStoreError::Failed, target, error);
}

PresetOutcome PresetStore::remove(std::string_view name) const {
    if (const PresetNameError error = CheckPresetName(name); error != PresetNameError::None)
        return badName(error);
    if (m_folder.empty())
        return outcomeOf(PresetStoreError::NoFolder);
    const std::string path = pathOf(name);
    // Any errno other than ENOENT is reported as Failed, with the errno kept in systemError.
    if (unlink(path.c_str()) == 0)
        return outcomeOf(PresetStoreError::None, path);
    const int error = errno;
    return outcomeOf(error == ENOENT ? PresetStoreError::NotFound : PresetStoreError::Failed, path,
                     error);
}

}  // namespace qm
