#pragma once

#include <QString>
#include <QStringList>

namespace kit {

class SHostWnd;
class SWindow;
struct SXmlNode;

/// Builds controls from layout elements. Every problem — an unknown class, attribute, skin,
/// style class or string, a malformed value, a missing include — is recorded with the layout
/// and the control it concerns, and loading goes on so that one pass reports them all.
class SLayoutLoader {
public:
    explicit SLayoutLoader(const QString& source);

    /// Applies the host element (<SOUI>) to the window and builds its <root>.
    bool LoadHost(SHostWnd& host, const SXmlNode& layout);
    /// Applies an element's attributes and text to a control and builds its children.
    bool Apply(SWindow& window, const SXmlNode& element);
    /// Builds the child elements of `element` as children of `parent`.
    void BuildChildren(SWindow& parent, const SXmlNode& element);

    void AddError(const QString& error) { m_errors << error; }
    const QStringList& Errors() const { return m_errors; }
    const QString& Source() const { return m_source; }
    /// How a control is named in messages: "btn_close" (imgbtn, line 12).
    static QString Describe(const SWindow& window, const SXmlNode& element);

private:
    void BuildInclude(SWindow& parent, const SXmlNode& element);

    QString m_source;
    QStringList m_errors;
    int m_includeDepth = 0;
};

}  // namespace kit
