/*
 * Turns the command line's messages, entry states, journal errors and run summaries into Chinese
 * or English text. MessageLanguage picks the language once, from the process's locale, and caches
 * it in an atomic that every caller shares, unless SetMessageLanguage sets it first. Say looks a
 * Message up by its position in a table of word pairs, which must stay in the enum's order, and
 * Fill puts its arguments in place of %1 to %9. Counted messages carry a separate English
 * singular, chosen when the count is 1.
 */
#include "cli/messages.h"

#include <stdlib.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace qm::cli {
namespace {

// 0: not chosen yet.
std::atomic<int> g_language{0};

// One message in both languages, with %1 to %9 as placeholders. englishOne is used only in English
// and only for a count of 1; otherwise english serves every count, and Chinese has a single form.
struct Words {
    const char* chinese;
    const char* english;
    const char* englishOne = nullptr;  // English when %1 is 1, for a count that needs it
};

// By Message, in its order.
constexpr Words kMessages[] = {
    {"%1（见 --help）", "%1 (see --help)"},
    {"无法读取当前文件夹", "cannot read the current folder"},
    {"没有给出文件", "no files given"},
    {"给出的路径中没有找到文件", "no files found in the paths given"},
    {"未知选项 %1", "unknown option %1"},
    {"%1 不带值", "%1 takes no value"},
    {"选项 %1 需要一个值", "option %1 needs a value"},
    {"选项 %1 给出了两次", "option %1 given twice"},
    {"--in 只接受 name、ext 或 both，不接受“%1”", "--in takes name, ext or both, not '%1'"},
    {"--at 只接受 head、tail 或从 1 起的位置，不接受“%1”",
     "--at takes head, tail or a position from 1, not '%1'"},
    {"--case 只接受 upper、lower、first-upper、first-lower 或 title，不接受“%1”",
     "--case takes upper, lower, first-upper, first-lower or title, not '%1'"},
    {"--sort 只接受 natural、name、path、mtime、taken、size 或 none，不接受“%1”",
     "--sort takes natural, name, path, mtime, taken, size or none, not '%1'"},
    {"--digits 只接受 0 到 255 的宽度，不接受“%1”",
     "--digits takes a width from 0 to 255, not '%1'"},
    {"--undo、--repair 和 --history 不能同时使用",
     "--undo, --repair and --history exclude each other"},
    {"%1 不接受重命名规则", "%1 takes no rules"},
    {"--history 不接受路径", "--history takes no paths"},
    {"%1 最多接受一次重命名", "%1 takes one run at most"},
    {"%1 不接受 -x", "%1 takes no -x"},
    {"--keep 只能与 --repair 一起使用", "--keep goes with --repair only"},
    {"%1 接受 --history 列出的重命名（NAME.qmj），而不是路径",
     "%1 takes a run as --history names it (NAME.qmj), not a path"},
    {"只能选择一种操作：%1或%2", "choose one operation: %1 or %2"},
    {"名称模板（-p -m -d -s）", "a name template (-p -m -d -s)"},
    {"新扩展名（-e）", "a new extension (-e)"},
    {"查找替换（-f -r）", "find and replace (-f -r)"},
    {"插入（-i --at）", "an insertion (-i --at)"},
    {"--replace 需要 --find", "--replace needs --find"},
    {"--at 需要 --insert", "--at needs --insert"},
    {"--in 只能与 --find 或 --case 一起使用", "--in belongs to --find or --case"},
    {"没有给出规则：请选择一种操作、大小写或字符转换",
     "no rule given: choose an operation, a letter case or a character conversion"},
    {"未知标记：%1", "unknown token: %1"},
    {"无法访问“%1”：%2", "cannot access '%1': %2"},
    {"标准输入中的路径长于 %1 字节", "a path on standard input is longer than %1 bytes"},
    {"标准输入中的路径多于 %1 个；请改为给出它们的文件夹",
     "standard input holds more than %1 paths; give their folders instead"},
    {"标准输入中的路径多于 %1 MiB；请改为给出它们的文件夹",
     "standard input holds more than %1 MiB of paths; give their folders instead"},
    {"无法读取标准输入：%1", "cannot read standard input: %1"},
    {"跳过了%1个指向文件夹的链接（不跟随所给文件夹下的链接）",
     "skipped %1 links to folders (links below a folder given are not followed)",
     "skipped %1 link to a folder (links below a folder given are not followed)"},
    {"%1个文件夹无法读取", "%1 folders could not be read", "%1 folder could not be read"},
    {"%1个文件没有拍摄日期，已用修改日期",
     "%1 files have no date taken; their modified date is used",
     "%1 file has no date taken; its modified date is used"},
    {"已完成 %1 / %2", "Done %1 / %2"},
    {"收到中断信号：进行中的重命名完成后停止，其余文件不再重命名。",
     "interrupted: the renames under way finish, no other file is renamed."},
    {"这次重命名没有留下记录，无法撤销：%1", "this rename left no record and cannot be undone: %1"},
    {"%1个文件，%2个冲突；试运行，未重命名任何文件（加 -x 执行重命名）",
     "%1 files, %2 conflicting; dry run, nothing renamed (rename with -x)",
     "%1 file, %2 conflicting; dry run, nothing renamed (rename with -x)"},
    {"没有主文件夹：不保留重命名记录", "no home folder: no run journal is kept"},
    {"重命名记录 %1 未使用：%2已移到一旁，不再列出。",
     "rename record %1 not used: %2 It was set aside and is no longer listed."},
    {"重命名记录 %1 已损坏，无法撤销或修复；已移到一旁，历史中显示为“记录已损坏”。",
     "rename record %1 is damaged and cannot be undone or repaired; it was set aside and the "
     "history shows it as \"Record damaged\"."},
    {"中断的重命名可能把文件留在以下临时名称下，请在%1中查找：%2",
     " The interrupted rename may have left files under these temporary names; look in %1: %2"},
    {"中断的重命名可能把文件留在名称以 .quillmark- 或 .qm-undo- 开头的隐藏文件下，请在%1中查找。",
     " The interrupted rename may have left files under hidden names starting with .quillmark- "
     "or .qm-undo-; look in %1."},
    {"重命名过的文件夹", "the renamed folders"},
    {"文件夹 %1", "the folder %1"},
    {"、", ", "},
    {"重命名 %1 未完成：修复它，恢复原名。",
     "rename %1 did not finish: repairing it and restoring the old names."},
    {"重命名 %1 已结束，无需修复。", "rename %1 has ended; there is nothing to repair."},
    {"没有未完成的重命名。", "There is no unfinished rename."},
    {"上次重命名已修复，保留了新名称。", "The last rename was repaired; the new names were kept."},
    {"清理了%1个中断留下的文件。", "Cleaned up %1 files the interruption left.",
     "Cleaned up %1 file the interruption left."},
    {"%1个未换完名称的文件已恢复原名。",
     "%1 files whose names were not all exchanged were restored to their old names.",
     "%1 file whose name was not exchanged was restored to its old name."},
    {"%1个文件", "%1 files", "%1 file"},
    {"记录已损坏", "Record damaged"},
    {"重命名进行中", "Renaming in progress"},
    {"未完成", "Not finished"},
    {"已完成", "Finished"},
    {"撤销中", "Undoing"},
    {"已撤销", "Undone"},
    {"--regex 需要 --find", "--regex needs --find"},
    {"正则表达式有误：%1（位置 %2）", "invalid regular expression: %1 (at character %2)"},
    {"替换内容有误：%1（位置 %2）", "invalid replacement: %1 (at character %2)"},
    {"%1个文件名超出正则表达式的匹配上限，保持不变",
     "%1 names left unchanged: the regular expression reached its match limit on them",
     "%1 name left unchanged: the regular expression reached its match limit on it"},
    {"--start 只接受 0 到 999999999 的整数，不接受“%1”",
     "--start takes a whole number from 0 to 999999999, not '%1'"},
    {"--step 只接受 1 到 999999999 的整数，不接受“%1”",
     "--step takes a whole number from 1 to 999999999, not '%1'"},
    {"--convert 只接受 pinyin、traditional、simplified、halfwidth 或 ascii，不接受“%1”",
     "--convert takes pinyin, traditional, simplified, halfwidth or ascii, not '%1'"},
    {"--reverse 需要 --sort name、path、mtime、taken 或 size",
     "--reverse needs --sort name, path, mtime, taken or size"},
    {"--presets 不接受其他选项或路径", "--presets takes no other options or paths"},
    {"--preset 不能与规则选项同时使用：规则来自预设",
     "--preset takes no rule options: the preset holds the rules"},
    {"--save-preset 只保存规则：不接受路径、-x、-0、--sort 或 --reverse",
     "--save-preset saves the rules only: it takes no paths, -x, -0, --sort or --reverse"},
    {"预设名称“%1”无效：%2", "invalid preset name '%1': %2"},
    {"名称为空", "the name is empty"},
    {"名称长于 100 个字符", "it is longer than 100 characters"},
    {"名称不能含有 /", "it may not hold /"},
    {"名称不能含有控制字符", "it may not hold control characters"},
    {"名称不能是 . 或 ..", "it may not be . or .."},
    {"没有名为“%1”的预设（见 --presets）", "no preset named '%1' (see --presets)"},
    {"%1 第 %2 行：%3", "%1 line %2: %3"},
    {"%1：%2", "%1: %2"},
    {"不是普通文件", "not a regular file"},
    {"文件大于 1 MiB", "larger than 1 MiB"},
    {"不是 UTF-8 文本，或含有控制字符", "not UTF-8 text, or it holds a control character"},
    {"第一行应为“quillmark-preset = 1”", "the first line should be 'quillmark-preset = 1'"},
    {"无法读取版本 %1 的预设（这个版本读取版本 1）",
     "a preset of version %1 cannot be read (this version reads version 1)"},
    {"既不是 [节]、注释，也不是“键 = 值”", "neither a [section], a comment nor 'key = value'"},
    {"未知的节 [%1]（应为 [step] 或 [panel]）",
     "unknown section [%1] (expected [step] or [panel])"},
    {"“%1”出现在第一个节之前", "'%1' comes before the first section"},
    {"未知的键“%1”", "unknown key '%1'"},
    {"键“%1”在这一节中出现了两次", "key '%1' appears twice in this section"},
    {"“%1”的值无效", "invalid value of '%1'"},
    {"“%1”的值中有无效的转义（\\ 之后应为 \\、n、r、t、s、xHH 或 u{…}）",
     "invalid escape in the value of '%1' (a backslash takes \\, n, r, t, s, xHH or u{...})"},
    {"[panel] 出现了两次", "[panel] appears twice"},
    {"缺少 [panel] 节", "the [panel] section is missing"},
    {"步骤多于 1000 个", "more than 1000 steps"},
    {"已保存预设“%1”：%2", "saved preset '%1' as %2"},
    {"无法保存预设“%1”（%2）：%3", "cannot save preset '%1' (%2): %3"},
    {"找不到预设文件夹（没有主文件夹）", "no presets folder (no home folder)"},
    {"--color 只接受 auto、always 或 never，不接受“%1”",
     "--color takes auto, always or never, not '%1'"},
    {"步骤 %1：%2", "step %1: %2"},
};
// Say indexes this table by the enum's value, so an entry added or dropped out of step would shift
// every later message. This check catches a mismatch in the count at compile time, though not two
// entries swapped.
static_assert(std::size(kMessages) == static_cast<size_t>(Message::InStep) + 1,
              "one entry per message");

// Pairs an engine entry state with its word in each language, found by StateWord's linear search.
// Several states share a word: a conflict's illegal name and a plain illegal name both read
// Invalid name.
struct StateWords {
    EntryState state;
    const char* chinese;
    const char* english;
};

// The window's 执行状态 words (ui/state_text.cpp and its English); the ui tests hold the two
// faces to the same words.
constexpr StateWords kStates[] = {
    {EntryState::Renamed, "重命名成功", "Renamed"},
    {EntryState::Unchanged, "无需更改", "Unchanged"},
    {EntryState::ConflictDuplicate, "新名称重复", "Duplicate name"},
    {EntryState::ConflictExists, "目标已存在", "Target exists"},
    {EntryState::ConflictIllegalName, "文件名非法", "Invalid name"},
    {EntryState::ConflictNameTooLong, "文件名过长", "Name too long"},
    {EntryState::IllegalName, "文件名非法", "Invalid name"},
    {EntryState::NameTooLong, "文件名过长", "Name too long"},
    {EntryState::Modified, "文件被修改", "File changed"},
    {EntryState::Exists, "文件已存在", "File exists"},
    {EntryState::Failed, "重命名失败", "Rename failed"},
    {EntryState::Restored, "已撤销", "Undone"},
};

// Only Chinese selects the Chinese text; any other language value gets English.
const char* In(Language language, const char* chinese, const char* english) {
    return language == Language::Chinese ? chinese : english;
}

// Copies the pattern, putting the argument for %N in place of each placeholder. A placeholder with
// no argument is dropped, e.g. %3 with two arguments, and a % before anything else, or at the very
// end, is copied as it is. Example: Fill("%1 of %2", {"3", "5"}) gives 3 of 5.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    // Reserves the pattern's size plus 32 bytes for the arguments; a longer result still grows as
    // needed.
    out.reserve(pattern.size() + 32);
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // Only one digit after % is read, so %10 is argument 1 followed by a literal 0.
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const auto index = static_cast<size_t>(pattern[i + 1] - '1');
            if (index < args.size())
                out += args.begin()[index];
            // Steps past the digit too, so it is not copied after the argument.
            ++i;
            continue;
        }
        out += c;
    }
    return out;
}

