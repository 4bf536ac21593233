#pragma once

#include <QWidget>

#include "kit/host/menu.h"

namespace kit {

/// The window of a tracked menu: one row per item on the menu background.
class SMenuPopup : public QWidget {
    Q_OBJECT

public:
    SMenuPopup(const SMenu::Style& style, const std::vector<SMenu::Item>& items);

    /// The item row at a point, or -1.
    int ItemAt(const QPoint& pos) const;
    QRect ItemRect(int index) const;
    /// The id chosen, 0 while none.
    int Chosen() const { return m_chosen; }

signals:
    void chosen(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void Choose(int index);

    const SMenu::Style& m_style;
    const std::vector<SMenu::Item>& m_items;
    int m_hover = -1;
    int m_chosen = 0;
};

}  // namespace kit
