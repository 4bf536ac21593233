/*
 * Push buttons whose skin state follows the base window's state, with a checked button drawn
 * pushed. When "animate" is set, each state change starts a short fade. OnStateChanged records the
 * state being left and restarts one animation, whose value drives m_fade. OnPaintBackground blends
 * the old and new skin images while that animation runs. Image buttons reuse all of this and have
 * no attributes of their own.
 */
#include "kit/controls/button.h"

#include <QPainter>
#include <QVariantAnimation>

#include "kit/core/attr_value.h"
#include "kit/core/skin.h"

namespace kit {
namespace {

constexpr int kFadeMs = 200;

}  // namespace

const SAttrTable<SButton>& SButton::AttrTable() {
    static const SAttrTable<SButton> table{
        {"animate", [](SButton& b, const QString& v) { return ParseBool(v, b.m_animate); }},
    };
    return table;
}

SButton::SButton(QWidget* parent) : SWindow(parent) {
    SetClickable(true);
    // Reached with Tab, never taken by a click: clicking a button leaves the focus where the
    // user was typing.
    setFocusPolicy(Qt::TabFocus);
    m_align = Qt::AlignCenter;
}

int SButton::SkinState() const {
    int state = CurrentState();
    // A checked button shows pushed in every state but disabled, so a disabled toggle still looks
    // disabled.
    if (IsChecked() && state != kStateDisabled) {
        return kStatePushed;
    }
    return state;
}

void SButton::OnStateChanged(int oldState, int newState) {
    if (!m_animate || !m_skin || !isVisible()) {
        return;
    }
    // Created on the first fade and reused after that; it is a child of the button, so the button
    // owns it.
    if (!m_animation) {
        m_animation = new QVariantAnimation(this);
        m_animation->setStartValue(0.0);
        m_animation->setEndValue(1.0);
        m_animation->setDuration(kFadeMs);
        connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_fade = v.toReal();
            update();
        });
    }
    m_fadeFrom = IsChecked() ? kStatePushed : oldState;
    (void)newState;
    // Stopping it and zeroing m_fade makes a change during a fade start over with the new pair of
    // images.
    m_animation->stop();
    m_fade = 0.0;
    m_animation->start();
}

void SButton::OnPaintBackground(QPainter& painter) {
    const bool fading = m_animation && m_animation->state() == QAbstractAnimation::Running &&
                        m_fadeFrom >= 0 && m_skin;
    if (!fading) {
        SWindow::OnPaintBackground(painter);
        return;
    }
    // Cross-fade from the old state image to the new one.
    m_skin->Draw(painter, rect(), m_fadeFrom, 1.0 - m_fade);
    m_skin->Draw(painter, rect(), SkinState(), m_fade);
}

const SAttrTable<SImageButton>& SImageButton::AttrTable() {
    static const SAttrTable<SImageButton> table{};
    return table;
}

SImageButton::SImageButton(QWidget* parent) : SButton(parent) {}

}  // namespace kit
