/*
 * Sets the application name and the desktop file name from kApplicationId, which the build can
 * override through QM_APP_ID, then installs the chosen interface translations.
 */
#include "app/startup/desktop_identity.h"

#include <QGuiApplication>

#include "ui/i18n/interface_language.h"

#ifndef QM_APP_ID
#define QM_APP_ID "com.tarvo.Quillmark"
#endif

namespace qm {

const char* const kApplicationId = QM_APP_ID;

void ApplyDesktopIdentity() {
    QGuiApplication::setApplicationName(QStringLiteral("quillmark"));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
    InstallTranslations(ChooseInterfaceLanguage());
}

}  // namespace qm
