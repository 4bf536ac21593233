#include "ui/i18n/interface_language.h"

#include <stdlib.h>

#include <string_view>

namespace qm {
namespace {

bool IsSet(const char* value) {
    return value != nullptr && value[0] != '\0';
}

bool Names(std::string_view value, std::string_view language) {
    return value.substr(0, language.size()) == language;
}

}  // namespace

InterfaceLanguage ChooseInterfaceLanguage(const EnvironmentLookup& environment) {
    if (const char* forced = environment("QM_LANGUAGE"); IsSet(forced)) {
        if (Names(forced, "en")) {
            return InterfaceLanguage::English;
        }
        if (Names(forced, "zh")) {
            return InterfaceLanguage::Chinese;
        }
    }
    std::string_view locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = environment(name); IsSet(value)) {
            locale = value;
            break;
        }
    }
    // gettext ignores the LANGUAGE list in the "C" locale, and so do we.
    const bool plainLocale = locale.empty() || locale == "C" || locale == "POSIX";
    if (const char* list = environment("LANGUAGE"); IsSet(list) && !plainLocale) {
        std::string_view rest = list;
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            const std::string_view entry = rest.substr(0, colon);
            if (Names(entry, "en")) {
                return InterfaceLanguage::English;
            }
            if (Names(entry, "zh")) {
                return InterfaceLanguage::Chinese;
            }
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    return Names(locale, "en") ? InterfaceLanguage::English : InterfaceLanguage::Chinese;
}

InterfaceLanguage ChooseInterfaceLanguage() {
    return ChooseInterfaceLanguage([](const char* name) { return getenv(name); });
}

}  // namespace qm
