#pragma once

#include "kit/controls/window.h"

class QVariantAnimation;

namespace kit {

/// A push button: a four-state skin (normal, hover, pushed, disabled) under a centred text.
/// It fires EventCmd when clicked. A checked button (SetCheck) shows its pushed image and
/// pushed text colour, which makes it a toggle. With "animate" 1 state changes fade.
class SButton : public SWindow {
    Q_OBJECT
    KIT_CONTROL(SButton, SWindow, "button")

public:
    explicit SButton(QWidget* parent = nullptr);

protected:
    int SkinState() const override;
    void OnPaintBackground(QPainter& painter) override;
    void OnStateChanged(int oldState, int newState) override;

private:
    bool m_animate = false;
    int m_fadeFrom = -1;
    qreal m_fade = 1.0;
    QVariantAnimation* m_animation = nullptr;
};

/// An image button: the same behaviour, drawn from its skin alone and sized by it.
class SImageButton : public SButton {
    Q_OBJECT
    KIT_CONTROL(SImageButton, SButton, "imgbtn")

public:
    explicit SImageButton(QWidget* parent = nullptr);
};

}  // namespace kit
