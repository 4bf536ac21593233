/*
 * Turns a parsed layout tree into live controls. LoadHost checks the <SOUI> element, applies its
 * attributes to the host and hands its single <root> to Apply. Apply configures one control and
 * calls BuildChildren, which creates each child through the object factory or expands an <include>
 * from resources, then recurses into Apply. Every problem is appended to m_errors and loading
 * carries on, and each method judges success by comparing the error count with the count it saw on
 * entry. BuildInclude swaps m_source and m_includeDepth while an included layout is built, so
 * messages name the file they come from.
 */
#include "kit/host/layout_loader.h"

#include "kit/controls/layout_guard.h"
#include "kit/controls/window.h"
#include "kit/core/application.h"
#include "kit/core/xml_node.h"
#include "kit/host/host_wnd.h"
#include "kit/host/object_factory.h"
#include "kit/host/root_window.h"

namespace kit {
namespace {

// Bounds how deep includes may nest, so a layout that includes itself, or a cycle of layouts, ends
// with an error instead of recursing without end. Includes built at depths 0 through 7 are
// allowed; an include reached at depth 8 is refused.
constexpr int kMaxIncludeDepth = 8;

// Names the kind of reference behind a rejected value, so the message says what is missing.
QString Rejection(const QString& attr, const QString& value) {
    const QString a = attr.toLower();
    // Any attribute whose lowercased name ends in "skin", such as "itemSkin", is checked against
    // the skin table. When the skin does exist, the check falls through to the string test and
    // then to the generic message.
    if (a == QLatin1String("skin") || a.endsWith(QLatin1String("skin"))) {
        if (SApp() && !SApp()->Skins().Find(value)) {
            return QStringLiteral("unknown skin \"%1\"").arg(value);
        }
    } else if (a == QLatin1String("class") || a == QLatin1String("listclass")) {
        if (SApp() && !SApp()->Style(value)) {
            return QStringLiteral("unknown style class \"%1\"").arg(value);
        }
    }
    // A value beginning "@string/" that does not resolve is reported as an unknown string,
    // whatever the attribute. Any other value gets the generic message naming both the value and
    // the attribute.
    QString resolved;
    if (value.startsWith(QLatin1String("@string/")) && SApp() &&
        !SApp()->ResolveString(value, resolved)) {
        return QStringLiteral("unknown string \"%1\"").arg(value);
    }
    return QStringLiteral("bad value \"%1\" of attribute \"%2\"").arg(value, attr);
}

}  // namespace

SLayoutLoader::SLayoutLoader(const QString& source) : m_source(source) {}

QString SLayoutLoader::Describe(const SWindow& window, const SXmlNode& element) {
    const QString name = window.GetName().isEmpty()
                             ? QStringLiteral("<unnamed>")
                             : QStringLiteral("\"%1\"").arg(window.GetName());
    return QStringLiteral("control %1 (%2, line %3)")
        .arg(name, QString::fromLatin1(window.GetObjectClass()))
        .arg(element.line);
}

bool SLayoutLoader::LoadHost(SHostWnd& host, const SXmlNode& layout) {
    // Errors left by earlier calls on this loader do not count against this load; only messages
    // added from here on make the result false.
    const int before = static_cast<int>(m_errors.size());
    // A wrong root element stops the load at once, since nothing below it can be interpreted; the
    // tag comparison ignores case.
    if (layout.name.compare(QLatin1String("SOUI"), Qt::CaseInsensitive) != 0) {
        m_errors << QStringLiteral("%1: the root element must be <SOUI>, not <%2>")
                        .arg(m_source, layout.name);
        return false;
    }
    for (const auto& [attr, value] : layout.attributes) {
        AttrResult r = SHostWnd::AttrTable().Apply(host, attr, value);
        if (r == AttrResult::Unknown) {
            m_errors << QStringLiteral("%1: window: unknown attribute \"%2\"").arg(m_source, attr);
        } else if (r == AttrResult::BadValue) {
            m_errors << QStringLiteral("%1: window: %2").arg(m_source, Rejection(attr, value));
        }
    }
    const SXmlNode* root = nullptr;
    // Only the first <root> is kept. A second <root>, and any other element, is reported as
    // unexpected and ignored.
    for (const SXmlNode& child : layout.children) {
        if (child.name.compare(QLatin1String("root"), Qt::CaseInsensitive) == 0 && !root) {
            root = &child;
        } else {
            m_errors << QStringLiteral("%1: unexpected element <%2> (line %3)")
                            .arg(m_source, child.name)
                            .arg(child.line);
        }
    }
    if (!root) {
        m_errors << QStringLiteral("%1: no <root> element").arg(m_source);
        return false;
    }
    {
        // The block limits the guard's lifetime to building the control tree, so it ends before
        // the result is computed.
        SLoadingGuard guard;
        Apply(*host.GetRoot(), *root);
    }
    return static_cast<int>(m_errors.size()) == before;
}

bool SLayoutLoader::Apply(SWindow& window, const SXmlNode& element) {
    const int before = static_cast<int>(m_errors.size());
    // Set when the element carries its own id attribute, which then wins over the id derived from
    // the name below.
    bool explicitId = false;
    // The name comes first so that every later message can name the control.
    const QString name = element.Attribute(QStringLiteral("name"));
    if (!name.isEmpty()) {
        window.SetName(name);
    }
    // "name" is skipped because it was already applied. Every other attribute goes to the control
    // in element order, and a failure is logged without stopping the rest.
    for (const auto& [attr, value] : element.attributes) {
        if (attr.compare(QLatin1String("name"), Qt::CaseInsensitive) == 0) {
            continue;
        }
        if (attr.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0) {
            explicitId = true;
        }
        AttrResult r = window.ApplyAttribute(attr, value);
        if (r == AttrResult::Unknown) {
            m_errors << QStringLiteral("%1: %2: unknown attribute \"%3\"")
                            .arg(m_source, Describe(window, element), attr);
        } else if (r == AttrResult::BadValue) {
            m_errors << QStringLiteral("%1: %2: %3")
                            .arg(m_source, Describe(window, element), Rejection(attr, value));
        }
    }
    // A named control that has no id attribute gets the application's id for that name.
    if (!explicitId && !name.isEmpty() && SApp()) {
        window.SetID(SApp()->GetNamedID(name));
    }
    // Element text is applied as the "text" attribute after all the others, so it overrides a text
    // attribute on the same element.
    if (!element.text.isEmpty()) {
        if (window.ApplyAttribute(QStringLiteral("text"), element.text) != AttrResult::Ok) {
            m_errors << QStringLiteral("%1: %2: %3")
                            .arg(m_source, Describe(window, element),
                                 Rejection(QStringLiteral("text"), element.text));
        }
    }
    // Children are built before OnLoaded, so the control has its complete subtree by the time it
    // is told that loading is done.
    BuildChildren(window, element);
    window.OnLoaded();
    // The count includes errors from the whole subtree, so one bad grandchild makes every
    // ancestor's Apply return false.
    return static_cast<int>(m_errors.size()) == before;
}

void SLayoutLoader::BuildChildren(SWindow& parent, const SXmlNode& element) {
    for (const SXmlNode& child : element.children) {
        // <include> is handled before anything else, so it is never offered to the parent or to
        // the factory.
        if (child.name.compare(QLatin1String("include"), Qt::CaseInsensitive) == 0) {
            BuildInclude(parent, child);
            continue;
        }
        // The parent gets first claim on each child element; a claimed element is not created as a
        // control.
        if (parent.OnChildElement(child, *this)) {
            continue;
        }
        SWindow* control = SObjectFactory::Create(child.name, &parent);
        // An unknown class is reported together with its parent's description, and the element is
        // skipped along with everything inside it.
        if (!control) {
            m_errors << QStringLiteral("%1: unknown class <%2> (line %3) in %4")
                            .arg(m_source, child.name)
                            .arg(child.line)
                            .arg(Describe(parent, element));
            continue;
        }
        Apply(*control, child);
        // Brings Qt's widget visibility in line with the control's own visible state once its
        // attributes are applied. The qualified call goes straight to QWidget::setVisible.
        control->QWidget::setVisible(control->IsVisible());
    }
}

void SLayoutLoader::BuildInclude(SWindow& parent, const SXmlNode& element) {
    const QString src = element.Attribute(QStringLiteral("src"));
    // Only src is understood; any other attribute is reported, but the include still goes ahead.
    for (const auto& attr : element.attributes) {
        if (attr.first.compare(QLatin1String("src"), Qt::CaseInsensitive) != 0) {
            m_errors << QStringLiteral("%1: include (line %2): unknown attribute \"%3\"")
                            .arg(m_source)
                            .arg(element.line)
                            .arg(attr.first);
        }
    }
    bool found = false;
    QByteArray bytes = SApp() ? SApp()->Res().Load(src, &found) : QByteArray();
    SXmlNode doc;
    QString error;
    if (!found) {
        m_errors << QStringLiteral("%1: include (line %2): layout \"%3\" not found")
                        .arg(m_source)
                        .arg(element.line)
                        .arg(src);
        return;
    }
    // The depth limit is checked before parsing, so an include refused at the limit is never
    // parsed.
    if (m_includeDepth >= kMaxIncludeDepth) {
        m_errors << QStringLiteral("%1: include of \"%2\" nests too deep").arg(m_source, src);
        return;
    }
    if (!SXmlNode::Parse(bytes, doc, &error)) {
        m_errors << QStringLiteral("%1: %2").arg(src, error);
        return;
    }
    // An included file must be a bare <include> element. Its children are built straight into
    // parent, with no control of their own in between.
    if (doc.name.compare(QLatin1String("include"), Qt::CaseInsensitive) != 0 ||
        !doc.attributes.empty()) {
        m_errors << QStringLiteral(
                        "%1: an included layout is an <include> element without "
                        "attributes")
                        .arg(src);
        return;
    }
    // Messages about the included controls name the included layout.
    const QString outer = m_source;
    m_source = src;
    // The depth is raised only around the nested build and is restored together with m_source, so
    // sibling includes at the same level see the same depth.
    ++m_includeDepth;
    BuildChildren(parent, doc);
    --m_includeDepth;
    m_source = outer;
}

}  // namespace kit
