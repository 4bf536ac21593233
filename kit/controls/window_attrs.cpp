// The attributes every control understands, in layout files and through SetAttribute alike.
#include "kit/controls/window.h"

#include "kit/core/application.h"
#include "kit/core/attr_value.h"
#include "kit/core/skin.h"
#include "kit/layout/layout_parse.h"

namespace kit {

// Each entry pairs an attribute name with a lambda that applies the text value and returns whether
// it was accepted; because the lambdas are written inside a member function, they may set private
// fields such as m_id or m_keepSpace directly.
const SAttrTable<SWindow>& SWindow::AttrTable() {
    using W = SWindow;
    // A function-local static, so the table is built on the first call and then shared by every
    // SWindow.
    static const SAttrTable<SWindow> table{
        {"name", [](W& w, const QString& v) { return w.SetName(v), true; }},
        {"id",
         [](W& w, const QString& v) {
             int id = 0;
             // The comma expression stores the id only when the parse succeeded, so a malformed
             // value leaves the old id in place.
             return ParseInt(v, id) ? (w.m_id = id, true) : false;
         }},
        {"class",
         [](W& w, const QString& v) {
             // Without an application there are no styles, so any class name fails.
             const SXmlNode* style = SApp() ? SApp()->Style(v) : nullptr;
             if (!style) {
                 return false;
             }
             for (const auto& [key, value] : style->attributes) {
                 // Style attributes go through the full lookup, so a class may set any attribute
                 // the control knows. The first one rejected stops the loop, and those applied
                 // before it stay applied. LoadUiDef strips the style's own name attribute, so a
                 // class never renames the control.
                 if (w.ApplyAttribute(key, value) != AttrResult::Ok) {
                     return false;
                 }
             }
             return true;
         }},
        {"text",
         [](W& w, const QString& v) {
             QString text;
             // A value starting with @string/ that names no loaded string makes the attribute
             // fail; with no application the raw value is shown untranslated.
             if (SApp() && !SApp()->ResolveString(v, text)) {
                 return false;
             }
             w.SetWindowText(SApp() ? text : v);
             return true;
         }},
        {"tip",
         [](W& w, const QString& v) {
             // Starting from the raw value means the tooltip gets the untranslated text when no
             // application exists.
             QString text = v;
             if (SApp() && !SApp()->ResolveString(v, text)) {
                 return false;
             }
             w.setToolTip(text);
             return true;
         }},
        // What a screen reader calls a control that shows no text of its own (a list, an
        // image): a layout text like any other.
        {"accName",
         [](W& w, const QString& v) {
             QString text = v;
             if (SApp() && !SApp()->ResolveString(v, text)) {
                 return false;
             }
             w.setAccessibleName(text);
             return true;
         }},
        {"pos",
         [](W& w, const QString& v) {
             bool ok = layout::ParsePos(v.toStdString(), w.m_layout.pos);
             w.RequestRelayout();
             return ok;
         }},
        {"size",
         [](W& w, const QString& v) {
             bool ok = layout::ParseSize(v.toStdString(), w.m_layout.size);
             w.RequestRelayout();
             return ok;
         }},
        {"width",
         [](W& w, const QString& v) {
             int n = 0;
             // Values below layout::kSizeFill are rejected and the width stays as it was;
             // kSizeFill itself and anything above it are accepted.
             bool ok = ParseInt(v, n) && n >= layout::kSizeFill;
             if (ok) {
                 w.m_layout.size.w = n;
                 w.RequestRelayout();
             }
             return ok;
         }},
        {"height",
         [](W& w, const QString& v) {
             int n = 0;
             bool ok = ParseInt(v, n) && n >= layout::kSizeFill;
             if (ok) {
                 w.m_layout.size.h = n;
                 w.RequestRelayout();
             }
             return ok;
         }},
        {"layout",
         [](W& w, const QString& v) {
             bool ok = layout::ParseBoxKind(v.toStdString(), w.m_boxKind);
             // The box kind governs how this control places its own children, so those are placed
             // again rather than asking the container for a relayout.
             w.UpdateChildrenPosition();
             return ok;
         }},
        {"weight",
         [](W& w, const QString& v) {
             bool ok = layout::ParseWeight(v.toStdString(), w.m_layout.weight);
             w.RequestRelayout();
             return ok;
         }},
        {"extend",
         [](W& w, const QString& v) {
             bool ok = ParseMargins(v, w.m_layout.extend);
             w.RequestRelayout();
             return ok;
         }},
        {"extend_left",
         [](W& w, const QString& v) {
             // Sets one side of the extend margins without touching the other three, unlike
             // extend, which parses all of them.
             bool ok = ParseInt(v, w.m_layout.extend.l);
             w.RequestRelayout();
             return ok;
         }},
        {"extend_top",
         [](W& w, const QString& v) {
             bool ok = ParseInt(v, w.m_layout.extend.t);
             w.RequestRelayout();
             return ok;
         }},
        {"extend_right",
         [](W& w, const QString& v) {
             bool ok = ParseInt(v, w.m_layout.extend.r);
             w.RequestRelayout();
             return ok;
         }},
        {"extend_bottom",
         [](W& w, const QString& v) {
             bool ok = ParseInt(v, w.m_layout.extend.b);
             w.RequestRelayout();
             return ok;
         }},
        {"layout_gravity",
         [](W& w, const QString& v) {
             bool ok = layout::ParseGravity(v.toStdString(), w.m_layout.gravity);
             w.RequestRelayout();
             return ok;
         }},
        {"padding",
         [](W& w, const QString& v) {
             // The container is told because this control's placement may change, and the children
             // are placed again because GetClientRect is the rectangle inside the padding.
             bool ok = ParseMargins(v, w.m_padding);
             w.RequestRelayout();
             w.UpdateChildrenPosition();
             w.update();
             return ok;
         }},
        {"show",
         [](W& w, const QString& v) {
             bool show = true;
             return ParseBool(v, show) ? (w.SetVisible(show, true), true) : false;
         }},
        {"display",
         [](W& w, const QString& v) {
             // display only decides whether a hidden control keeps its space: TakesSpace is
             // m_visible || m_keepSpace, so with show 0 and display 0 the container gives the
             // space away, while a visible control takes space whatever display says.
             bool keep = true;
             if (!ParseBool(v, keep)) {
                 return false;
             }
             w.m_keepSpace = keep;
             w.RequestRelayout();
             return true;
         }},
        {"enable",
         [](W& w, const QString& v) {
             bool enable = true;
             return ParseBool(v, enable) ? (w.EnableWindow(enable, true), true) : false;
         }},
        {"skin",
         [](W& w, const QString& v) {
             // An unknown skin name fails and keeps the previous skin; a relayout follows because
             // the natural size may come from the skin's state image.
             const SSkin* skin = SApp() ? SApp()->Skins().Find(v) : nullptr;
             if (!skin) {
                 return false;
             }
             w.m_skin = skin;
             w.RequestRelayout();
             w.update();
             return true;
         }},
        {"colorBkgnd",
         [](W& w, const QString& v) {
             // The && runs update only after a successful parse; the comma then yields true.
             return ParseColor(v, w.m_background) && (w.update(), true);
         }},
        {"font",
         [](W& w, const QString& v) {
             if (!ParseFont(v, w.m_font, w.m_font)) {
                 return false;
             }
             // setFont keeps QWidget's own font, and so its fontMetrics(), in step with m_font.
             w.setFont(w.m_font);
             w.RequestRelayout();
             w.update();
             return true;
         }},
        {"colorText", [](W& w, const QString& v) { return w.SetColorAttr(0, v); }},
        {"colorTextHover", [](W& w, const QString& v) { return w.SetColorAttr(1, v); }},
        {"colorTextPush", [](W& w, const QString& v) { return w.SetColorAttr(2, v); }},
        {"colorTextDisable", [](W& w, const QString& v) { return w.SetColorAttr(3, v); }},
        {"align",
         [](W& w, const QString& v) {
             Qt::Alignment h;
             if (v == QLatin1String("left")) {
                 h = Qt::AlignLeft;
             } else if (v == QLatin1String("center")) {
                 h = Qt::AlignHCenter;
             } else if (v == QLatin1String("right")) {
                 h = Qt::AlignRight;
             } else {
                 return false;
             }
             // Only the horizontal bits are replaced: with the default AlignLeft | AlignVCenter,
             // align="right" gives AlignRight | AlignVCenter.
             w.m_align = (w.m_align & Qt::AlignVertical_Mask) | h;
             w.update();
             return true;
         }},
        {"valign",
         [](W& w, const QString& v) {
             Qt::Alignment a;
             if (v == QLatin1String("top")) {
                 a = Qt::AlignTop;
             } else if (v == QLatin1String("middle") || v == QLatin1String("center")) {
                 a = Qt::AlignVCenter;
             } else if (v == QLatin1String("bottom")) {
                 a = Qt::AlignBottom;
             } else {
                 return false;
             }
             w.m_align = (w.m_align & Qt::AlignHorizontal_Mask) | a;
             w.update();
             return true;
         }},
        {"dotted",
         [](W& w, const QString& v) {
             bool dotted = false;
             // m_elidePath is recomputed first for every value, so switching from path to middle
             // or to a boolean clears it.
             w.m_elidePath = v == QLatin1String("path");
             if (v == QLatin1String("middle") || w.m_elidePath) {
                 w.m_elide = Qt::ElideMiddle;
             } else if (ParseBool(v, dotted)) {
                 // Anything ParseBool accepts turns plain end elision on or off; middle and path
                 // were checked first, so they never reach ParseBool.
                 w.m_elide = dotted ? Qt::ElideRight : Qt::ElideNone;
             } else {
                 return false;
             }
             w.update();
             return true;
         }},
        {"multiLines",
         [](W& w, const QString& v) {
             bool ok = ParseBool(v, w.m_multiLines);
             w.RequestRelayout();
             return ok;
         }},
        {"cursor",
         [](W& w, const QString& v) {
             if (v == QLatin1String("hand")) {
                 w.setCursor(Qt::PointingHandCursor);
             } else if (v == QLatin1String("arrow")) {
                 // arrow unsets the cursor instead of setting one, so the control shows its
                 // parent's cursor again.
                 w.unsetCursor();
             } else if (v == QLatin1String("ibeam")) {
                 w.setCursor(Qt::IBeamCursor);
             } else {
                 return false;
             }
             return true;
         }},
        {"focusable",
         [](W& w, const QString& v) {
             bool focusable = false;
             if (!ParseBool(v, focusable)) {
                 return false;
             }
             // StrongFocus takes the focus by Tab and by click; the Space and Enter activation in
             // window_keys.cpp only reaches a control that can hold the focus.
             w.setFocusPolicy(focusable ? Qt::StrongFocus : Qt::NoFocus);
             return true;
         }},
        {"msgTransparent",
         [](W& w, const QString& v) {
             bool transparent = false;
             if (!ParseBool(v, transparent)) {
                 return false;
             }
             // With this Qt attribute set, mouse events pass to whatever lies beneath, so the
             // control gets no hover, press or click of its own.
             w.setAttribute(Qt::WA_TransparentForMouseEvents, transparent);
             return true;
         }},
        {"data",
         [](W& w, const QString& v) {
             int data = 0;
             // The int is cast to quintptr, so a negative value wraps: data="-1" stores the
             // largest quintptr.
             return ParseInt(v, data) ? (w.m_userData = static_cast<quintptr>(data), true) : false;
         }},
    };
    return table;
}

}  // namespace kit
