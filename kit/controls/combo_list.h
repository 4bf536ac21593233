#pragma once

#include "kit/controls/popup_item_list.h"

namespace kit {

class SComboBox;

/// The open list of a combo box: a popup below the field that closes on any click outside.
class SComboList : public SPopupItemList {
    Q_OBJECT

public:
    SComboList(SComboBox* owner, int animateMs);

    /// The rectangle of an item in list coordinates.
    QRect ItemRect(int index) const override;
    int FullHeight() const;
    QString ItemText(int index) const override;

protected:
    int ItemCount() const override;
    void OnItemChosen(int index) override;
    int SteppedHover(int step) const override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void ScrollTo(int offset);

    SComboBox* m_owner;
    int m_offset = 0;
};

}  // namespace kit
