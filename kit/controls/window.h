#pragma once

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "kit/controls/attr_table.h"
#include "kit/core/events.h"
#include "kit/layout/layout_types.h"

class QFontMetrics;

namespace kit {

class SHostWnd;
class SLayoutLoader;
class SSkin;
struct SXmlNode;

/// The base of every control: a named, numbered widget placed by the layout engine, drawn
/// with a skin, a background colour and an optional text, that fires events to its
/// subscribers and then to its host window.
///
/// Attributes are set by name and text value, in layout files and at run time alike
/// (SetAttribute); each class adds its own to its base's in one table.
class SWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kClassName = "window";

    explicit SWindow(QWidget* parent = nullptr);
    ~SWindow() override;

    /// The class name used as XML tag and in lookup messages.
    virtual const char* GetObjectClass() const { return kClassName; }
    static const SAttrTable<SWindow>& AttrTable();

    // Identity.
    const QString& GetName() const { return m_name; }
    void SetName(const QString& name);
    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }

    // Lookup among the descendants; levels -1 means any depth. Row windows of a list view are
    // not descendants of the view in this sense: look them up from the row.
    SWindow* FindChildByName(const QString& name, int levels = -1) const;
    SWindow* FindChildByID(int id, int levels = -1) const;
    /// The named descendant when it is a T; otherwise nullptr and a debug message.
    template <class T>
    T* FindChildByName2(const QString& name, int levels = -1) const {
        T* found = dynamic_cast<T*>(FindChildByName(name, levels));
        if (!found) {
            ReportLookupFailure(T::kClassName, name, levels);
        }
        return found;
    }
    template <class T>
    T* FindChildByID2(int id, int levels = -1) const {
        return dynamic_cast<T*>(FindChildByID(id, levels));
    }
    /// The direct child controls in layout order.
    std::vector<SWindow*> ChildWindows() const;
    int GetChildrenCount() const { return static_cast<int>(ChildWindows().size()); }
    SWindow* GetParentWindow() const;
    /// True for a control whose descendants are not searched from outside it (a list view:
    /// its rows are looked up from the row).
    virtual bool IsLookupBoundary() const { return false; }
    /// The host window this control lives in, or nullptr.
    SHostWnd* GetHostWnd() const;

    /// Sets one attribute as a layout file would. Returns false, with a debug message naming
    /// the control, for an unknown attribute or a malformed value.
    bool SetAttribute(const QString& name, const QString& value);
    /// The same, reporting what went wrong instead of logging it.
    AttrResult ApplyAttribute(const QString& name, const QString& value);

    // Text.
    virtual QString GetWindowText() const { return m_text; }
    virtual void SetWindowText(const QString& text);
    void SetToolTipText(const QString& tip) { setToolTip(tip); }
    /// The text as a single-line control draws it: with "dotted", cut to the client width with
    /// an ellipsis at the end; in the middle with dotted="middle" (a file name keeps its
    /// extension, as file managers show it); with dotted="path" before the last folder, which
    /// stays whole while it fits.
    QString ShownText() const;

    // Visibility ("show"), enabled state ("enable") and check state.
    void SetVisible(bool show, bool update = false);
    /// Own flag only, or also every ancestor's with checkParent.
    bool IsVisible(bool checkParent = false) const;
    void EnableWindow(bool enable, bool update = false);
    bool IsDisabled(bool checkParent = false) const;
    bool IsChecked() const { return m_checked; }
    virtual void SetCheck(bool checked);

    quintptr GetUserData() const { return m_userData; }
    void SetUserData(quintptr data) { m_userData = data; }

    // Layout.
    const layout::LayoutParams& GetLayoutParams() const { return m_layout; }
    layout::BoxKind GetBoxKind() const { return m_boxKind; }
    const layout::Margins& GetPadding() const { return m_padding; }
    /// False while hidden with "display" 0.
    bool TakesSpace() const { return m_visible || m_keepSpace; }
    /// The rectangle inside the padding, in own coordinates.
    virtual QRect GetClientRect() const;
    /// The natural size: what the text, the skin's state image or the children need.
    virtual QSize GetDesiredSize(int widthHint = -1) const;
    /// Places the children again, and theirs.
    virtual void UpdateChildrenPosition();
    /// Tells the container that this control's placement changed.
    void RequestRelayout();

    // Events.
    /// Subscribes a member function; subscribing the same object and function again for the
    /// same event has no effect (returns false).
    template <class T>
    bool SubscribeEvent(int eventId, T* object, bool (T::*method)(SEvent&)) {
        std::string key(reinterpret_cast<const char*>(&method), sizeof(method));
        return AddSubscription(eventId, object, key,
                               [object, method](SEvent& e) { return (object->*method)(e); });
    }
    /// Subscribes a function; returns a token for UnsubscribeEvent.
    int SubscribeEvent(int eventId, std::function<bool(SEvent&)> handler);
    void UnsubscribeEvent(int token);
    /// Gives the event to the subscribers, then, unless one handled it, to the host window.
    /// Returns whether it was handled.
    bool FireEvent(SEvent& event);
    /// Fires EventCmd with this control as sender.
    bool FireCommand();

    /// Paints this control into the painter at its own origin (without children).
    void PaintInto(QPainter& painter);

    /// Activates a clickable, enabled and visible control as a click would (keyboard,
    /// accessibility, a dialog's default button). Returns false for any other control.
    bool Activate();
    /// Shows the focus ring whenever this control has the focus, however it came (a dialog's
    /// default button), until the focus next comes by a click.
    void SetFocusVisible(bool visible);

