#pragma once

#include <QWidget>

namespace kit {

class SSkinScrollbar;

/// The vertical scroll bar of a list view, drawn from a scroll bar skin: a rail and a thumb
/// whose length shows the visible share of the content. Dragging the thumb scrolls; a press
/// on the rail scrolls one page towards the press.
class SScrollBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 16;

    explicit SScrollBar(QWidget* parent);

    void SetSkin(const SSkinScrollbar* skin);
    /// Content length and visible page length in pixels; the position runs from 0 to
    /// content - page.
    void SetRange(qint64 content, int page);
    void SetPos(qint64 pos);
    qint64 Pos() const { return m_pos; }
    qint64 MaxPos() const;
    QRect ThumbRect() const;

signals:
    void scrolled(qint64 pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void MoveTo(qint64 pos);

    const SSkinScrollbar* m_skin = nullptr;
    qint64 m_content = 0;
    int m_page = 0;
    qint64 m_pos = 0;
    bool m_thumbHover = false;
    bool m_dragging = false;
    int m_grabOffset = 0;
};

}  // namespace kit
