/*
 * Builds a preview of one RuleSet as separate list calls, one step at a time, so tests can compare
 * it with a single applyRules pass. Each operation first writes or resets the name and extension
 * texts. Then the character conversion and the case change run on the target CaseTargetOf picks,
 * and FinishPreview closes the pass.
 */
#pragma once

#include "engine/adapter_file_list.h"
#include "engine/rule_set.h"

namespace qm::test {

// The preview as the separate steps of each operation, one pass each, in the documented order.
inline void StepwisePreview(CAdapterFileList& list, const RuleSet& r) {
    using Op = RenameOperation;
    // Each case resets whichever of name and extension its operation does not write, so no text
    // from an earlier preview is carried into this one.
    switch (r.operation) {
        case Op::NameTemplate:
            list.ApplyNameTemplate(r.prefix, r.mainName, r.digits, r.suffix);
            list.ResetNewExts();
            break;
        case Op::NewExtension:
            list.SetNewExts(r.newExtText);
            list.ResetNewNames();
            break;
        case Op::TemplateAndExtension:
            list.ApplyNameTemplate(r.prefix, r.mainName, r.digits, r.suffix);
            list.SetNewExts(r.newExtText);
            break;
        case Op::ReplaceInName:
        case Op::ReplaceInExtension:
        case Op::ReplaceInBoth:
            list.ResetNewNames();
            list.ResetNewExts();
            // ReplaceInBoth passes both tests, so it replaces in names and in extensions.
            if (r.operation != Op::ReplaceInExtension)
                list.ReplaceInNames(r.topText, r.bottomText);
            if (r.operation != Op::ReplaceInName)
                list.ReplaceInExts(r.topText, r.bottomText);
            break;
        case Op::InsertAtHead:
        case Op::InsertAtTail:
        case Op::InsertAtPosition:
            list.ResetNewNames();
            list.ResetNewExts();
            // The head and tail inserts pass fixed position texts, "1" and "256"; only
            // InsertAtPosition takes the position from bottomText.
            list.InsertIntoNames(r.topText, r.operation == Op::InsertAtHead   ? L"1"
                                            : r.operation == Op::InsertAtTail ? L"256"
                                                                              : r.bottomText);
            break;
    }
    // The conversion runs before the case, on the same texts, so the case applies to the converted
    // text.
    list.ConvertCharacters(r.conversion, CaseTargetOf(r.operation));
    list.ConvertCase(r.caseMode, CaseTargetOf(r.operation));
    list.FinishPreview();
}

}  // namespace qm::test
