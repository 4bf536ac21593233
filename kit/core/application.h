#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QString>
#include <memory>

#include "kit/core/res_provider.h"
#include "kit/core/skin.h"
#include "kit/core/xml_node.h"

namespace kit {

class SHostWnd;

/// One entry of the table of named control identifiers.
struct SNamedID {
    const char* name;
    int id;
};

/// The kit's application object: resources, the UI definition (default font, skins, style
/// classes, named strings), the named identifiers, and the message loop of the main window.
/// Create it once after the QApplication and keep it until the loop has returned.
class SApplication {
public:
    SApplication();
    ~SApplication();
    SApplication(const SApplication&) = delete;
    SApplication& operator=(const SApplication&) = delete;

    /// The one instance; nullptr when none exists.
    static SApplication* Instance();

    /// Gives the table of named control identifiers. With `sorted` the table is trusted to be
    /// in ascending order of its names; otherwise it is sorted here.
    void InitXmlNamedID(const SNamedID* table, int count, bool sorted);
    /// The identifier of a control name, or 0 when the table does not hold it.
    int GetNamedID(const QString& name) const;

    /// Takes resources from a Qt resource folder and loads the UI definition (for example
    /// "uidef:xml_init"): default font, strings, skins and style classes. On failure returns
    /// false with an error text.
    bool AddResProvider(const QString& root, const QString& uidefKey, QString* error);

    const SResProvider& Res() const { return *m_res; }
    const SSkinPool& Skins() const { return m_skins; }
    /// A style class's attributes, or nullptr.
    const SXmlNode* Style(const QString& name) const;
    /// Resolves a text value: "@string/name" becomes the named string; any other value stays
    /// as it is. Either then passes the translate hook (TranslateLayoutText). Returns false
    /// for an unknown string name.
    bool ResolveString(const QString& value, QString& out) const;
    QFont DefaultFont() const { return m_defaultFont; }
    QColor DefaultTextColor() const { return m_defaultColor; }

    /// Runs the message loop until `mainWnd` is destroyed; returns the exit code.
    int Run(SHostWnd& mainWnd);

    /// Maps the face "微软雅黑" (and other Windows faces of the layouts) to an installed font
    /// with Chinese glyphs, so that metrics match. Done by the constructor; public for tools.
    static void InstallFontSubstitutes();

private:
    bool LoadUiDef(const QString& key, QString* error);

    std::unique_ptr<SResProvider> m_res;
    SSkinPool m_skins;
    QHash<QString, SXmlNode> m_styles;
    QHash<QString, QString> m_strings;
    QHash<QString, int> m_namedIds;
    QFont m_defaultFont;
    QColor m_defaultColor{0x33, 0x33, 0x33};
};

/// Shorthand for SApplication::Instance().
inline SApplication* SApp() {
    return SApplication::Instance();
}

}  // namespace kit
