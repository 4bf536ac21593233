#include "engine/refresh_preview.h"

namespace qm {

namespace {

// The insert positions of the head and tail choices. The tail position appends to every name
// of up to 255 characters, the longest a file system takes.
constexpr const wchar_t* kHeadPosition = L"1";
constexpr const wchar_t* kTailPosition = L"256";

}  // namespace

void RefreshPreview(CAdapterFileList& list, const RuleSet& rules) {
    switch (rules.operation) {
        case RenameOperation::NameTemplate:
            list.ApplyNameTemplate(rules.prefix, rules.mainName, rules.digits, rules.suffix);
            list.ResetNewExts();
            break;
        case RenameOperation::NewExtension:
            list.SetNewExts(rules.newExtText);
            list.ResetNewNames();
            break;
        case RenameOperation::TemplateAndExtension:
            list.ApplyNameTemplate(rules.prefix, rules.mainName, rules.digits, rules.suffix);
            list.SetNewExts(rules.newExtText);
            break;
        case RenameOperation::ReplaceInName:
            list.ResetNewNames();
            list.ResetNewExts();
            list.ReplaceInNames(rules.topText, rules.bottomText);
            break;
        case RenameOperation::ReplaceInExtension:
            list.ResetNewNames();
            list.ResetNewExts();
            list.ReplaceInExts(rules.topText, rules.bottomText);
            break;
        case RenameOperation::ReplaceInBoth:
            list.ResetNewNames();
            list.ResetNewExts();
            list.ReplaceInNames(rules.topText, rules.bottomText);
            list.ReplaceInExts(rules.topText, rules.bottomText);
            break;
        case RenameOperation::InsertAtHead:
            list.ResetNewNames();
            list.ResetNewExts();
            list.InsertIntoNames(rules.topText, kHeadPosition);
            break;
        case RenameOperation::InsertAtTail:
            list.ResetNewNames();
            list.ResetNewExts();
            list.InsertIntoNames(rules.topText, kTailPosition);
            break;
        case RenameOperation::InsertAtPosition:
            list.ResetNewNames();
            list.ResetNewExts();
            list.InsertIntoNames(rules.topText, rules.bottomText);
            break;
    }
    list.ConvertCase(rules.caseMode, CaseTargetOf(rules.operation));
    list.FinishPreview();
}

void SettleAddedEntries(CAdapterFileList& list, const RuleSet& rules) {
    list.RemoveDuplicates();
    RefreshPreview(list, rules);
}

}  // namespace qm
