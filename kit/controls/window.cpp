/*
 * Implements the base control: attributes, text, visibility, the check and hover/pushed state,
 * placement of child controls, painting and event subscriptions. Placement runs top-down:
 * UpdateChildrenPosition measures the children that size to their content, lets the layout engine
 * arrange them in the client rectangle, sets each geometry and recurses, while g_layoutDepth keeps
 * resizeEvent from starting a nested pass. A change that alters a natural size calls
 * RequestRelayout, which climbs past content-sized ancestors and places again from the first one
 * that is not content-sized. A release inside an enabled clickable control calls OnClick, which
 * fires EventCmd; FireEvent offers the event to the control's own subscribers before the host
 * window.
 */
#include "kit/controls/window.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

#include "kit/controls/layout_guard.h"
#include "kit/core/application.h"
#include "kit/core/attr_value.h"
#include "kit/core/log.h"
#include "kit/host/host_wnd.h"
#include "kit/layout/layout_engine.h"

Q_LOGGING_CATEGORY(lcKit, "kit")

namespace kit {
namespace {

// Depth of the running placement pass: a resize caused by the pass itself must not start
// another one, because the pass places the grandchildren explicitly.
int g_layoutDepth = 0;

QRect ToQRect(const layout::Rect& r) {
    return QRect(r.x, r.y, r.w, r.h);
}

layout::Rect ToRect(const QRect& r) {
    return layout::Rect{r.x(), r.y(), r.width(), r.height()};
}

template <class F>
SWindow* FindInTree(const SWindow* parent, const F& match, int levels) {
    // levels bounds the depth: 0 finds nothing, a negative value is unlimited, and 1 looks only at
    // direct children.
    if (levels == 0) {
        return nullptr;
    }
    const std::vector<SWindow*> children = parent->ChildWindows();
    // Every direct child is tested before any subtree is searched, so a nearer match wins over a
    // deeper one.
    for (SWindow* child : children) {
        if (match(child)) {
            return child;
        }
    }
    for (SWindow* child : children) {
        if (child->IsLookupBoundary()) {
            // A lookup boundary can match itself, but its descendants are never searched.
            continue;
        }
        // A negative depth is passed on unchanged, so the search stays unlimited.
        if (SWindow* found = FindInTree(child, match, levels < 0 ? levels : levels - 1)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

SWindow::SWindow(QWidget* parent) : QWidget(parent) {
    if (SApplication* app = SApp()) {
        m_font = app->DefaultFont();
        m_textColors[0] = app->DefaultTextColor();
    } else {
        // Without an application the font stays a default QFont and the normal text colour is a
        // dark grey.
        m_textColors[0] = QColor(0x33, 0x33, 0x33);
    }
    setFont(m_font);
    // The base takes no focus; a subclass such as the radio enables it.
    setFocusPolicy(Qt::NoFocus);
}

SWindow::~SWindow() = default;

AttrResult SWindow::OnAttribute(const QString& name, const QString& value) {
    return AttrTable().Apply(*this, name, value);
}

bool SWindow::OnChildElement(const SXmlNode&, SLayoutLoader&) {
    return false;
}

AttrResult SWindow::ApplyAttribute(const QString& name, const QString& value) {
    return OnAttribute(name, value);
}

bool SWindow::SetAttribute(const QString& name, const QString& value) {
    AttrResult result = ApplyAttribute(name, value);
    // Unknown names and rejected values are only logged at debug level; both make the call return
    // false.
    if (result == AttrResult::Unknown) {
        qCDebug(lcKit, "SetAttribute: control \"%s\" (%s) has no attribute \"%s\"",
                qUtf8Printable(m_name), GetObjectClass(), qUtf8Printable(name));
    } else if (result == AttrResult::BadValue) {
        qCDebug(lcKit, "SetAttribute: control \"%s\" (%s) rejects %s=\"%s\"",
                qUtf8Printable(m_name), GetObjectClass(), qUtf8Printable(name),
                qUtf8Printable(value));
    }
    return result == AttrResult::Ok;
}

bool SWindow::SetColorAttr(int index, const QString& value) {
    QColor color;
    // An unparsable colour leaves the old one in place and skips the repaint.
    if (!ParseColor(value, color)) {
        return false;
    }
    m_textColors[index] = color;
    update();
    return true;
}

void SWindow::SetName(const QString& name) {
    m_name = name;
    // The object name mirrors the kit name so Qt's own lookups and debugging tools see it.
    setObjectName(name);
}

std::vector<SWindow*> SWindow::ChildWindows() const {
    std::vector<SWindow*> result;
    // Only SWindow children are returned, in QObject child order; other widgets are skipped.
    for (QObject* child : children()) {
        if (auto* w = qobject_cast<SWindow*>(child)) {
            result.push_back(w);
        }
    }
    return result;
}

SWindow* SWindow::GetParentWindow() const {
    return qobject_cast<SWindow*>(parentWidget());
}

SHostWnd* SWindow::GetHostWnd() const {
    return qobject_cast<SHostWnd*>(window());
}

SWindow* SWindow::FindChildByName(const QString& name, int levels) const {
    // An empty name never matches, even against unnamed children.
    if (name.isEmpty()) {
        return nullptr;
    }
    return FindInTree(
        this, [&](const SWindow* w) { return w->m_name == name; }, levels);
}

SWindow* SWindow::FindChildByID(int id, int levels) const {
    return FindInTree(
        this, [&](const SWindow* w) { return w->m_id == id; }, levels);
}

void SWindow::ReportLookupFailure(const char* className, const QString& name, int levels) {
    qCDebug(lcKit,
            "FindChildByName2 Failed, no window of class [%s] with name of [%s] was found "
            "within [%d] levels",
            className, qUtf8Printable(name), levels);
}

void SWindow::SetWindowText(const QString& text) {
    // Setting the same text skips both the relayout and the repaint.
    if (text == m_text) {
        return;
    }
    m_text = text;
    // A text's natural size changes with it; boxes around it may need to move their children.
    if (m_layout.size.w == layout::kSizeContent || m_layout.size.h == layout::kSizeContent) {
        RequestRelayout();
    }
    update();
}

void SWindow::SetVisible(bool show, bool update) {
    // Both the stored flag and Qt's hidden state are compared, so a mismatch between them is still
    // corrected.
    if (m_visible == show && isHidden() == !show) {
        return;
    }
    m_visible = show;
    QWidget::setVisible(show);
    RequestRelayout();
    if (update) {
        QWidget::update();
    }
}

bool SWindow::IsVisible(bool checkParent) const {
    if (!checkParent) {
        return m_visible;
    }
    // Only m_visible is checked, and the walk stops at the first parent that is not an SWindow.
    for (const SWindow* w = this; w; w = w->GetParentWindow()) {
        if (!w->m_visible) {
            return false;
        }
    }
    return true;
}

void SWindow::EnableWindow(bool enable, bool update) {
    setEnabled(enable);
    if (update) {
        QWidget::update();
    }
}

bool SWindow::IsDisabled(bool checkParent) const {
    // With checkParent, isEnabled reflects disabled ancestors; without it, isEnabledTo(parent)
    // reflects only this control's own flag.
    return checkParent ? !isEnabled() : !isEnabledTo(parentWidget());
}

void SWindow::SetCheck(bool checked) {
    if (m_checked != checked) {
        m_checked = checked;
        update();
    }
}

QRect SWindow::GetClientRect() const {
    // The client rectangle is the widget's rectangle shrunk by the padding.
    return ToQRect(layout::Deflate(layout::Rect{0, 0, width(), height()}, m_padding));
}

// The result is the largest of three sizes: the children's natural arrangement, the text plus
// padding, and the skin's state size.
QSize SWindow::GetDesiredSize(int widthHint) const {
    QSize size(0, 0);
    const std::vector<SWindow*> children = ChildWindows();
    if (!children.empty()) {
        std::vector<layout::ChildBox> boxes(children.size());
        for (size_t i = 0; i < children.size(); ++i) {
            boxes[i].params = children[i]->m_layout;
            boxes[i].takesSpace = children[i]->TakesSpace();
            QSize natural = children[i]->GetDesiredSize();
            boxes[i].natural = layout::Size{natural.width(), natural.height()};
        }
        layout::Size s = layout::NaturalSize(m_boxKind, m_padding, boxes);
        size = QSize(s.w, s.h);
    }
    if (!m_text.isEmpty()) {
        QFontMetrics fm(m_font);
        const int padW = m_padding.l + m_padding.r;
        const int padH = m_padding.t + m_padding.b;
        QSize text;
        if (m_multiLines && widthHint > 0) {
            // Wrapped text is measured at the hint minus the horizontal padding, at least 1, with
            // an effectively unlimited height. Example: hint 200 with l + r = 10 wraps at 190.
            QRect bound = fm.boundingRect(QRect(0, 0, std::max(1, widthHint - padW), 1 << 20),
                                          Qt::TextWordWrap | m_align, m_text);
            text = QSize(bound.width(), bound.height());
        } else {
            text = QSize(fm.horizontalAdvance(m_text), fm.height());
        }
        size = size.expandedTo(QSize(text.width() + padW, text.height() + padH));
    }
    if (m_skin) {
        size = size.expandedTo(m_skin->StateSize());
    }
    return size;
}

void SWindow::UpdateChildrenPosition() {
    if (SLoadingGuard::Active()) {
        return;
    }
    const std::vector<SWindow*> children = ChildWindows();
    if (children.empty()) {
        return;
    }
    std::vector<layout::ChildBox> boxes(children.size());
    const bool box = m_boxKind != layout::BoxKind::Absolute;
    for (size_t i = 0; i < children.size(); ++i) {
        SWindow* child = children[i];
        layout::ChildBox& b = boxes[i];
        b.params = child->m_layout;
        b.takesSpace = child->TakesSpace();
        // An absolutely placed child with all four edges given takes its size from the edges, so
        // it is not measured.
        const bool placedByEdges = !box && b.params.pos.count == 4;
        const bool wantsNatural =
            b.params.size.w == layout::kSizeContent || b.params.size.h == layout::kSizeContent;
        if (b.takesSpace && !placedByEdges && wantsNatural) {
            QSize natural = child->GetDesiredSize();
            b.natural = layout::Size{natural.width(), natural.height()};
            if (child->m_multiLines) {
                // A multi-line child can report its height for the width it is given, so the
                // engine can find its height once the width is known.
                b.heightForWidth = [child](int w) { return child->GetDesiredSize(w).height(); };
            }
        }
    }
    layout::Arrange(m_boxKind, ToRect(GetClientRect()), boxes);
    ++g_layoutDepth;
    for (size_t i = 0; i < children.size(); ++i) {
        children[i]->setGeometry(ToQRect(boxes[i].rect));
        // Called explicitly because setGeometry sends no resize event when the size is unchanged.
        children[i]->UpdateChildrenPosition();
    }
    --g_layoutDepth;
}

void SWindow::RequestRelayout() {
    if (SLoadingGuard::Active()) {
        return;
    }
    SWindow* parent = GetParentWindow();
    if (!parent) {
        // A control without an SWindow parent places its own children.
        UpdateChildrenPosition();
        return;
    }
    // A container whose own size follows its content must be placed again by its parent.
    auto followsContent = [](const SWindow* w) {
        const layout::LayoutParams& p = w->m_layout;
        const SWindow* pp = w->GetParentWindow();
        const bool inBox = pp && pp->m_boxKind != layout::BoxKind::Absolute;
        // A window follows its content when it sits in a box, or is absolute without all four
        // edges, and sizes to content in at least one dimension.
        return (inBox || p.pos.count != 4) &&
               (p.size.w == layout::kSizeContent || p.size.h == layout::kSizeContent);
    };
    // Example: a label in a content-sized row in a fixed panel climbs from the row to the panel,
    // which then places the row and so the label again.
    while (parent->GetParentWindow() && followsContent(parent)) {
        parent = parent->GetParentWindow();
    }
    parent->UpdateChildrenPosition();
}

int SWindow::CurrentState() const {
    // Disabled wins over everything; pushed while the pointer has left shows only hover.
    if (!isEnabled()) {
        return kStateDisabled;
    }
    if (m_pushed && m_hover) {
        return kStatePushed;
    }
    if (m_hover || m_pushed) {
        return kStateHover;
    }
    return kStateNormal;
}

int SWindow::SkinState() const {
    return CurrentState();
}

QColor SWindow::TextColor(int state) const {
    // Only the four state colours exist; an unset colour falls back to the normal colour at index
    // 0.
    QColor color = m_textColors[std::clamp(state, 0, 3)];
    return color.isValid() ? color : m_textColors[0];
}

QColor SWindow::CurrentTextColor() const {
    // A checked clickable control draws its text in the pushed colour.
    return TextColor(m_checked && m_clickable ? kStatePushed : CurrentState());
}

void SWindow::OnPaintBackground(QPainter& painter) {
    if (m_background.isValid()) {
        painter.fillRect(rect(), m_background);
    }
    if (m_skin) {
        m_skin->Draw(painter, rect(), SkinState());
    }
}

void SWindow::OnPaintContent(QPainter& painter) {
    if (!m_text.isEmpty()) {
        DrawText(painter, GetClientRect(), m_text);
    }
}

void SWindow::DrawText(QPainter& painter, const QRect& rect, const QString& text) {
    painter.setFont(m_font);
    painter.setPen(CurrentTextColor());
    if (m_multiLines) {
        painter.drawText(rect, m_align | Qt::TextWordWrap, text);
        return;
    }
    // Only single-line text is elided, using the painter's metrics after the font has been set.
    const QString shown = m_elide == Qt::ElideNone
                              ? text
                              : Elided(painter.fontMetrics(), text, std::max(0, rect.width()));
    painter.drawText(rect, m_align | Qt::TextSingleLine, shown);
}

QString SWindow::Elided(const QFontMetrics& metrics, const QString& text, int width) const {
    // Plain elision is used unless path mode is on and the text is too wide.
    if (!m_elidePath || metrics.horizontalAdvance(text) <= width) {
        return metrics.elidedText(text, m_elide, width);
    }
    // A path keeps its last folder whole (a trailing "/" belongs to it) and is cut before it.
    const qsizetype cut =
        text.lastIndexOf(QLatin1Char('/'), text.endsWith(QLatin1Char('/')) ? -2 : -1);
    const QString tail = cut > 0 ? text.mid(cut) : QString();
    const int headWidth = width - metrics.horizontalAdvance(tail);
    // Without a tail, or with less than three ellipsis widths left for the head, the path is cut
    // from the left instead.
    if (tail.isEmpty() || headWidth < metrics.horizontalAdvance(QString(QChar(0x2026))) * 3) {
        return metrics.elidedText(text, Qt::ElideLeft, width);
    }
    return metrics.elidedText(text.left(cut), Qt::ElideMiddle, headWidth) + tail;
}

QString SWindow::ShownText() const {
    if (m_elide == Qt::ElideNone || m_multiLines) {
        return m_text;
    }
    return Elided(QFontMetrics(m_font), m_text, std::max(0, GetClientRect().width()));
}

void SWindow::PaintInto(QPainter& painter) {
    OnPaintBackground(painter);
    // PaintInto draws background, then content, with no focus ring; paintEvent adds the ring last
    // so it lies on top.
    OnPaintContent(painter);
}

void SWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintInto(painter);
    DrawFocusRing(painter);
}

void SWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Inside a placement pass the pass places the grandchildren itself.
    if (g_layoutDepth == 0) {
        UpdateChildrenPosition();
    }
}

void SWindow::SetStatePart(bool* flag, bool value) {
    if (*flag == value) {
        return;
    }
    // The combined state is compared before and after, so OnStateChanged runs only when the
    // visible state changes. Example: pushing while the pointer is outside moves the state from
    // normal to hover.
    int old = CurrentState();
    *flag = value;
    int now = CurrentState();
    if (old != now) {
        OnStateChanged(old, now);
    }
    update();
}

void SWindow::OnStateChanged(int, int) {}

void SWindow::enterEvent(QEnterEvent* event) {
    SetStatePart(&m_hover, true);
    QWidget::enterEvent(event);
}

void SWindow::leaveEvent(QEvent* event) {
    SetStatePart(&m_hover, false);
    QWidget::leaveEvent(event);
}

void SWindow::mousePressEvent(QMouseEvent* event) {
    if (!m_clickable || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    // Hover is set from the press position before pushed, so a press inside goes straight to the
    // pushed state.
    SetStatePart(&m_hover, rect().contains(event->position().toPoint()));
    SetStatePart(&m_pushed, true);
}

void SWindow::mouseReleaseEvent(QMouseEvent* event) {
    // A release without a press on this control is passed on.
    if (!m_clickable || event->button() != Qt::LeftButton || !m_pushed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    const bool inside = rect().contains(event->position().toPoint());
    SetStatePart(&m_pushed, false);
    // Releasing outside the control, or while it is disabled, cancels the click.
    if (inside && isEnabled()) {
        OnClick();
    }
}

void SWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        // The disabled state changes the colours and skin state, so the control repaints.
        update();
    }
    QWidget::changeEvent(event);
}

void SWindow::OnClick() {
    FireCommand();
}

bool SWindow::AddSubscription(int eventId, const void* owner, const std::string& method,
                              std::function<bool(SEvent&)> handler) {
    // A duplicate with the same event, owner and method is refused and returns false.
    for (const Subscription& s : m_subscriptions) {
        if (s.eventId == eventId && s.owner == owner && s.method == method) {
            return false;
        }
    }
    m_subscriptions.push_back(
        Subscription{eventId, m_nextToken++, owner, method, std::move(handler)});
    return true;
}

int SWindow::SubscribeEvent(int eventId, std::function<bool(SEvent&)> handler) {
    // The token is read before AddSubscription advances m_nextToken; its string, with a null
    // owner, serves as the method name of the new entry.
    int token = m_nextToken;
    AddSubscription(eventId, nullptr, std::to_string(token), std::move(handler));
    return token;
}

void SWindow::UnsubscribeEvent(int token) {
    // An unknown token removes nothing.
    std::erase_if(m_subscriptions, [token](const Subscription& s) { return s.token == token; });
}

bool SWindow::FireEvent(SEvent& event) {
    // A handler may delete this control; the QPointer shows that before any member is touched
    // again.
    QPointer<SWindow> self(this);
    // The sender is filled in only once, so an event passed on from a child keeps its origin.
    if (!event.sender) {
        event.sender = this;
        event.idFrom = m_id;
        event.nameFrom = m_name;
    }
    // Handlers are copied first, so subscribing or unsubscribing from inside a handler does not
    // disturb this loop.
    std::vector<std::function<bool(SEvent&)>> handlers;
    for (const Subscription& s : m_subscriptions) {
        if (s.eventId == event.id) {
            handlers.push_back(s.handler);
        }
    }
    for (auto& handler : handlers) {
        if (handler(event)) {
            event.handled = true;
        }
        // The loop stops at the first handler that handles the event, or as soon as this control
        // is gone.
        if (!self || event.handled) {
            return event.handled;
        }
    }
    if (SHostWnd* host = GetHostWnd()) {
        // The host is asked only when no subscriber handled the event, and its answer becomes the
        // result.
        event.handled = host->DispatchEvent(event);
    }
    return event.handled;
}

bool SWindow::FireCommand() {
    SEvent event;
    // A fresh event with no sender, so FireEvent fills in this control's id and name.
    event.id = EventCmd;
    return FireEvent(event);
}

}  // namespace kit