// Fills a counted message from a number rather than from strings. In English a count of 1 takes
// the singular when the message has one, e.g. kTotal with 1 gives 1 file in total, while 0 gives 0
// files in total.
std::string Count(const Words& words, int count, Language language) {
    const std::string n = std::to_string(count);
    if (language == Language::English && count == 1 && words.englishOne != nullptr)
        return Fill(words.englishOne, {n});
    // Chinese, and English without a singular, use the same form for every count.
    return Fill(In(language, words.chinese, words.english), {n});
}

}  // namespace

// Chinese only when the locale reads as Chinese; every other result gives English.
Language ChooseLanguage(const EnvironmentLookup& environment) {
    // A command line falls back to the language of its options.
    return ReadLocaleLanguage(environment) == LocaleLanguage::Chinese ? Language::Chinese
                                                                      : Language::English;
}

// Caches the choice as 1 for English and 2 for Chinese, with 0 meaning not chosen yet. Relaxed
// order is enough because this single int is the only shared state. Two first callers may both
// look the environment up and store a value; the later store wins.
Language MessageLanguage() {
    int chosen = g_language.load(std::memory_order_relaxed);
    if (chosen == 0) {
        // The lookup is getenv, so the language follows the environment as it is at the first
        // call; later changes to the environment are not seen.
        const Language language = ChooseLanguage([](const char* name) { return getenv(name); });
        chosen = language == Language::Chinese ? 2 : 1;
        g_language.store(chosen, std::memory_order_relaxed);
    }
    return chosen == 2 ? Language::Chinese : Language::English;
}

