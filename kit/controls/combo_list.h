#pragma once

#include <QWidget>

namespace kit {

class SComboBox;

/// The open list of a combo box: a popup below the field that closes on any click outside.
class SComboList : public QWidget {
    Q_OBJECT

public:
    SComboList(SComboBox* owner, int animateMs);

    /// The item under a point of the list, or -1.
    int ItemAt(const QPoint& pos) const;
    /// The rectangle of an item in list coordinates.
    QRect ItemRect(int index) const;
    int FullHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void ScrollTo(int offset);

    SComboBox* m_owner;
    int m_hover = -1;
    int m_offset = 0;
};

}  // namespace kit
