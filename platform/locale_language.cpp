/*
 * Decides the language from environment variables read through the caller's lookup: QM_LANGUAGE
 * first, then the LANGUAGE list unless the locale is plain, then the locale itself.
 */
#include "platform/locale_language.h"

#include <string_view>

namespace qm {
namespace {

bool IsSet(const char* value) {
    return value != nullptr && value[0] != '\0';
}

LocaleLanguage LanguageNamedBy(std::string_view value) {
    // Only the first two bytes count: "zh_TW.UTF-8" gives Chinese, "english" English, and a value
    // shorter than two bytes Other.
    if (value.substr(0, 2) == "zh")
        return LocaleLanguage::Chinese;
    if (value.substr(0, 2) == "en")
        return LocaleLanguage::English;
    return LocaleLanguage::Other;
}

}  // namespace

LocaleLanguage ReadLocaleLanguage(const EnvironmentLookup& environment) {
    if (const char* forced = environment("QM_LANGUAGE"); IsSet(forced)) {
        if (const LocaleLanguage named = LanguageNamedBy(forced); named != LocaleLanguage::Other)
            return named;
    }
    std::string_view locale;
    // The first set one wins: LC_ALL=zh_CN with LANG=en_US gives the locale zh_CN.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = environment(name); IsSet(value)) {
            locale = value;
            break;
        }
    }
    const bool plainLocale = locale.empty() || locale == "C" || locale == "POSIX";
    if (const char* list = environment("LANGUAGE"); IsSet(list) && !plainLocale) {
        std::string_view rest = list;
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            if (const LocaleLanguage named = LanguageNamedBy(rest.substr(0, colon));
                named != LocaleLanguage::Other)
                return named;
            // A last piece without a colon ends the loop; an empty piece between colons names
            // Other and is skipped.
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    return LanguageNamedBy(locale);
}

}  // namespace qm
