#pragma once

#include <vector>

#include "kit/controls/window.h"

namespace kit {

class SSkin;

/// A radio button: a circle from an eight-state skin (four unchecked, four checked states)
/// at the left, vertically centred, and the label "textOffset" pixels from the left edge.
/// Radios with the same parent and the same "group" form a group: clicking one checks it and
/// unchecks the others before EventCmd fires. A group is one Tab stop, its checked radio (or
/// its first while none is checked), and the arrow keys move the check through the group, as
/// in every desktop's radio groups. The focus ring is the kit's ring inside the radio's
/// rectangle, around the circle and the label, shown while the focus came by the keyboard.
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
    /// The group is whole once shown: its Tab stop is chosen then.
    void showEvent(QShowEvent* event) override;

private:
    QRect CircleRect() const;
    /// The radios of this one's group, in layout order.
    std::vector<SRadioBox*> Group() const;
    /// Only the group's checked radio (else its first) is reached by Tab.
    void UpdateGroupTabStop();
    /// Checks the next (or previous) enabled radio of the group, with the focus.
    void MoveInGroup(int step);

    int m_textOffset = 15;
    QString m_group;
};

}  // namespace kit
