// quillmark-cli's arguments: any words parse or are refused with a message, the same way twice;
// a run accepted for --undo or --repair is a plain journal name, never a path; and the rules of
// accepted words build or are refused with a message.
//
// Input: the arguments, separated by NUL bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/cli_rules.h"
#include "engine/journal_store.h"
#include "engine/rule_set.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words{"quillmark-cli"};
    std::string word;
    for (size_t i = 0; i < size && words.size() < 64; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    words.push_back(word);
    std::vector<const char*> argv;
    for (const std::string& w : words)
        argv.push_back(w.c_str());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    qm::cli::CliOptions options;
    std::string error;
    const bool parsed = qm::cli::ParseCliArguments(argc, argv.data(), options, error);
    qm::cli::CliOptions again;
    std::string againError;
    QM_FUZZ_CHECK(qm::cli::ParseCliArguments(argc, argv.data(), again, againError) == parsed);
    QM_FUZZ_CHECK(againError == error);
    if (!parsed) {
        QM_FUZZ_CHECK(!error.empty());
        return 0;
    }
    if (options.undo || options.repair || options.history || options.keep) {
        if (qm::cli::CheckJournalCommand(options, error)) {
            const std::string& run = options.undo ? options.undoRun : options.repairRun;
            QM_FUZZ_CHECK(run.empty() || qm::IsJournalName(run));
            QM_FUZZ_CHECK(options.paths.empty());
        } else {
            QM_FUZZ_CHECK(!error.empty());
        }
        return 0;
    }
    qm::RuleSet rules;
    if (!qm::cli::BuildRuleSet(options, rules, error))
        QM_FUZZ_CHECK(!error.empty());
    return 0;
}
