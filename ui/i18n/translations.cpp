// Installing the translators: Qt's own texts come from Qt's installed translations (Debian's
// qt6-translations-l10n), the program's from the English translation compiled in below
// ":/qm_i18n". Chinese is the source language of the program's texts, so Chinese needs only
// Qt's.
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

#include "ui/i18n/interface_language.h"

namespace qm {
namespace {

struct Installed {
    std::unique_ptr<QTranslator> qt;
    std::unique_ptr<QTranslator> program;
};

Installed& installed() {
    static Installed held;
    return held;
}

void Remove(std::unique_ptr<QTranslator>& translator) {
    if (translator) {
        QCoreApplication::removeTranslator(translator.get());
        translator.reset();
    }
}

bool Add(std::unique_ptr<QTranslator>& slot, const QString& file, const QString& folder) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(file, folder) || !QCoreApplication::installTranslator(translator.get())) {
        return false;
    }
    slot = std::move(translator);
    return true;
}

}  // namespace

bool InstallTranslations(InterfaceLanguage language) {
    Installed& now = installed();
    Remove(now.qt);
    Remove(now.program);
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (language == InterfaceLanguage::English) {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        return Add(now.program, QStringLiteral("quillmark_en"), QStringLiteral(":/qm_i18n"));
    }
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    return Add(now.qt, QStringLiteral("qtbase_zh_CN"), qtFolder);
}

}  // namespace qm
