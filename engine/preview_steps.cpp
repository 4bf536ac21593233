// The preview steps of CAdapterFileList, each one pass over the entries, and the whole
// preview of a rule set in a single pass. Both write the targets into the list's target
// buffers, whose capacity stays from one refresh to the next.

#include <algorithm>
#include <atomic>

#include "engine/adapter_file_list.h"
#include "engine/file_facts.h"
#include "engine/preview_text.h"
#include "engine/template_tokens.h"
#include "engine/text_transform.h"
#include "engine/two_threads.h"

namespace qm {

namespace {

// Appends an entry's new name and extension to buffer, and points the entry at them.
void writeTarget(FileEntry& entry, std::string& buffer, bool second, std::string_view name,
                 std::string_view ext) {
    entry.targetStart = static_cast<uint32_t>(buffer.size());
    entry.newNameLength = static_cast<uint32_t>(name.size());
    entry.newExtLength = static_cast<uint32_t>(ext.size());
    if (second)
        entry.flags |= FileEntry::kTargetInSecond;
    else
        entry.flags &= static_cast<uint8_t>(~FileEntry::kTargetInSecond);
    buffer.append(name).append(ext);
}

// A buffer grown by doubling may hold twice what it needs; a list of a million files keeps
// its targets from one refresh to the next, so the excess goes.
void trimExcess(std::string& buffer) {
    if (buffer.capacity() > buffer.size() + buffer.size() / 2 + 4096)
        buffer.shrink_to_fit();
}

// The template's texts (prefix with main name, and suffix) for each entry: parsed once per
// preview; an entry's text is then its pieces with its own values, without parsing again.
class EntryTemplateTexts {
public:
    EntryTemplateTexts(const RuleSet& rules, FileListData& data, FileFactsCache* facts)
        : m_texts(rules), m_data(data), m_facts(facts) {
        if (!m_texts.hasTokens())
            return;
        m_folderNames.reserve(data.folders.size());
        for (const EntryFolder& folder : data.folders) {
            std::string_view path = folder.path;
            if (!path.empty() && path.back() == '/')
                path.remove_suffix(1);
            m_folderNames.push_back(path.substr(path.rfind('/') + 1));
        }
        // A tag's text gives way to the refused characters of the file system it lands on.
        m_windowsNames.assign(data.folders.size(), false);
        if ((m_texts.parts() & (kFactPhoto | kFactAudio)) == 0)
            return;
        std::vector<bool> seen(data.folders.size(), false);
        for (const FileEntry& entry : data.entries) {
            if (seen[entry.folder])
                continue;
            seen[entry.folder] = true;
            EntryFolder& folder = data.folders[entry.folder];
            if (!folder.kindKnown) {
                folder.kind = FileSystemKindOf(folder.path);
                folder.kindKnown = true;
                folder.byBytes = !folder.kind.windowsNames && !folder.kind.caseInsensitive;
            }
            m_windowsNames[entry.folder] = folder.kind.windowsNames;
        }
    }

    bool hasTokens() const { return m_texts.hasTokens(); }
    uint8_t parts() const { return m_texts.parts(); }

    // Writes the prefix and main name of entries[index] into out, then appends its suffix;
    // stem is the name it has as the template applies ({name}). Counts in takenFallbacks an
    // entry whose {taken} used the modified time.
    void writeHead(std::string& out, size_t index, std::string_view stem,
                   int& takenFallbacks) const {
        if (!m_texts.hasTokens()) {
            out.assign(m_texts.head.plain());
            return;
        }
        out.clear();
        append(out, m_texts.head, index, stem, takenFallbacks);
    }
    void appendSuffix(std::string& out, size_t index, std::string_view stem,
                      int& takenFallbacks) const {
        if (!m_texts.hasTokens())
            out.append(m_texts.suffix.plain());
        else
            append(out, m_texts.suffix, index, stem, takenFallbacks);
    }

private:
    void append(std::string& out, const TemplateText& text, size_t index, std::string_view stem,
                int& takenFallbacks) const {
        const FileEntry& entry = m_data.entries[index];
        TokenSource source;
        source.name = stem;
        source.folder = m_folderNames[entry.folder];
        source.windowsNames = m_windowsNames[entry.folder];
        if (m_facts != nullptr && text.parts() != 0)
            source.facts = m_facts->factsOf(index, source.partsRead);
        if (!text.appendTo(out, source))
            ++takenFallbacks;
    }

