/*
 * Holds the process-wide application state. A constructed SApplication registers itself as the
 * instance Instance() returns, and its destructor clears that only if it is still the current one.
 * AddResProvider swaps the resource provider and drops the skins, styles and strings; LoadUiDef
 * then reads a UI definition whose elements set the default font and colour, load skin and string
 * files and record style classes. Controls read these back through Skins(), Style() and
 * ResolveString() while applying attributes. Run hands the Qt event loop to the main host window
 * and ends it when that window is destroyed.
 */
#include "kit/core/application.h"

#include <QApplication>
#include <QFontDatabase>
#include <algorithm>
#include <vector>

#include "kit/core/attr_value.h"
#include "kit/core/translate_text.h"
#include "kit/host/host_wnd.h"

namespace kit {
namespace {

SApplication* g_instance = nullptr;

}  // namespace

SApplication::SApplication() : m_res(std::make_unique<SResProvider>()) {
    g_instance = this;
    // Maps the default family to an installed CJK family, so text still renders where the named
    // family is missing.
    InstallFontSubstitutes();
    m_defaultFont = QApplication::font();
    m_defaultFont.setFamilies({QStringLiteral("微软雅黑")});
    m_defaultFont.setPixelSize(18);
    // Dialogs come and go while the main window lives; only its destruction ends the loop.
    QApplication::setQuitOnLastWindowClosed(false);
}

SApplication::~SApplication() {
    if (g_instance == this) {
        g_instance = nullptr;
    }
}

SApplication* SApplication::Instance() {
    return g_instance;
}

void SApplication::InstallFontSubstitutes() {
    static const char* const kCjkFamilies[] = {"WenQuanYi Micro Hei", "Noto Sans CJK SC",
                                               "Noto Sans SC", "Source Han Sans SC",
                                               "Droid Sans Fallback"};
    const QStringList installed = QFontDatabase::families();
    for (const char* family : kCjkFamilies) {
        // The first installed family in list order wins, and both spellings of the default family
        // are mapped to it; the return stops after one match.
        if (installed.contains(QLatin1String(family), Qt::CaseInsensitive)) {
            QFont::insertSubstitution(QStringLiteral("微软雅黑"), QLatin1String(family));
            QFont::insertSubstitution(QStringLiteral("Microsoft YaHei"), QLatin1String(family));
            return;
        }
    }
}

void SApplication::InitXmlNamedID(const SNamedID* table, int count, bool sorted) {
    std::vector<SNamedID> entries(table, table + count);
    if (!sorted) {
        std::sort(entries.begin(), entries.end(),
                  [](const SNamedID& a, const SNamedID& b) { return qstrcmp(a.name, b.name) < 0; });
    }
    // The previous table is dropped, so each call replaces the named ids instead of adding to
    // them.
    m_namedIds.clear();
    for (const SNamedID& e : entries) {
        m_namedIds.insert(QString::fromUtf8(e.name), e.id);
    }
}

int SApplication::GetNamedID(const QString& name) const {
    // Unknown names yield 0, the same as an entry whose id is 0.
    return m_namedIds.value(name, 0);
}

bool SApplication::AddResProvider(const QString& root, const QString& uidefKey, QString* error) {
    m_res = std::make_unique<SResProvider>(root);
    // Everything read from the previous provider goes; if LoadUiDef fails, what was read before
    // the failing element stays.
    m_skins.Clear();
    m_styles.clear();
    m_strings.clear();
    return LoadUiDef(uidefKey, error);
}

bool SApplication::LoadUiDef(const QString& key, QString* error) {
    // Every error is prefixed with the key: key main and a missing resource give "main: resource
    // not found".
    auto fail = [&](const QString& what) {
        if (error) {
            *error = key + QStringLiteral(": ") + what;
        }
        return false;
    };
    bool ok = false;
    QByteArray bytes = m_res->Load(key, &ok);
    if (!ok) {
        return fail(QStringLiteral("resource not found"));
    }
    SXmlNode root;
    QString parseError;
    if (!SXmlNode::Parse(bytes, root, &parseError)) {
        return fail(parseError);
    }
    for (const SXmlNode& part : root.children) {
        const QString tag = part.name.toLower();
        if (tag == QLatin1String("font")) {
            for (const auto& [attr, value] : part.attributes) {
                // Attribute names are compared lowercased, so colorText and colortext both set the
                // default colour; a size must parse and be above 0.
                const QString a = attr.toLower();
                bool good = true;
                if (a == QLatin1String("face")) {
                    m_defaultFont.setFamilies({value});
                } else if (a == QLatin1String("size")) {
                    int size = 0;
                    good = ParseInt(value, size) && size > 0;
                    if (good) {
                        m_defaultFont.setPixelSize(size);
                    }
                } else if (a == QLatin1String("colortext")) {
                    good = ParseColor(value, m_defaultColor);
                } else {
                    return fail(QStringLiteral("unknown font attribute \"%1\"").arg(attr));
                }
                if (!good) {
                    return fail(QStringLiteral("bad font attribute \"%1\"").arg(attr));
                }
            }
        } else if (tag == QLatin1String("string") || tag == QLatin1String("skin")) {
            QString src = part.Attribute(QStringLiteral("src"));
            QByteArray data = m_res->Load(src, &ok);
            SXmlNode doc;
            if (!ok) {
                return fail(QStringLiteral("\"%1\" not found").arg(src));
            }
            if (!SXmlNode::Parse(data, doc, &parseError)) {
                return fail(src + QStringLiteral(": ") + parseError);
            }
            if (tag == QLatin1String("skin")) {
                QString skinError;
                if (!m_skins.Load(doc, *m_res, &skinError)) {
                    return fail(src + QStringLiteral(": ") + skinError);
                }
            } else {
                for (const SXmlNode& s : doc.children) {
                    // Each child's tag is the string's name and its value attribute the text,
                    // falling back to the element text; a later string of the same name replaces
                    // an earlier one.
                    m_strings.insert(s.name, s.Attribute(QStringLiteral("value"), s.text));
                }
            }
        } else if (tag == QLatin1String("style")) {
            for (const SXmlNode& cls : part.children) {
                QString name = cls.Attribute(QStringLiteral("name"));
                if (name.isEmpty()) {
                    return fail(QStringLiteral("style class without name (line %1)").arg(cls.line));
                }
                // The name attribute is stripped from the stored copy, so applying the class
                // through the class attribute never renames the control.
                SXmlNode attrs = cls;
                std::erase_if(attrs.attributes, [](const auto& a) {
                    return a.first.compare(QLatin1String("name"), Qt::CaseInsensitive) == 0;
                });
                m_styles.insert(name, attrs);
            }
        } else {
            return fail(QStringLiteral("unknown element \"%1\"").arg(part.name));
        }
    }
    return true;
}

const SXmlNode* SApplication::Style(const QString& name) const {
    auto it = m_styles.find(name);
    // The pointer refers into m_styles and lasts only until the styles change, as AddResProvider
    // clears them.
    return it == m_styles.end() ? nullptr : &it.value();
}

bool SApplication::ResolveString(const QString& value, QString& out) const {
    static const QString kPrefix = QStringLiteral("@string/");
    // Text without the prefix is translated as is; with it, the rest names a loaded string:
    // @string/ok looks up ok, and an unknown name returns false with out unchanged.
    if (!value.startsWith(kPrefix)) {
        out = TranslateLayoutText(value);
        return true;
    }
    auto it = m_strings.find(value.mid(kPrefix.size()));
    if (it == m_strings.end()) {
        return false;
    }
    out = TranslateLayoutText(it.value());
    return true;
}

int SApplication::Run(SHostWnd& mainWnd) {
    // A main window already destroyed would never send windowDestroyed, so the loop is not
    // entered.
    if (mainWnd.IsDestroyed()) {
        return 0;
    }
    // The constructor turned off quitting on the last closed window, so this connection is what
    // ends the loop; it is dropped afterwards so a later Run does not keep it.
    QMetaObject::Connection c = QObject::connect(&mainWnd, &SHostWnd::windowDestroyed, qApp,
                                                 [] { QCoreApplication::exit(0); });
    int code = QApplication::exec();
    QObject::disconnect(c);
    return code;
}

}  // namespace kit
