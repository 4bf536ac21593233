#include "ui/i18n/interface_language.h"

#include <stdlib.h>

namespace qm {

InterfaceLanguage ChooseInterfaceLanguage(const EnvironmentLookup& environment) {
    // Chinese is the program's own language: anything but English falls back to it.
    return ReadLocaleLanguage(environment) == LocaleLanguage::English ? InterfaceLanguage::English
                                                                      : InterfaceLanguage::Chinese;
}

InterfaceLanguage ChooseInterfaceLanguage() {
    return ChooseInterfaceLanguage([](const char* name) { return getenv(name); });
}

}  // namespace qm