    const TemplateTexts m_texts;
    const FileListData& m_data;
    FileFactsCache* m_facts;
    std::vector<std::string_view> m_folderNames;
    std::vector<bool> m_windowsNames;
};

}  // namespace

template <typename Edit>
void CAdapterFileList::rewriteTargets(Edit edit) {
    PreviewScratch& scratch = m_scratch[0];
    std::string written;
    written.reserve(m_data.targets[0].size() + m_data.targets[1].size());
    for (size_t i = 0; i < m_data.entries.size(); ++i) {
        FileEntry& entry = m_data.entries[i];
        scratch.name.assign(m_data.newNameOf(entry));
        scratch.ext.assign(m_data.newExtOf(entry));
        edit(i, scratch.name, scratch.ext);
        writeTarget(entry, written, false, scratch.name, scratch.ext);
    }
    m_data.targets[0].swap(written);
    m_data.targets[1].clear();
}

void CAdapterFileList::ResetNewNames() {
    if (busy())
        return;
    rewriteTargets([&](size_t i, std::string& name, std::string&) {
        name.assign(m_data.stemOf(m_data.entries[i]));
    });
}

void CAdapterFileList::ResetNewExts() {
    if (busy())
        return;
    rewriteTargets([&](size_t i, std::string&, std::string& ext) {
        ext.assign(m_data.extOf(m_data.entries[i]));
    });
}

void CAdapterFileList::ApplyNameTemplate(std::wstring_view prefix, std::wstring_view mainName,
                                         std::wstring_view digits, std::wstring_view suffix) {
    if (busy())
        return;
    SequenceNumber number(digits);
    RuleSet rules;
    rules.prefix = prefix;
    rules.mainName = mainName;
    rules.suffix = suffix;
    // A step of its own reads no values: tokens that need them stay empty.
    const EntryTemplateTexts texts(rules, m_data, nullptr);
    int fallbacks = 0;
    rewriteTargets([&](size_t i, std::string& name, std::string&) {
        const std::string_view stem = m_data.stemOf(m_data.entries[i]);
        texts.writeHead(name, i, stem, fallbacks);
        name.append(number.text());
        texts.appendSuffix(name, i, stem, fallbacks);
        number.advance();
    });
}

void CAdapterFileList::SetNewExts(std::wstring_view text) {
    if (busy())
        return;
    const std::string extension = std::string(1, '.') + EncodeText(text);
    rewriteTargets([&](size_t, std::string&, std::string& ext) { ext.assign(extension); });
}

void CAdapterFileList::ReplaceInNames(std::wstring_view find, std::wstring_view replacement) {
    replaceInTargets(find, replacement, false);
}

void CAdapterFileList::ReplaceInExts(std::wstring_view find, std::wstring_view replacement) {
    replaceInTargets(find, replacement, true);
}

void CAdapterFileList::replaceInTargets(std::wstring_view find, std::wstring_view replacement,
                                        bool inExtension) {
    if (busy() || find.empty())
        return;
    const FindText found(find);
    if (found.empty())
        return;
    const std::string with = EncodeText(replacement);
    std::string work;
    rewriteTargets([&](size_t, std::string& name, std::string& ext) {
        ReplaceAll(inExtension ? ext : name, found, with, work);
    });
}

void CAdapterFileList::InsertIntoNames(std::wstring_view text, std::wstring_view positionText) {
    if (busy())
        return;
    const std::optional<size_t> index = InsertIndex(positionText);
    if (!index || text.empty())
        return;
    const std::string inserted = EncodeText(text);
    rewriteTargets([&](size_t, std::string& name, std::string&) {
        name.insert(ByteOffsetOfCharacter(name, *index), inserted);
    });
}

void CAdapterFileList::prepareConverters(ConverterPair& pair, CharConversion conversion,
                                         size_t entries) {
    for (std::unique_ptr<TextConverter>& converter : pair.parts) {
        const TextConverter* first = pair.parts[0].get();
        if (conversion == CharConversion::None)
            converter.reset();
        else if (converter && converter->conversion() == conversion)
            converter->limitMemory(entries);
        else if (&converter != &pair.parts[0] && first != nullptr)
            converter = std::make_unique<TextConverter>(*first, conversion);
        else
            converter = std::make_unique<TextConverter>(conversion);
    }
}

void CAdapterFileList::ConvertCharacters(CharConversion conversion, CaseTarget target) {
    if (busy() || conversion == CharConversion::None)
        return;
    prepareConverters(m_converters, conversion, m_data.entries.size());
    TextConverter& converter = *m_converters.parts[0];
    rewriteTargets([&](size_t, std::string& name, std::string& ext) {
        if (target != CaseTarget::Extension)
            converter.convert(name);
        if (target != CaseTarget::Name)
            converter.convert(ext);
    });
}

void CAdapterFileList::ConvertCase(CaseMode mode, CaseTarget target) {
    if (busy() || mode == CaseMode::None)
        return;
    const CaseConversion conversion(mode, target);
    std::string work;
    rewriteTargets(
        [&](size_t, std::string& name, std::string& ext) { conversion.apply(name, ext, work); });
}

void CAdapterFileList::FinishPreview() {
    if (!busy()) {
        rewriteTargets([&](size_t, std::string& name, std::string& ext) {
            TrimTrailingSpaces(name);
            TrimTrailingSpaces(ext);
        });
        checkConflicts();
    }
    NotifyChanged();
}

// What a preview of a rule set does to each entry, read from the rules once: the rules' texts
// as bytes.
struct CAdapterFileList::PreviewSteps {
    PreviewSteps(const RuleSet& rules, FileListData& data, FileFactsCache* facts,
                 ConverterPair& converters)
        : rules(rules),
          converters(converters),
          templateName(rules.operation == RenameOperation::NameTemplate ||
                       rules.operation == RenameOperation::TemplateAndExtension),
          setExt(rules.operation == RenameOperation::NewExtension ||
                 rules.operation == RenameOperation::TemplateAndExtension),
          texts(rules, data, facts),
          extension(std::string(1, '.') + EncodeText(rules.newExtText)),
          find(rules.topText),
          topText(EncodeText(rules.topText)),
          bottomText(EncodeText(rules.bottomText)),
          caseConversion(rules.caseMode, CaseTargetOf(rules.operation)),
          convertNames(rules.conversion != CharConversion::None &&
                       CaseTargetOf(rules.operation) != CaseTarget::Extension),
          convertExts(rules.conversion != CharConversion::None &&
                      CaseTargetOf(rules.operation) != CaseTarget::Name) {
        using Op = RenameOperation;
        const Op op = rules.operation;
        const bool findSomething = !rules.topText.empty();
        const bool replacing =
            op == Op::ReplaceInName || op == Op::ReplaceInExtension || op == Op::ReplaceInBoth;
        // A pattern is compiled here, once for the whole list, and shared by both parts.
        if (replacing && rules.regex && findSomething) {
            regex.emplace(topText, bottomText);
            if (!regex->valid())
                problems.regexError = regex->error();
        }
        const bool findable = regex ? regex->valid() : !find.empty();
        replaceName = findable && (op == Op::ReplaceInName || op == Op::ReplaceInBoth);
        replaceExt = findable && (op == Op::ReplaceInExtension || op == Op::ReplaceInBoth);
        if (templateName)
            problems.numbering = ReadNumbering(rules, numbering);
        countsByOne = numbering.step == 1 && !numbering.perFolder;
        if (findSomething && op == Op::InsertAtHead)
            insertIndex = InsertIndex(kHeadPosition);
        else if (findSomething && op == Op::InsertAtTail)
            insertIndex = InsertIndex(kTailPosition);
        else if (findSomething && op == Op::InsertAtPosition)
            insertIndex = InsertIndex(rules.bottomText);
    }

