/*
 * A text field that lays a frameless, transparent QLineEdit over the control's skin, inside the
 * inset margins. The wrapper forwards focus to the inner field. It watches the field's focus
 * events through an event filter to show or hide the focus ring. When notifyChange is set, it
 * turns text changes into notify events. Attributes update the inner field at once: placeholder,
 * validator, length limit, colours and placement.
 */
#include "kit/controls/edit.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>

#include "kit/core/application.h"
#include "kit/core/attr_value.h"

namespace kit {

const SAttrTable<SEdit>& SEdit::AttrTable() {
    static const SAttrTable<SEdit> table{
        {"cueText",
         [](SEdit& e, const QString& v) {
             QString text = v;
             if (SApp() && !SApp()->ResolveString(v, text)) {
                 return false;
             }
             e.m_edit->setPlaceholderText(text);
             // The hint doubles as the accessible name of both the field and the wrapper.
             e.m_edit->setAccessibleName(text);
             e.setAccessibleName(text);
             return true;
         }},
        {"number",
         [](SEdit& e, const QString& v) {
             if (!ParseBool(v, e.m_number)) {
                 return false;
             }
             static const QRegularExpression kDigits(QStringLiteral("[0-9]*"));
             // Allows only digits, any number of them; "number" 0 removes the validator.
             e.m_edit->setValidator(e.m_number ? new QRegularExpressionValidator(kDigits, e.m_edit)
                                               : nullptr);
             return true;
         }},
        {"notifyChange", [](SEdit& e, const QString& v) { return ParseBool(v, e.m_notifyChange); }},
        {"inset",
         [](SEdit& e, const QString& v) {
             // Re-placed at once, so an inset set after sizing takes effect.
             return ParseMargins(v, e.m_inset) && (e.PlaceEdit(), true);
         }},
        {"maxLength",
         [](SEdit& e, const QString& v) {
             int n = 0;
             return ParseInt(v, n) && n > 0 && (e.m_edit->setMaxLength(n), true);
         }},
        {"colorText",
         [](SEdit& e, const QString& v) {
             return e.SetColorAttr(0, v) && (e.ApplyColors(), true);
         }},
        {"colorTextDisable",
         [](SEdit& e, const QString& v) {
             return e.SetColorAttr(3, v) && (e.ApplyColors(), true);
         }},
    };
    return table;
}

SEdit::SEdit(QWidget* parent) : SWindow(parent), m_edit(new QLineEdit(this)) {
    m_edit->setFrame(false);
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    // With no frame or margins, the inset alone decides where the text sits.
    m_edit->setTextMargins(0, 0, 0, 0);
    m_edit->setContentsMargins(0, 0, 0, 0);
    // Files dropped on the window go to the drop targets; a field takes no drops itself.
    m_edit->setAcceptDrops(false);
    m_edit->setAutoFillBackground(false);
    // Focusing the control focuses the inner field.
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);
    // The filter sees the inner field's focus changes, which drive the focus ring.
    m_edit->installEventFilter(this);
    setCursor(Qt::IBeamCursor);
    ApplyColors();
    connect(m_edit, &QLineEdit::textChanged, this, [this] { OnTextChanged(); });
}

void SEdit::DrawFocusRing(QPainter& painter) {
    if (m_edit->hasFocus() && m_focusVisible) {
        PaintFocusRing(painter);
    }
}

bool SEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        if (event->type() == QEvent::FocusIn) {
            // UpdateFocusVisible gets the reason the focus came in; both focus in and focus out
            // repaint, so the ring appears or goes.
            UpdateFocusVisible(static_cast<QFocusEvent*>(event)->reason());
        }
        update();
    }
    return SWindow::eventFilter(watched, event);
}

void SEdit::ApplyColors() {
    QPalette p = m_edit->palette();
    // A transparent base and window let the skin show through the field.
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Window, Qt::transparent);
    p.setColor(QPalette::Active, QPalette::Text, TextColor(0));
    p.setColor(QPalette::Inactive, QPalette::Text, TextColor(0));
    p.setColor(QPalette::Disabled, QPalette::Text,
               TextColor(3) == TextColor(0) ? QColor(0x99, 0x99, 0x99) : TextColor(3));
    p.setColor(QPalette::PlaceholderText, QColor(0xaa, 0xaa, 0xaa));
    p.setColor(QPalette::Highlight, QColor(0xdd, 0x24, 0x21));
    p.setColor(QPalette::HighlightedText, Qt::white);
    m_edit->setPalette(p);
}

QString SEdit::GetWindowText() const {
    return m_edit->text();
}

void SEdit::SetWindowText(const QString& text) {
    m_edit->setText(text);
}

QString SEdit::GetCueText() const {
    return m_edit->placeholderText();
}

void SEdit::OnTextChanged() {
    // Without notifyChange, no event fires; with it, text set by SetWindowText fires too, since
    // this hangs on textChanged.
    if (!m_notifyChange) {
        return;
    }
    SEvent event;
    event.id = EventRENotify;
    event.notifyCode = EN_CHANGE;
    FireEvent(event);
}

void SEdit::OnPaintBackground(QPainter& painter) {
    SWindow::OnPaintBackground(painter);
    if (!isEnabled()) {
        // Inside the skin's 1 px border.
        painter.fillRect(rect().adjusted(1, 1, -1, -1), QColor(0xF4, 0xF4, 0xF4));
    }
}

void SEdit::PlaceEdit() {
    // A 200x30 control with inset 5,4,5,4 puts the field at (5,4), 190x22.
    QRect r = rect().adjusted(m_inset.l, m_inset.t, -m_inset.r, -m_inset.b);
    m_edit->setGeometry(r);
}

void SEdit::resizeEvent(QResizeEvent* event) {
    SWindow::resizeEvent(event);
    // The field is re-placed after every resize, since its rectangle is the control's minus the
    // inset.
    PlaceEdit();
}

}  // namespace kit
