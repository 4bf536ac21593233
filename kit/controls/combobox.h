#pragma once

#include <QPointer>
#include <QStringList>

#include "kit/controls/window.h"

namespace kit {

class SComboList;
class SSkin;

/// A drop-down combo box: the field ("skin") shows the selected item's text, the button
/// ("btnSkin") sits at its right edge, and a click opens the list below it, styled by the
/// style class "listClass" (font, colorText, itemHeight, itemSkin with normal, hover and
/// selected states, borderSkin, margin). The list opens over "animateTime" milliseconds and
/// shows at most "dropHeight" pixels of items; "cueText" is shown greyed while no item is
/// selected. Picking another item fires EventCBSelChange. Items
/// are <item text="..."/> children of the layout element.
class SComboBox : public SWindow {
    Q_OBJECT
    KIT_CONTROL(SComboBox, SWindow, "combobox")

public:
    explicit SComboBox(QWidget* parent = nullptr);
    ~SComboBox() override;

    int GetCurSel() const { return m_curSel; }
    /// Selects an item (-1 for none); fires EventCBSelChange only with notify.
    bool SetCurSel(int index, bool notify = false);
    int GetCount() const { return static_cast<int>(m_items.size()); }
    QString GetLBText(int index) const;
    int InsertItem(int index, const QString& text);
    void ResetContent();
    QString GetWindowText() const override;

    /// Opens or closes the list.
    void DropDown();
    void CloseUp();
    bool IsDroppedDown() const;
    /// The open list, for tests and the layout renderer.
    QWidget* DropList() const;

    // The list's look, read from the style class.
    struct ListStyle {
        QFont font;
        QColor textColor;
        int itemHeight = 30;
        const SSkin* itemSkin = nullptr;
        const SSkin* borderSkin = nullptr;
        int margin = 1;
    };
    const ListStyle& GetListStyle() const { return m_style; }

protected:
    bool OnChildElement(const SXmlNode& child, SLayoutLoader& loader) override;
    void OnPaintBackground(QPainter& painter) override;
    void OnPaintContent(QPainter& painter) override;
    void OnClick() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class SComboList;
    bool ApplyListClass(const QString& name);
    void OnListChose(int index);
    QRect ButtonRect() const;

    QStringList m_items;
    int m_curSel = -1;
    QString m_cueText;
    const SSkin* m_btnSkin = nullptr;
    int m_dropHeight = 200;
    int m_animateTime = 0;
    ListStyle m_style;
    QPointer<SComboList> m_list;
};

}  // namespace kit