    const RuleSet& rules;
    ConverterPair& converters;
    const bool templateName;
    const bool setExt;
    bool replaceName = false;
    bool replaceExt = false;
    std::optional<size_t> insertIndex;
    const EntryTemplateTexts texts;
    mutable std::atomic<int> takenFallbacks{0};
    const std::string extension;
    const FindText find;
    const std::string topText;
    const std::string bottomText;
    const CaseConversion caseConversion;
    std::optional<RegexReplace> regex;
    Numbering numbering;
    bool countsByOne = true;
    PreviewProblems problems;
    // Names of this preview whose matching reached a limit, in both parts. A pattern that
    // backtracks without end would cost a keystroke a second per few thousand names: past
    // kRegexLightFrom such names the rest are matched under the light limit, and past
    // kRegexGiveUpAt they are not tried at all (and count as limited), so that the preview
    // ends within milliseconds whatever the pattern.
    mutable std::atomic<size_t> limitNames{0};
    static constexpr size_t kRegexLightFrom = 16;
    static constexpr size_t kRegexGiveUpAt = 256;
    // The character conversion, on the texts the case touches.
    const bool convertNames;
    const bool convertExts;
};

// The files' own names: where a preview without steps starts.
struct CAdapterFileList::OriginalNames {
    const FileListData& data;
    std::string_view stem(const FileEntry& entry, size_t) const { return data.stemOf(entry); }
    std::string_view ext(const FileEntry& entry, size_t) const { return data.extOf(entry); }
};

// The names a step made: where the next step starts.
struct CAdapterFileList::ChainedNames {
    const StepNames& names;
    std::string_view stem(const FileEntry&, size_t i) const {
        const StepNames::Place& place = names.places[i];
        return std::string_view(names.bytes[place.part]).substr(place.start, place.nameLength);
    }
    std::string_view ext(const FileEntry&, size_t i) const {
        const StepNames::Place& place = names.places[i];
        return std::string_view(names.bytes[place.part])
            .substr(place.start + place.nameLength, place.extLength);
    }
};

// The targets of the list, each judged by the conflict check right after it is written.
struct CAdapterFileList::TargetSink {
    CAdapterFileList& list;
    bool checking;
    void begin(size_t part) { list.m_data.targets[part].clear(); }
    void write(FileEntry& entry, size_t i, size_t part, std::string_view name,
               std::string_view ext) {
        writeTarget(entry, list.m_data.targets[part], part == 1, name, ext);
        if (checking)
            list.m_conflicts.judge(i);
    }
    void end(size_t part) { trimExcess(list.m_data.targets[part]); }
};

struct CAdapterFileList::StepSink {
    StepNames& out;
    void begin(size_t part) { out.bytes[part].clear(); }
    void write(FileEntry&, size_t i, size_t part, std::string_view name, std::string_view ext) {
        std::string& bytes = out.bytes[part];
        out.places[i] = {static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(name.size()),
                         static_cast<uint32_t>(ext.size()), static_cast<uint32_t>(part)};
        bytes.append(name).append(ext);
    }
    void end(size_t part) { trimExcess(out.bytes[part]); }
};

void CAdapterFileList::applyRules(const RuleSet& rules) {
    previewRules(nullptr, 0, rules);
}

void CAdapterFileList::applyRules(const RuleSteps& rules) {
    previewRules(rules.steps.data(), rules.steps.size(), rules.panel);
}

void CAdapterFileList::previewRules(const RuleSet* steps, size_t stepCount, const RuleSet& rules) {
    if (busy()) {
        NotifyChanged();
        return;
    }
    // Values the template's tokens read from the files: those not read yet are read on
    // workers, and the preview shows them as they arrive; another rule stops the read.
    uint8_t parts = TemplateUsesFacts(rules);
    for (size_t k = 0; k < stepCount; ++k)
        parts |= TemplateUsesFacts(steps[k]);
    if (parts != 0)
        fileFacts().prepare(m_data, parts);
    else if (m_facts)
        m_facts->cancel();
    const auto factsFor = [&](const RuleSet& rule) {
        return TemplateUsesFacts(rule) != 0 ? m_facts.get() : nullptr;
    };
    const auto collectFailure = [&] {
        RegexError failure;
        for (const PreviewScratch& scratch : m_scratch) {
            if (!failure.any() && scratch.regexFailure.any())
                failure = scratch.regexFailure;
        }
        return failure;
    };
    const OriginalNames original{m_data};

    // Each step is a pass of its own over the entries, from the names the one before made.
    // A step that cannot be used stops the chain: every name then stays as it is, as with a
    // panel's rule that cannot be used.
    PreviewProblems stepProblems;
    size_t limitNames = 0;
    int takenFallbacks = 0;
    const StepNames* chained = nullptr;
    m_stepConverters.resize(stepCount);
    for (size_t k = 0; k < stepCount && !stepProblems.leaveAllUnchanged(); ++k) {
        PreviewSteps step(steps[k], m_data, factsFor(steps[k]), m_stepConverters[k]);
        if (step.problems.leaveAllUnchanged()) {
            stepProblems = step.problems;
            stepProblems.step = k + 1;
            break;
        }
        StepNames& out = m_stepNames[k % 2];
        if (chained != nullptr)
            previewStep(step, ChainedNames{*chained}, out);
        else
            previewStep(step, original, out);
        if (RegexError failure = collectFailure(); failure.any()) {
            stepProblems.regexError = std::move(failure);
            stepProblems.step = k + 1;
            break;
        }
        for (const PreviewScratch& scratch : m_scratch)
            limitNames += scratch.regexLimitNames;
        takenFallbacks = std::max(takenFallbacks, step.takenFallbacks.load());
        chained = &out;
    }

    // The steps of the operation, as flags; each entry then goes through all of them at once,
    // which touches its memory once instead of once per step.
    PreviewSteps last(rules, m_data, factsFor(rules), m_converters);
    if (stepProblems.leaveAllUnchanged())
        last.problems = stepProblems;
    if (last.problems.leaveAllUnchanged()) {
        previewAll(last, original);
    } else if (chained != nullptr) {
        previewAll(last, ChainedNames{*chained});
    } else {
        previewAll(last, original);
    }
    if (RegexError failure = collectFailure(); failure.any()) {
        // A replacement that cannot be made (a group the pattern lacks, say) fails on every
        // name that matches: it is the rule's error, and every name stays as it is.
        last.problems.regexError = std::move(failure);
        previewAll(last, original);
    }
    m_problems = last.problems;
    m_problems.regexLimitNames += limitNames;
    for (const PreviewScratch& scratch : m_scratch)
        m_problems.regexLimitNames += scratch.regexLimitNames;
    m_takenFallbacks = std::max(takenFallbacks, last.takenFallbacks.load());
    if (stepCount == 0 && !m_stepNames[0].places.empty()) {
        // A list that had steps lets their names go.
        for (StepNames& names : m_stepNames)
            names = StepNames();
        m_stepConverters.clear();
    }
    NotifyChanged();
}

template <typename Source>
void CAdapterFileList::previewAll(const PreviewSteps& steps, const Source& source) {
    const size_t count = m_data.entries.size();
    for (PreviewScratch& scratch : m_scratch) {
        scratch.regexLimitNames = 0;
        scratch.regexFailure = RegexError();
    }
    prepareConverters(steps.converters, steps.rules.conversion, count);
    // The conflict check judges each entry right after its new name, while it is in cache,
    // and finishes after the loop.
    const bool checking = m_checkConflicts;
    if (checking)
        m_conflicts.begin();
    TargetSink sink{*this, checking};
    // The entries share nothing but the rules: a large list is previewed in two halves, one on
    // a second thread, the second half counting on from where the first ends.
    PartsMeeting meeting;
    RunInTwoParts(count >= m_previewSplitFrom, [&](size_t part, size_t parts) {
        if (parts == 1)
            m_data.targets[1].clear();
        previewPart(steps, source, sink, count * part / parts, count * (part + 1) / parts, part);
        if (checking) {
            // The look-ups compare targets of both parts: they begin once both are built.
            meeting.arriveAndWait(parts);
            m_conflicts.lookUp(part, parts);
        }
    });
    if (checking)
        m_conflictCount = m_conflicts.finish();
}

template <typename Source>
void CAdapterFileList::previewStep(const PreviewSteps& steps, const Source& source,
                                   StepNames& out) {
    const size_t count = m_data.entries.size();
    for (PreviewScratch& scratch : m_scratch) {
        scratch.regexLimitNames = 0;
        scratch.regexFailure = RegexError();
    }
    prepareConverters(steps.converters, steps.rules.conversion, count);
    out.places.resize(count);
    StepSink sink{out};
    RunInTwoParts(count >= m_previewSplitFrom, [&](size_t part, size_t parts) {
        if (parts == 1)
            out.bytes[1].clear();
        previewPart(steps, source, sink, count * part / parts, count * (part + 1) / parts, part);
    });
}

template <typename Source, typename Sink>
void CAdapterFileList::previewPart(const PreviewSteps& steps, const Source& source, Sink& sink,
                                   size_t begin, size_t end, size_t part) {
    const RuleSet& rules = steps.rules;
    PreviewScratch& scratch = m_scratch[part];
    std::string& name = scratch.name;
    std::string& ext = scratch.ext;
    sink.begin(part);
    const Numbering& numbering = steps.numbering;
    SequenceNumber number(steps.templateName ? rules.digits : std::wstring_view(L"1"),
                          SequenceValue(numbering, begin));
    if (steps.templateName && numbering.perFolder) {
        // Each folder counts on from the entries of the part before this one.
        scratch.folderCounts.assign(m_data.folders.size(), 0);
        for (size_t i = 0; i < begin; ++i)
            ++scratch.folderCounts[m_data.entries[i].folder];
    }
    const bool leaveAll = steps.problems.leaveAllUnchanged();
    TextConverter* converter = steps.converters.parts[part].get();
    // A regex replacement that does not go through leaves the whole name as it was.
    const auto replaced = [&](std::string& text) {
        const size_t limited = steps.limitNames.load(std::memory_order_relaxed);
        if (limited >= PreviewSteps::kRegexGiveUpAt) {
            ++scratch.regexLimitNames;
            return false;
        }
        RegexError failure;
        switch (steps.regex->apply(text, scratch.regex, failure,
                                   limited >= PreviewSteps::kRegexLightFrom)) {
            case RegexOutcome::Unchanged:
            case RegexOutcome::Replaced:
                return true;
            case RegexOutcome::LimitReached:
                steps.limitNames.fetch_add(1, std::memory_order_relaxed);
                ++scratch.regexLimitNames;
                return false;
            case RegexOutcome::Failed:
                if (!scratch.regexFailure.any())
                    scratch.regexFailure = std::move(failure);
                return false;
        }
        return false;
    };
    int takenFallbacks = 0;
    for (size_t i = begin; i < end; ++i) {
        FileEntry& entry = m_data.entries[i];
        bool unchanged = leaveAll;
        if (!unchanged) {
            if (steps.templateName) {
                if (numbering.perFolder)
                    number.set(SequenceValue(numbering, scratch.folderCounts[entry.folder]++));
                else if (!steps.countsByOne && i != begin)
                    number.set(SequenceValue(numbering, i));
                const std::string_view stem = source.stem(entry, i);
                steps.texts.writeHead(name, i, stem, takenFallbacks);
                name.append(number.text());
                steps.texts.appendSuffix(name, i, stem, takenFallbacks);
                if (steps.countsByOne)
                    number.advance();
            } else {
                name.assign(source.stem(entry, i));
            }
            if (steps.setExt)
                ext.assign(steps.extension);
            else
                ext.assign(source.ext(entry, i));
            if (steps.regex) {
                unchanged =
                    (steps.replaceName && !replaced(name)) || (steps.replaceExt && !replaced(ext));
            } else {
                if (steps.replaceName)
                    ReplaceAll(name, steps.find, steps.bottomText, scratch.work);
                if (steps.replaceExt)
                    ReplaceAll(ext, steps.find, steps.bottomText, scratch.work);
            }
        }
        if (unchanged) {
            name.assign(source.stem(entry, i));
            ext.assign(source.ext(entry, i));
        } else {
            if (steps.insertIndex)
                name.insert(ByteOffsetOfCharacter(name, *steps.insertIndex), steps.topText);
            if (steps.convertNames)
                converter->convertAt(2 * i, name);
            if (steps.convertExts)
                converter->convertAt(2 * i + 1, ext);
            steps.caseConversion.apply(name, ext, scratch.work);
            TrimTrailingSpaces(name);
            TrimTrailingSpaces(ext);
        }
        sink.write(entry, i, part, name, ext);
    }
    steps.takenFallbacks += takenFallbacks;
    sink.end(part);
}

}  // namespace qm