// Overrides the cached choice. Called before the first MessageLanguage, it keeps the environment
// from being read at all.
void SetMessageLanguage(Language language) {
    g_language.store(language == Language::Chinese ? 2 : 1, std::memory_order_relaxed);
}

// Looks the message up by the enum's value and fills it in the chosen language. The English
// singular is taken only when the first argument is exactly the string 1. Example: RepairCleaned
// with {"1"} gives Cleaned up 1 file the interruption left., while {"01"} or {"2"} takes the
// plural.
std::string Say(Message message, std::initializer_list<std::string_view> args) {
    const Words& words = kMessages[static_cast<size_t>(message)];
    const Language language = MessageLanguage();
    if (language == Language::English && words.englishOne != nullptr && args.size() > 0 &&
        args.begin()[0] == "1")
        return Fill(words.englishOne, args);
    return Fill(In(language, words.chinese, words.english), args);
}

// English uses the C library's strerror text. Chinese gives its own words for a few errors a path
// commonly meets, and shows any other error as a word for error followed by its number.
std::string ErrorText(int error) {
    if (MessageLanguage() == Language::English)
        return std::strerror(error);
    // The C library speaks English without a locale set, which the command line leaves alone:
    // the errors a path meets are worded here.
    switch (error) {
        case ENOENT:
            return "没有那个文件或目录";
        case EACCES:
        // Both permission errors read the same in Chinese.
        case EPERM:
            return "权限不够";
        case ENOTDIR:
            return "路径中有一项不是目录";
        case ENAMETOOLONG:
            return "文件名过长";
        case ELOOP:
            return "符号链接层数过多";
        case EIO:
            return "输入/输出错误";
        default:
            return "错误 " + std::to_string(error);
    }
}

