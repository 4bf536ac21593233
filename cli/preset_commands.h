#pragma once

#include <string>

#include "cli/cli_options.h"
#include "engine/preset_file.h"
#include "engine/rule_steps.h"

// --preset, --save-preset and --presets: the window's presets on the command line.
namespace qm::cli {

// Whether the options ask for anything about presets.
bool AnyPresetOption(const CliOptions& options);

// The combinations the preset options refuse: --presets with anything else, --preset with a
// rule option, --save-preset with paths, -x, -0, --sort or --reverse. False with the message.
bool CheckPresetOptions(const CliOptions& options, std::string& error);

// Prints the names of the saved presets, one per line.
int RunListPresets(const PresetStore& store);

// Reads the preset of name into preset; false with the message (name, file, line) in error.
bool LoadNamedPreset(const PresetStore& store, const std::string& name, RuleSteps& preset,
                     std::string& error);

// Saves preset under name, says where, and gives the exit status.
int RunSavePreset(const PresetStore& store, const std::string& name, const RuleSteps& preset);

// What is wrong with a preset's file, as the command line words it (its file and line first).
std::string PresetProblemText(const std::string& path, const PresetProblem& problem);

}  // namespace qm::cli
