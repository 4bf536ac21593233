#pragma once

#include <array>

#include "engine/rule_set.h"

namespace qm {

/// The rule panel's radios, in the panel's order, and the rule each one chooses: the template
/// group (new name, new extension, both), the scope of a replacement, the end an insertion
/// goes to.
enum class RuleRadio {
    NameTemplate,          // mode_1
    NewExtension,          // mode_2
    TemplateAndExtension,  // mode_3
    ReplaceInName,         // mode_4
    ReplaceInExtension,    // mode_5
    ReplaceInBoth,         // mode_6
    InsertAtHead,          // mode_7
    InsertAtTail,          // mode_8
};
inline constexpr int kRuleRadioCount = 8;

/// The operation chosen by the radios' states in the panel's order (selected[0] is
/// RuleRadio::NameTemplate): the first selected one wins, and an insertion at the typed
/// position applies when none is selected.
RenameOperation OperationFromRadios(const std::array<bool, kRuleRadioCount>& selected);

/// The case mode of an item of the case combo box (in the order of CaseMode); an index outside
/// the list means none.
CaseMode CaseModeFromIndex(int index);

/// The conversion of an item of the character conversion combo box (in the order of
/// CharConversion); an index outside the list means none.
CharConversion ConversionFromIndex(int index);

}  // namespace qm
