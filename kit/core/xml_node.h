#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace kit {

/// A parsed XML element: its tag, attributes in document order, child elements and text.
/// Layouts, the UI definition, skins, strings and menu templates are all read into this.
struct SXmlNode {
    QString name;
    std::vector<std::pair<QString, QString>> attributes;
    std::vector<SXmlNode> children;
    QString text;  ///< the element's own text, trimmed
    int line = 0;  ///< line in its source, for error messages

    bool IsNull() const { return name.isEmpty(); }
    /// The value of an attribute (case-insensitive name), or `fallback` when it is absent.
    QString Attribute(const QString& attr, const QString& fallback = QString()) const;
    bool HasAttribute(const QString& attr) const;
    /// The first child element with this tag, or nullptr.
    const SXmlNode* Child(const QString& tag) const;

    /// Parses a document; on failure returns false with a message that names line and column.
    static bool Parse(const QByteArray& data, SXmlNode& root, QString* error);
};

}  // namespace kit
