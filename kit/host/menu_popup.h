#pragma once

#include "kit/controls/popup_item_list.h"
#include "kit/host/menu.h"

namespace kit {

/// The window of a tracked menu: one row per item on the menu background.
class SMenuPopup : public SPopupItemList {
    Q_OBJECT

public:
    SMenuPopup(const SMenu::Style& style, const std::vector<SMenu::Item>& items);

    QRect ItemRect(int index) const override;
    bool IsMenu() const override { return true; }
    QString ItemText(int index) const override;
    bool ItemEnabled(int index) const override;
    /// The id chosen, 0 while none.
    int Chosen() const { return m_chosen; }

signals:
    void chosen(int id);

protected:
    int ItemCount() const override;
    /// Records and announces the item's id, then closes the menu.
    void OnItemChosen(int index) override;
    int SteppedHover(int step) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    const SMenu::Style& m_style;
    const std::vector<SMenu::Item>& m_items;
    int m_chosen = 0;
};

}  // namespace kit
