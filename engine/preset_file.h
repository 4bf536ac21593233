#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/rule_steps.h"

// Presets: a RuleSteps kept under a name as a text file a person can read and edit, one per
// preset in the presets folder. The format:
//
//     # comments start with # or ;
//     quillmark-preset = 1
//     [step]
//     operation = replace-in-name
//     top-text = IMG
//     …
//     [panel]
//     operation = name-template
//     …
//
// A [step] section per step, in order, and one [panel] section; every key of a section is
// optional (a missing one keeps RuleSet's default). Texts are UTF-8 with escapes: \\ \n \r \t,
// \s for a space at either end of a value, \xHH for an undecodable file-name byte (80 to FF),
// \u{HEX} for any other character a line cannot hold.
namespace qm {

// The version this program writes and reads.
inline constexpr int kPresetVersion = 1;
// Larger files are refused unread: a preset is a few hundred bytes.
inline constexpr size_t kMaxPresetBytes = 1 << 20;
inline constexpr size_t kMaxPresetSteps = 1000;
// A name's length in characters; the file's name adds kPresetExtension.
inline constexpr size_t kMaxPresetNameChars = 100;
inline constexpr char kPresetExtension[] = ".ini";

// Why a preset file cannot be read. The words are the caller's.
enum class PresetError {
    None,
    Unreadable,      // the file cannot be opened or read (PresetProblem::systemError)
    NotAFile,        // something other than a regular file is there
    TooLarge,        // larger than kMaxPresetBytes
    NotText,         // a line that is not UTF-8 or holds a control character
    NoVersion,       // the first line is not "quillmark-preset = N"
    NewerVersion,    // a version this program does not know (key: the value)
    BadLine,         // neither a comment, a [section] nor key = value
    UnknownSection,  // key: the section's name
    OutsideSection,  // a key before the first section (key)
    UnknownKey,      // key
    RepeatedKey,     // key
    BadValue,        // key: a value outside its choices
    BadEscape,       // key: a backslash not followed by one of the escapes
    RepeatedPanel,   // a second [panel]
    NoPanel,         // the file ends without a [panel] (line: the last line)
    TooManySteps,    // more than kMaxPresetSteps [step] sections
};

// Where and why a preset was refused: line counts from 1 (0: the file as a whole).
struct PresetProblem {
    PresetError error = PresetError::None;
    int line = 0;
    std::string key;
    int systemError = 0;  // errno, for Unreadable
};

// The text of a preset; ParsePreset gives back exactly what it was made from.
std::string FormatPreset(const RuleSteps& preset);

// Reads a preset's text into preset. On any problem preset is left as it was.
PresetProblem ParsePreset(std::string_view text, RuleSteps& preset);

// Why a preset name cannot be used. A name is any UTF-8 text of 1 to kMaxPresetNameChars
// characters (and at most 251 bytes, so that its file name fits) without '/', NUL or other
// control characters, and neither "." nor "..".
enum class PresetNameError {
    None,
    Empty,
    TooLong,
    Slash,
    Control,  // NUL, another control character, or bytes that are not UTF-8
    Dots,     // "." or ".."
};
PresetNameError CheckPresetName(std::string_view name);

// $XDG_CONFIG_HOME/Quillmark/presets/ (else ~/.config/…), with a trailing '/'; empty when no
// home folder can be found.
std::string DefaultPresetFolder();

// What a store operation did.
enum class PresetStoreError {
    None,
    NoFolder,  // no presets folder can be found or made
    BadName,   // CheckPresetName refused a name (nameError)
    NotFound,  // no preset of that name
    Exists,    // a rename's new name is taken
    Damaged,   // the preset's file cannot be read as a preset (problem)
    Failed,    // the file system refused (systemError)
};

struct PresetOutcome {
    PresetStoreError error = PresetStoreError::None;
    PresetNameError nameError = PresetNameError::None;
    PresetProblem problem;
    int systemError = 0;
    std::string path;  // the preset's file (the new one for a rename)
    bool ok() const { return error == PresetStoreError::None; }
};

// The presets of one folder. Writes replace a file all at once (WriteFileDurably): a failed or
// interrupted save leaves the old preset whole.
class PresetStore {
public:
    // folder: the presets folder, with or without its trailing '/'; made when a preset is saved.
    explicit PresetStore(std::string folder);
    PresetStore() : PresetStore(DefaultPresetFolder()) {}

    // With a trailing '/'; empty when there is none.
    const std::string& folder() const { return m_folder; }
    // The file of a preset name (not checked).
    std::string pathOf(std::string_view name) const;

    // The names of the presets (files ending in kPresetExtension with a valid name), in
    // natural order; empty when the folder does not exist.
    std::vector<std::string> list() const;
    bool exists(std::string_view name) const;
    PresetOutcome load(std::string_view name, RuleSteps& preset) const;
    // Replaces a preset of the same name.
    PresetOutcome save(std::string_view name, const RuleSteps& preset) const;
    // Never replaces another preset.
    PresetOutcome rename(std::string_view from, std::string_view to) const;
    PresetOutcome remove(std::string_view name) const;

private:
    std::string m_folder;
};

// Reads a preset file by path (the store's load, for a file given as a path).
PresetOutcome LoadPresetFile(const std::string& path, RuleSteps& preset);

}  // namespace qm
