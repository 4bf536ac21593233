/*
 * Reads an XML document into a tree of SXmlNode values and answers case-insensitive lookups of
 * attributes and children on it. Parse keeps a stack of pointers to the open elements. It appends
 * each new element to its parent's children and gathers character data into the innermost open
 * element.
 */
#include "kit/core/xml_node.h"

#include <QXmlStreamReader>

namespace kit {

// A linear search in document order, so when names differ only by case the first attribute wins.
QString SXmlNode::Attribute(const QString& attr, const QString& fallback) const {
    for (const auto& [key, value] : attributes) {
        if (key.compare(attr, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return fallback;
}

bool SXmlNode::HasAttribute(const QString& attr) const {
    for (const auto& entry : attributes) {
        if (entry.first.compare(attr, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

const SXmlNode* SXmlNode::Child(const QString& tag) const {
    for (const SXmlNode& child : children) {
        if (child.name.compare(tag, Qt::CaseInsensitive) == 0) {
            return &child;
        }
    }
    return nullptr;
}

bool SXmlNode::Parse(const QByteArray& data, SXmlNode& root, QString* error) {
    QXmlStreamReader reader(data);
    // The pointers stay valid because new elements are appended only to the innermost open
    // element's children. Any reallocation there moves only closed siblings, never an element
    // still on the stack.
    std::vector<SXmlNode*> stack;
    SXmlNode result;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            SXmlNode* node = nullptr;
            if (stack.empty()) {
                // A second top-level start element stops reading, so only the first root is kept.
                if (!result.IsNull()) {
                    break;
                }
                node = &result;
            } else {
                stack.back()->children.emplace_back();
                node = &stack.back()->children.back();
            }
            node->name = reader.name().toString();
            node->line = static_cast<int>(reader.lineNumber());
            for (const QXmlStreamAttribute& a : reader.attributes()) {
                node->attributes.emplace_back(a.qualifiedName().toString(), a.value().toString());
            }
            stack.push_back(node);
        } else if (reader.isEndElement()) {
            if (!stack.empty()) {
                // Text is trimmed only when the element closes, after all its pieces are joined.
                // Text found between child elements is joined into the parent's text.
                stack.back()->text = stack.back()->text.trimmed();
                stack.pop_back();
            }
        } else if (reader.isCharacters() && !stack.empty()) {
            stack.back()->text += reader.text();
        }
    }
    if (reader.hasError()) {
        if (error) {
            *error = QStringLiteral("XML error at line %1, column %2: %3")
                         .arg(reader.lineNumber())
                         .arg(reader.columnNumber())
                         .arg(reader.errorString());
        }
        return false;
    }
    if (result.IsNull()) {
        if (error) {
            *error = QStringLiteral("XML document has no element");
        }
        return false;
    }
    // root is written only on success, so after any failure the caller's tree is unchanged.
    root = std::move(result);
    return true;
}

}  // namespace kit
