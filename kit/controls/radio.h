#pragma once

#include "kit/controls/window.h"

namespace kit {

class SSkin;

/// A radio button: a circle from an eight-state skin (four unchecked, four checked states)
/// at the left, vertically centred, and the label "textOffset" pixels from the left edge.
/// Radios with the same parent and the same "group" form a group: clicking one checks it and
/// unchecks the others before EventCmd fires. "focusSkin" rings the circle while the radio
/// has the keyboard focus it was given by the keyboard (Tab), not the focus a window hands to
/// its first control when it opens.
class SRadioBox : public SWindow {
    Q_OBJECT
    KIT_CONTROL(SRadioBox, SWindow, "radio")

public:
    explicit SRadioBox(QWidget* parent = nullptr);

    /// Checking a radio unchecks the others of its group.
    void SetCheck(bool checked) override;
    const QString& GetGroup() const { return m_group; }
    QSize GetDesiredSize(int widthHint = -1) const override;

protected:
    void OnPaintBackground(QPainter& painter) override;
    void OnPaintContent(QPainter& painter) override;
    void OnClick() override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    /// The focus skin around the circle is the radio's ring.
    void DrawFocusRing(QPainter&) override {}

private:
    QRect CircleRect() const;

    const SSkin* m_focusSkin = nullptr;
    bool m_showFocus = false;
    int m_textOffset = 15;
    QString m_group;
};

}  // namespace kit
