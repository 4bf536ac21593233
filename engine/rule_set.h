#pragma once

#include <array>
#include <string>
#include <string_view>

namespace qm {

// The nine rules; which one applies is decided by the radios mode_1 to mode_8 (see
// OperationFromRadios).
enum class RenameOperation {
    NameTemplate,          // mode_1
    NewExtension,          // mode_2
    TemplateAndExtension,  // mode_3
    ReplaceInName,         // mode_4
    ReplaceInExtension,    // mode_5
    ReplaceInBoth,         // mode_6
    InsertAtHead,          // mode_7
    InsertAtTail,          // mode_8
    InsertAtPosition,      // none selected
};

// The items of the com_case combo box, by index.
enum class CaseMode { None = 0, AllUpper = 1, AllLower = 2, FirstUpper = 3, FirstLower = 4 };

// Which texts a case conversion touches.
enum class CaseTarget { Name = 1, Extension = 2, Both = 3 };

// The rule panel's values at the moment of a refresh.
struct RuleSet {
    RenameOperation operation = RenameOperation::NameTemplate;
    std::wstring prefix;         // edit_Fprefix
    std::wstring mainName;       // edit_Fmain
    std::wstring digits = L"1";  // edit_Fdigits: width of the sequence number
    std::wstring suffix;         // edit_Fsuffix
    std::wstring newExtText;     // edit_Emain: new extension without its dot
    std::wstring topText;        // edit_RItop: text to find, or text to insert
    std::wstring bottomText;     // edit_RIbot: replacement, or insert position
    CaseMode caseMode = CaseMode::None;
    bool replaceMode = true;  // the panel shows the replace fields (false: the insert fields)
};

// The operation chosen by the radios mode_1 ... mode_8 (selected[0] is mode_1): the first
// selected one wins, and InsertAtPosition applies when none is selected.
RenameOperation OperationFromRadios(const std::array<bool, 8>& selected);

// The case mode of a com_case index; an index outside the list means None.
CaseMode CaseModeFromIndex(int index);

// The texts the case conversion of an operation touches.
CaseTarget CaseTargetOf(RenameOperation operation);

// True for the "C" locale's blanks: space, \t, \n, \v, \f and \r. Other Unicode spaces
// (U+3000, U+2000 to U+200A) are not blanks, in any locale.
bool IsCBlank(wchar_t c);

// Reads text as a decimal integer the way the C library's atoi does in the "C" locale: leading
// blanks (IsCBlank), an optional sign, then digits up to the first other character; no digits
// give 0. Values beyond the 32-bit range are clamped to it.
int ParseLeadingInteger(std::wstring_view text);

}  // namespace qm
