// RefreshPreview of every operation against a plain loop that builds the same strings.

#include <cstdint>
#include <cwctype>
#include <string>
#include <vector>

#include "bench/common/alternated_rounds.h"
#include "bench/engine/bench_support.h"
#include "engine/adapter_file_list.h"
#include "engine/refresh_preview.h"

namespace qm::bench {

namespace {

struct Plain {
    std::wstring oldName, oldExt, newName, newExt;
};

struct Named {
    const char* name;
    RuleSet rules;
};

std::vector<Named> operations() {
    std::vector<Named> ops;
    const auto add = [&ops](const char* name, auto change) {
        RuleSet rules;
        change(rules);
        ops.push_back({name, rules});
    };
    using Op = RenameOperation;
    add("NameTemplate", [](RuleSet& r) {
        r.prefix = L"IMG_";
        r.digits = L"6";
        r.suffix = L"_x";
    });
    add("NewExtension", [](RuleSet& r) {
        r.operation = Op::NewExtension;
        r.newExtText = L"jpeg";
    });
    add("TemplateAndExtension", [](RuleSet& r) {
        r.operation = Op::TemplateAndExtension;
        r.mainName = L"photo";
        r.digits = L"4";
        r.newExtText = L"png";
    });
    add("ReplaceInName", [](RuleSet& r) {
        r.operation = Op::ReplaceInName;
        r.topText = L"IMG";
        r.bottomText = L"picture";
    });
    add("ReplaceInExtension", [](RuleSet& r) {
        r.operation = Op::ReplaceInExtension;
        r.topText = L"JPG";
        r.bottomText = L"jpg";
    });
    add("ReplaceInBoth", [](RuleSet& r) {
        r.operation = Op::ReplaceInBoth;
        r.topText = L"G";
        r.bottomText = L"g ";
    });
    add("InsertAtHead", [](RuleSet& r) {
        r.operation = Op::InsertAtHead;
        r.topText = L"new_";
    });
    add("InsertAtTail", [](RuleSet& r) {
        r.operation = Op::InsertAtTail;
        r.topText = L"_old";
    });
    add("InsertAtPosition", [](RuleSet& r) {
        r.operation = Op::InsertAtPosition;
        r.topText = L"-";
        r.bottomText = L"4";
    });
    add("ReplaceInBoth_AllUpper", [](RuleSet& r) {
        r.operation = Op::ReplaceInBoth;
        r.topText = L"_";
        r.bottomText = L" ";
        r.caseMode = CaseMode::AllUpper;
    });
    add("NameTemplate_FirstLower", [](RuleSet& r) {
        r.prefix = L"Shot";
        r.caseMode = CaseMode::FirstLower;
    });
    return ops;
}

// The straightforward way to compute the same preview, one entry at a time.
void replacePlain(std::wstring& text, const std::wstring& find, const std::wstring& with) {
    if (find.empty())
        return;
    std::wstring out;
    size_t from = 0;
    for (size_t at = text.find(find); at != std::wstring::npos; at = text.find(find, from)) {
        out += text.substr(from, at - from) + with;
        from = at + find.size();
    }
    out += text.substr(from);
    text = out;
}

void plainPreview(std::vector<Plain>& rows, const RuleSet& r) {
    using Op = RenameOperation;
    const int width = std::max(1, std::stoi(L"0" + r.digits));
    long long k = 0;
    for (Plain& row : rows) {
        row.newName = row.oldName;
        row.newExt = row.oldExt;
        switch (r.operation) {
            case Op::NameTemplate:
            case Op::TemplateAndExtension: {
                std::wstring number = std::to_wstring(k++);
                if (static_cast<int>(number.size()) < width)
                    number.insert(0, static_cast<size_t>(width) - number.size(), L'0');
                row.newName = r.prefix + r.mainName + number + r.suffix;
                if (r.operation == Op::TemplateAndExtension)
                    row.newExt = L"." + r.newExtText;
                break;
            }
            case Op::NewExtension:
                row.newExt = L"." + r.newExtText;
                break;
            case Op::ReplaceInName:
                replacePlain(row.newName, r.topText, r.bottomText);
                break;
            case Op::ReplaceInExtension:
                replacePlain(row.newExt, r.topText, r.bottomText);
                break;
            case Op::ReplaceInBoth:
                replacePlain(row.newName, r.topText, r.bottomText);
                replacePlain(row.newExt, r.topText, r.bottomText);
                break;
            case Op::InsertAtHead:
                row.newName.insert(0, r.topText);
                break;
            case Op::InsertAtTail:
                row.newName += r.topText;
                break;
            case Op::InsertAtPosition: {
                const size_t at = static_cast<size_t>(std::stoi(r.bottomText) - 1);
                row.newName.insert(std::min(at, row.newName.size()), r.topText);
                break;
            }
        }
        const CaseTarget target = CaseTargetOf(r.operation);
        const bool name = target != CaseTarget::Extension;
        const bool ext = target != CaseTarget::Name;
        if (r.caseMode == CaseMode::AllUpper) {
            if (name)
                for (wchar_t& c : row.newName)
                    c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
            if (ext)
                for (wchar_t& c : row.newExt)
                    c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
        } else if (r.caseMode == CaseMode::FirstLower) {
            if (name && !row.newName.empty())
                row.newName[0] = static_cast<wchar_t>(std::towlower(row.newName[0]));
            if (ext && row.newExt.size() > 1)
                row.newExt[1] = static_cast<wchar_t>(std::towlower(row.newExt[1]));
        }
        row.newName.erase(row.newName.find_last_not_of(L' ') + 1);
        row.newExt.erase(row.newExt.find_last_not_of(L' ') + 1);
    }
}

std::wstring pathOf(int i) {
    static const wchar_t* kExts[] = {L".JPG", L".png", L".txt", L"", L".tar.gz"};
    return L"/home/user/Pictures/album_" + std::to_wstring(i / 1000) + L"/IMG_" +
           std::to_wstring(100000 + i) + kExts[i % 5];
}

// A keystroke's preview as the window runs it, with a capture-group regex against the exact
// replacement that gives the same names: IMG_(\d+) → photo_$1 against IMG_ → photo_.
void comparePreviewRegex(CAdapterFileList& list, const std::string& size) {
    list.setConflictCheck(true);
    list.setPreviewSplitFrom(ConflictCheck::kSplitFrom);
    RuleSet exact;
    exact.operation = RenameOperation::ReplaceInName;
    exact.topText = L"IMG_";
    exact.bottomText = L"photo_";
    RuleSet regex = exact;
    regex.topText = L"IMG_(\\d+)";
    regex.bottomText = L"photo_$1";
    regex.regex = true;
    RefreshPreview(list, exact);
    const std::wstring expected = list.textsOf(list.count() - 1).newName;
    RefreshPreview(list, regex);
    require(list.textsOf(list.count() - 1).newName == expected && list.conflictCount() == 0,
            "the regex gives the exact replacement's names");
    const auto measure = [&list](const RuleSet& rules) {
        return [&list, rules] { return MillisecondsOf([&] { RefreshPreview(list, rules); }); };
    };
    AlternatedRounds rounds;
    rounds.add("regex", measure(regex));
    rounds.add("regex_again", measure(regex));
    rounds.add("exact", measure(exact));
    require(rounds.run(std::max(kLeastRounds, 11)), "regex rounds");
    printValue("preview_regex_" + size, rounds.median("regex"), "ms");
    printValue("preview_exact_replace_" + size, rounds.median("exact"), "ms");
    PrintComparison(rounds, "preview_regex_vs_replace_" + size, "regex", "regex_again", "exact");
}

// Chinese names as a photo folder holds them: two Han characters from a wide range, a number.
std::wstring chinesePathOf(int i) {
    const auto han = [](int k) { return static_cast<wchar_t>(0x4E00 + (k * 7919) % 20000); };
    return L"/home/user/图片/相册_" + std::to_wstring(i / 1000) + L"/" + han(i) + han(i / 7 + 3) +
           L"_" + std::to_wstring(i % 1000) + L".jpg";
}

// 汉字转拼音 on Chinese names against the name template on the same list, both as the window
// runs a keystroke's preview (conflict check, two threads). The first pinyin preview converts
// every name; the rounds after it find each name converted already.
void runPinyinBench(const Sizes& sizes, int n) {
    CAdapterFileList list;
    for (int i = 0; i < n; ++i)
        list.AddEntry(chinesePathOf(i));
    RuleSet templated;
    templated.prefix = L"IMG_";
    templated.digits = L"6";
    SettleAddedEntries(list, templated);
    RuleSet pinyin;
    pinyin.operation = RenameOperation::ReplaceInName;
    pinyin.conversion = CharConversion::Pinyin;
    const double first = timeMs([&] { RefreshPreview(list, pinyin); });
    require(list.textsOf(0).newName != list.textsOf(0).oldName, "the names converted");
    const std::string size = sizeLabel(n);
    printValue("preview_pinyin_first_" + size + "_ms", first, "ms");
    AlternatedRounds rounds;
    // Each keystroke alternates with the other rule, as a user switching between them would:
    // the conversion is remembered, not the preview.
    rounds.add("pinyin", [&] { return timeMs([&] { RefreshPreview(list, pinyin); }); });
    rounds.add("pinyin_again", [&] { return timeMs([&] { RefreshPreview(list, pinyin); }); });
    rounds.add("template", [&] { return timeMs([&] { RefreshPreview(list, templated); }); });
    require(rounds.run(sizes.rounds), "every round previewed");
    printValue("preview_pinyin_" + size, rounds.median("pinyin"), "ms");
    printValue("preview_template_chinese_names_" + size, rounds.median("template"), "ms");
    PrintComparison(rounds, "preview_pinyin_vs_template_" + size, "pinyin", "pinyin_again",
                    "template");
}

// Three steps (a replacement, a letter case, then a template of the name they made) against
// the template alone, both as the window runs a keystroke's preview (conflict check, two
// threads): each step is a pass of its own over the entries.
void runStepsBench(const Sizes& sizes, int n) {
    CAdapterFileList list;
    for (int i = 0; i < n; ++i)
        list.AddEntry(pathOf(i));
    RuleSteps one;
    one.panel.mainName = L"{name}_";
    one.panel.digits = L"3";
    RuleSteps three = one;
    RuleSet replace;
    replace.operation = RenameOperation::ReplaceInName;
    replace.topText = L"IMG";
    replace.bottomText = L"Trip";
    RuleSet lower;
    lower.operation = RenameOperation::ReplaceInBoth;
    lower.caseMode = CaseMode::AllLower;
    three.steps = {replace, lower};
    SettleAddedEntries(list, three);
    require(list.textsOf(0).newName == L"trip_100000_000" && list.conflictCount() == 0,
            "the steps chained");
    SettleAddedEntries(list, one);
    AlternatedRounds rounds;
    rounds.add("steps3", [&] { return timeMs([&] { RefreshPreview(list, three); }); });
    rounds.add("steps3_again", [&] { return timeMs([&] { RefreshPreview(list, three); }); });
    rounds.add("step1", [&] { return timeMs([&] { RefreshPreview(list, one); }); });
    require(rounds.run(std::max(kLeastRounds, sizes.rounds)), "every round previewed");
    const std::string size = sizeLabel(n);
    printValue("preview_steps3_" + size, rounds.median("steps3"), "ms");
    printValue("preview_step1_" + size, rounds.median("step1"), "ms");
    PrintComparison(rounds, "preview_steps3_vs_step1_" + size, "steps3", "steps3_again", "step1");
}

}  // namespace

void RunStepsBench(const Sizes& sizes) {
    for (const int n : sizes.previewEntries) {
        if (n <= 100000 && (n == 100000 || n == sizes.previewEntries.back()))
            runStepsBench(sizes, n);
    }
}

void RunPreviewBench(const Sizes& sizes) {
    for (const int n : sizes.previewEntries) {
        if (n <= 100000 && (n == 100000 || n == sizes.previewEntries.back()))
            runPinyinBench(sizes, n);
    }
    const std::vector<Named> ops = operations();
    for (const int n : sizes.previewEntries) {
        CAdapterFileList list;
        for (int i = 0; i < n; ++i)
            list.AddEntry(pathOf(i));
        SettleAddedEntries(list, RuleSet());
        // These figures are the preview alone on one thread, as the plain loop runs; the
        // conflict check and the second thread are measured below.
        list.setConflictCheck(false);
        list.setPreviewSplitFrom(SIZE_MAX);
        std::vector<Plain> rows(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const EntryTexts texts = list.textsOf(i);
            rows[static_cast<size_t>(i)].oldName = texts.oldName;
            rows[static_cast<size_t>(i)].oldExt = texts.oldExt;
        }
        const std::string size = sizeLabel(n);
        const int repeats = 5;
        for (const Named& op : ops) {
            std::vector<double> engine, plain;
            RefreshPreview(list, op.rules);  // the first keystroke of a rule sizes the strings
            plainPreview(rows, op.rules);
            for (int r = 0; r < repeats; ++r) {
                engine.push_back(timeMs([&] { RefreshPreview(list, op.rules); }));
                plain.push_back(timeMs([&] { plainPreview(rows, op.rules); }));
            }
            for (int i = 0; i < n; i += std::max(1, n / 1000)) {
                const EntryTexts e = list.textsOf(i);
                const Plain& p = rows[static_cast<size_t>(i)];
                require(e.newName == p.newName && e.newExt == p.newExt, op.name);
            }
            const std::string name = std::string("preview_") + op.name + "_" + size;
            printValue(name, median(engine), "ms");
            printValue(std::string("plain_loop_") + op.name + "_" + size, median(plain), "ms");
            printRatio(std::string("preview_") + op.name + "_vs_loop_" + size,
                       median(engine) / median(plain));
        }
        // A keystroke's preview as the window runs it (with the conflict check, on two threads
        // from kSplitFrom entries) against the preview as it was before the check: alone, on
        // one thread. Every entry gets a new name, so every target is built, hashed and looked
        // up. The preview alone on two threads is printed beside them.
        RuleSet rules;
        rules.prefix = L"IMG_";
        rules.digits = L"6";
        const auto asBefore = [&list] {
            list.setConflictCheck(false);
            list.setPreviewSplitFrom(SIZE_MAX);
        };
        const auto asNow = [&list](bool check) {
            list.setConflictCheck(check);
            list.setPreviewSplitFrom(ConflictCheck::kSplitFrom);
        };
        std::vector<double> alone, checked, twoThreads;
        asNow(true);
        RefreshPreview(list, rules);  // the first check gathers the folders and sources
        // A preview of 100,000 entries takes a few milliseconds, which a shared machine stretches
        // by half from one to the next: the medians are of many alternating rounds.
        const int rounds = 21;
        for (int r = 0; r < rounds; ++r) {
            asBefore();
            alone.push_back(timeMs([&] { RefreshPreview(list, rules); }));
            asNow(true);
            checked.push_back(timeMs([&] { RefreshPreview(list, rules); }));
            asNow(false);
            twoThreads.push_back(timeMs([&] { RefreshPreview(list, rules); }));
        }
        asNow(true);
        RefreshPreview(list, rules);
        require(list.conflictCount() == 0, "no conflicts among distinct names");
        printValue("preview_with_conflicts_" + size, median(checked), "ms");
        printValue("preview_without_conflicts_" + size, median(alone), "ms");
        printValue("preview_two_threads_without_conflicts_" + size, median(twoThreads), "ms");
        // The ratio of each round's pair, measured back to back, so that a slow spell of the
        // machine weighs on both sides of a ratio rather than on one median.
        std::vector<double> ratios;
        for (size_t r = 0; r < checked.size(); ++r)
            ratios.push_back(checked[r] / alone[r]);
        printRatio("preview_conflicts_vs_preview_" + size, median(ratios));
        comparePreviewRegex(list, size);
    }
}

}  // namespace qm::bench
