/*
 * Maps the rule panel's controls to engine values: the radio states to an operation through a
 * table in RuleRadio order, and combo box indices to case modes and conversions by casts guarded
 * by a range check.
 */
#include "ui/rule_radios.h"

namespace qm {

RenameOperation OperationFromRadios(const std::array<bool, kRuleRadioCount>& selected) {
    // Entry i must be the operation of the radio at position i of RuleRadio; with only selected[3]
    // set, the result is ReplaceInName.
    static constexpr RenameOperation kByRadio[kRuleRadioCount] = {
        RenameOperation::NameTemplate,         RenameOperation::NewExtension,
        RenameOperation::TemplateAndExtension, RenameOperation::ReplaceInName,
        RenameOperation::ReplaceInExtension,   RenameOperation::ReplaceInBoth,
        RenameOperation::InsertAtHead,         RenameOperation::InsertAtTail,
    };
    for (size_t i = 0; i < selected.size(); ++i) {
        if (selected[i]) {
            return kByRadio[i];
        }
    }
    return RenameOperation::InsertAtPosition;
}

CaseMode CaseModeFromIndex(int index) {
    // The cast is right only while the combo's items follow CaseMode's values from 0 to Title; -1
    // or an index past Title gives None.
    return index >= 0 && index <= static_cast<int>(CaseMode::Title) ? static_cast<CaseMode>(index)
                                                                    : CaseMode::None;
}

CharConversion ConversionFromIndex(int index) {
    return index >= 0 && index <= static_cast<int>(CharConversion::StripAccents)
               ? static_cast<CharConversion>(index)
               : CharConversion::None;
}

}  // namespace qm
