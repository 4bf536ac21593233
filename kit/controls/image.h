#pragma once

#include <QPixmap>

#include "kit/controls/window.h"

namespace kit {

/// An image drawn from a skin ("skin"), at the skin's state size unless sized otherwise.
/// "iconIndex" picks the state image to show.
class SImageWnd : public SWindow {
    Q_OBJECT
    KIT_CONTROL(SImageWnd, SWindow, "img")

public:
    explicit SImageWnd(QWidget* parent = nullptr);

protected:
    int SkinState() const override { return m_index; }

private:
    int m_index = 0;
};

/// An icon resource ("src", e.g. "ICON:ICON_LOGO") scaled into the control.
class SIconWnd : public SWindow {
    Q_OBJECT
    KIT_CONTROL(SIconWnd, SWindow, "icon")

public:
    explicit SIconWnd(QWidget* parent = nullptr);
    QSize GetDesiredSize(int widthHint = -1) const override;

protected:
    void OnPaintContent(QPainter& painter) override;

private:
    QPixmap m_icon;
};

}  // namespace kit
