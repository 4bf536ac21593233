#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <vector>

class QWidget;

namespace kit {

class SHostWnd;
class SMenuPopup;
class SSkin;

/// A popup menu whose look comes from a menu template ("SMENU:menu"): item background skin
/// (normal and hover states), menu background colour, item height, icon and text margins,
/// maximum width, font and the text colour of the item under the pointer. Items are appended
/// at run time.
class SMenu {
public:
    struct Item {
        int id = 0;
        QString text;
        bool enabled = true;  ///< a greyed item is shown but cannot be chosen
    };
    struct Style {
        const SSkin* itemSkin = nullptr;
        QColor background{0x33, 0x33, 0x33};
        QColor text{0x33, 0x33, 0x33};
        QColor textHover{0xdd, 0x24, 0x21};
        QColor textDisabled{0x99, 0x99, 0x99};
        int itemHeight = 30;
        int iconMargin = 4;
        int textMargin = 8;
        int maxWidth = 0;  ///< 0: no limit
        QFont font;
    };

    SMenu();
    ~SMenu();

    /// Reads the template's look and items (<item id="" text="" enable="0|1"/>); false with a debug
    /// message for a missing template or an unknown attribute, skin or string.
    bool LoadMenu(const QString& key);
    /// Appends a plain string item.
    void AppendMenu(int id, const QString& text);
    /// Greys (false) or enables the item with the id; false when there is none.
    bool EnableMenuItem(int id, bool enabled);
    int GetMenuItemCount() const { return static_cast<int>(m_items.size()); }
    const std::vector<Item>& Items() const { return m_items; }
    const Style& GetStyle() const { return m_style; }

    /// Shows the menu with its top-left corner at a screen point (moved to stay on screen) and
    /// waits, running events, until an item is chosen or the menu is dismissed. The chosen
    /// item's id is posted to `owner` as WM_COMMAND (wParam = the id, high word 0) and
    /// returned; 0 when dismissed.
    int TrackPopupMenu(const QPoint& screenPos, SHostWnd* owner);
    /// The popup while TrackPopupMenu runs, else nullptr.
    QWidget* PopupWidget() const;

private:
    Style m_style;
    std::vector<Item> m_items;
    QPointer<SMenuPopup> m_popup;
};

}  // namespace kit
