#pragma once

#include <functional>

namespace qm {

// Reads one environment variable; nullptr when it is unset.
using EnvironmentLookup = std::function<const char*(const char*)>;

// The two languages the program speaks, or neither.
enum class LocaleLanguage {
    Chinese,
    English,
    Other,
};

// The language the environment asks for, read as gettext reads it, so that the window and the
// command line of one session always agree: QM_LANGUAGE when it names "zh" or "en"; then the
// first entry of the LANGUAGE list that names either (LANGUAGE counts only when the locale is
// not "C"); then the first of LC_ALL, LC_MESSAGES and LANG that is set. Other when none names
// either language: each face chooses its own fallback.
LocaleLanguage ReadLocaleLanguage(const EnvironmentLookup& environment);

}  // namespace qm