protected:
    friend class SLayoutLoader;

    virtual AttrResult OnAttribute(const QString& name, const QString& value);
    /// Offers a child element of this control's layout element before the loader builds it as
    /// a control; returns true when the control consumed it (list items, row templates).
    virtual bool OnChildElement(const SXmlNode& child, SLayoutLoader& loader);
    /// After a layout element was applied; controls that need all attributes at once finish
    /// here.
    virtual void OnLoaded() {}

    /// Visual state: normal, hover, pushed or disabled.
    int CurrentState() const;
    /// The state index into the background skin (a checked toggle shows the pushed image).
    virtual int SkinState() const;
    QColor CurrentTextColor() const;
    virtual void OnPaintBackground(QPainter& painter);
    virtual void OnPaintContent(QPainter& painter);
    void DrawText(QPainter& painter, const QRect& rect, const QString& text);
    virtual void OnStateChanged(int oldState, int newState);
    /// A completed click of a clickable control; fires the command event by default.
    virtual void OnClick();
    void SetClickable(bool clickable) { m_clickable = clickable; }
    bool SetColorAttr(int index, const QString& value);
    QColor TextColor(int state) const;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // window_keys.cpp
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    /// The ring of a clickable control that has the keyboard focus.
    virtual void DrawFocusRing(QPainter& painter);
    /// Paints the ring just inside the control's rectangle, where no parent can cut it off.
    void PaintFocusRing(QPainter& painter);
    void UpdateFocusVisible(Qt::FocusReason reason);

    bool m_hover = false;
    bool m_pushed = false;
    const SSkin* m_skin = nullptr;
    QFont m_font;
    Qt::Alignment m_align = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::TextElideMode m_elide = Qt::ElideNone;
    bool m_elidePath = false;
    bool m_multiLines = false;
    /// The focus came by the keyboard or from the program (a dialog's default button), not
    /// by a click or by the window becoming active: only then the ring shows.
    bool m_focusVisible = false;

private:
    QString Elided(const QFontMetrics& metrics, const QString& text, int width) const;
    static void ReportLookupFailure(const char* className, const QString& name, int levels);
    bool AddSubscription(int eventId, const void* owner, const std::string& method,
                         std::function<bool(SEvent&)> handler);
    void SetStatePart(bool* flag, bool value);

    struct Subscription {
        int eventId = 0;
        int token = 0;
        const void* owner = nullptr;
        std::string method;
        std::function<bool(SEvent&)> handler;
    };

    QString m_name;
    int m_id = 0;
    QString m_text;
    bool m_visible = true;
    bool m_keepSpace = true;
    bool m_checked = false;
    bool m_clickable = false;
    quintptr m_userData = 0;
    layout::LayoutParams m_layout;
    layout::BoxKind m_boxKind = layout::BoxKind::Absolute;
    layout::Margins m_padding;
    QColor m_background;
    QColor m_textColors[4];  // normal, hover, pushed, disabled
    std::vector<Subscription> m_subscriptions;
    int m_nextToken = 1;
};

}  // namespace kit