// Scans kStates in order and returns the first match. A state missing from the table gives an
// empty string, so the caller shows no word.
const char* StateWord(::qm::EntryState state, Language language) {
    for (const StateWords& words : kStates) {
        if (words.state == state)
            return In(language, words.chinese, words.english);
    }
    return "";
}

// One sentence per journal error, in the language passed rather than the cached one. NotJournal
// and Damaged read alike, and None gives an empty string.
const char* JournalText(JournalError error, Language language) {
    switch (error) {
        case JournalError::None:
            return "";
        case JournalError::Truncated:
            return In(language, "重命名记录不完整，无法使用。",
                      "The rename record is incomplete and cannot be used.");
        case JournalError::NotJournal:
        case JournalError::Damaged:
            return In(language, "重命名记录已损坏，无法使用。",
                      "The rename record is damaged and cannot be used.");
        case JournalError::Io:
            return In(language, "无法读写重命名记录。",
                      "The rename record cannot be read or written.");
        case JournalError::Unsafe:
            return In(language, "重命名记录的文件夹不安全（不属于当前用户或是链接），未使用。",
                      "The rename record's folder is not safe (it belongs to another user or is "
                      "a link) and was not used.");
        case JournalError::NotFound:
            return In(language, "没有可以撤销的重命名。", "There is no rename to undo.");
        case JournalError::Busy:
            return In(language, "这次重命名仍在进行中。", "This rename is still in progress.");
        case JournalError::TooLarge:
            return In(language, "重命名记录过大，未使用。",
                      "The rename record is too large and was not used.");
    }
    // Reached only for a value outside the enum's named cases.
    return "";
}

