// Preset files, as a person may have edited them: any bytes are read without failing; a file
// that is taken reads back from its own writing as the same rules, and that writing is the
// format's fixed point; a file refused names a line within the file and changes nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/preset_file.h"
#include "tests/engine/same_rules.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    qm::RuleSteps read;
    read.panel.prefix = L"untouched";
    const qm::PresetProblem problem = qm::ParsePreset(text, read);
    if (problem.error != qm::PresetError::None) {
        QM_FUZZ_CHECK(read.panel.prefix == L"untouched" && read.steps.empty());
        int lines = 1;
        for (const char c : text)
            lines += c == '\n' ? 1 : 0;
        QM_FUZZ_CHECK(problem.line >= 0 && problem.line <= lines);
        return 0;
    }
    const std::string written = qm::FormatPreset(read);
    qm::RuleSteps again;
    QM_FUZZ_CHECK(qm::ParsePreset(written, again).error == qm::PresetError::None);
    QM_FUZZ_CHECK(qm::test::SameRules(read, again));
    QM_FUZZ_CHECK(qm::FormatPreset(again) == written);
    return 0;
}
