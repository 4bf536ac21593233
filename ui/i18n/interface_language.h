#pragma once

#include "platform/locale_language.h"

// Which language the interface speaks, and installing the translations for it.
namespace qm {

enum class InterfaceLanguage {
    Chinese,  ///< the source language of every text, and the default
    English,
};

/// The interface language the environment asks for. QM_LANGUAGE ("zh_CN" or "en") decides
/// when it names either. Otherwise the locale does, as gettext reads it: the first entry of
/// the LANGUAGE list that names Chinese or English (LANGUAGE counts only when the locale is
/// not "C"), then the first of LC_ALL, LC_MESSAGES and LANG that is set. English when that
/// starts with "en", Chinese otherwise.
InterfaceLanguage ChooseInterfaceLanguage(const EnvironmentLookup& environment);

/// ChooseInterfaceLanguage for the process environment.
InterfaceLanguage ChooseInterfaceLanguage();

/// Makes the running application speak language: Qt's own texts (file dialogs, message
/// boxes, context menus) from Qt's installed translations, the program's texts from the
/// translation compiled into it, and QLocale's default. Replaces what an earlier call
/// installed, so that a test or the layout renderer can switch. False when a translation the
/// language needs could not be loaded; the texts then stay as they are.
bool InstallTranslations(InterfaceLanguage language);

}  // namespace qm