// Builds the summary lines for a rename run or an undo. A single file gets one sentence, judged by
// succeeded alone: 1 means success and any other value failure. Otherwise three counted lines
// follow, for the total, the succeeded and the failed. Example: a total of 3 with 2 succeeded and
// 1 failed gives 3 files in total, 2 files renamed!, 1 file not renamed!
std::vector<std::string> SummaryLines(SummaryKind kind, const RunSummary& summary,
                                      Language language) {
    // Any kind other than Run is worded as a restore.
    const bool run = kind == SummaryKind::Run;
    if (summary.total == 1) {
        if (summary.succeeded == 1)
            return {run ? In(language, "文件重命名成功", "The file was renamed")
                        : In(language, "文件已恢复原名", "The file was restored to its old name")};
        return {run ? In(language, "文件重命名失败", "The file could not be renamed")
                    : In(language, "文件无法恢复", "The file could not be restored")};
    }
    static constexpr Words kTotal{"文件总数：%1个文件", "%1 files in total", "%1 file in total"};
    static constexpr Words kRenamed{"%1个文件重命名成功!", "%1 files renamed!", "%1 file renamed!"};
    static constexpr Words kNotRenamed{"%1个文件重命名失败!", "%1 files not renamed!",
                                       "%1 file not renamed!"};
    static constexpr Words kRestored{"%1个文件已恢复原名!", "%1 files restored to their old names!",
                                     "%1 file restored to its old name!"};
    static constexpr Words kNotRestored{"%1个文件无法恢复!", "%1 files could not be restored!",
                                        "%1 file could not be restored!"};
    // Zero counts are printed too, e.g. 0 files not renamed!, and failed is taken from the
    // summary, not worked out from the total.
    return {Count(kTotal, summary.total, language),
            Count(run ? kRenamed : kRestored, summary.succeeded, language),
            Count(run ? kNotRenamed : kNotRestored, summary.failed, language)};
}

}  // namespace qm::cli
