/*
 * Draws a sort-direction triangle after a header cell's text, in the text's current colour. The
 * "sort" attribute and SetSortMark set the direction, and each change repaints. MarkRect finds the
 * text's horizontal place from the cell's alignment and the text's measured width, then puts the
 * mark a fixed gap after it. The mark is pulled left so that it never passes the cell's right
 * edge. Painting draws the ordinary text first and then the triangle on top.
 */
#include "kit/list/sort_header.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>

namespace kit {
namespace {

// The triangle's size and its distance from the text, in pixels.
constexpr int kMarkWidth = 8;
constexpr int kMarkHeight = 5;
constexpr int kMarkGap = 6;

}  // namespace

const SAttrTable<SSortHeaderCell>& SSortHeaderCell::AttrTable() {
    using C = SSortHeaderCell;
    static const SAttrTable<SSortHeaderCell> table{
        {"sort",
         [](C& c, const QString& v) {
             if (v == QLatin1String("none")) {
                 c.SetSortMark(SortMark::None);
             } else if (v == QLatin1String("up")) {
                 c.SetSortMark(SortMark::Ascending);
             } else if (v == QLatin1String("down")) {
                 c.SetSortMark(SortMark::Descending);
             } else {
                 // Any other value leaves the mark unchanged and reports the attribute as failed.
                 return false;
             }
             return true;
         }},
    };
    return table;
}

SSortHeaderCell::SSortHeaderCell(QWidget* parent) : SStatic(parent) {
    SetClickable(true);
}

void SSortHeaderCell::SetSortMark(SortMark mark) {
    if (m_mark == mark) {
        return;
    }
    m_mark = mark;
    update();
}

QRect SSortHeaderCell::MarkRect() const {
    if (m_mark == SortMark::None) {
        return {};
    }
    const QRect client = GetClientRect();
    // The text keeps its place; the mark follows it, or sits at the right edge when the text
    // leaves no room.
    const int textWidth = std::min(QFontMetrics(m_font).horizontalAdvance(GetWindowText()),
                                   std::max(0, client.width() - kMarkGap - kMarkWidth));
    int textLeft = client.left();
    if (m_align & Qt::AlignHCenter) {
        // Centred example: width 100, text 40: the text starts at 30 and the mark at min(76, 92) =
        // 76.
        textLeft = client.left() + (client.width() - textWidth) / 2;
    } else if (m_align & Qt::AlignRight) {
        textLeft = client.right() + 1 - textWidth;
    }
    const int left = std::min(textLeft + textWidth + kMarkGap, client.right() + 1 - kMarkWidth);
    const int top = client.top() + (client.height() - kMarkHeight) / 2;
    return QRect(left, top, kMarkWidth, kMarkHeight);
}

void SSortHeaderCell::OnPaintContent(QPainter& painter) {
    SStatic::OnPaintContent(painter);
    const QRect mark = MarkRect();
    if (mark.isEmpty()) {
        return;
    }
    const QRectF box(mark);
    QPolygonF triangle;
    if (m_mark == SortMark::Ascending) {
        // Ascending: base along the bottom, point at the top; descending is the reverse.
        triangle << QPointF(box.left(), box.bottom()) << QPointF(box.right(), box.bottom())
                 << QPointF(box.center().x(), box.top());
    } else {
        triangle << QPointF(box.left(), box.top()) << QPointF(box.right(), box.top())
                 << QPointF(box.center().x(), box.bottom());
    }
    // The painter's state is saved because the brush, pen and antialiasing are changed only for
    // the triangle.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(CurrentTextColor());
    painter.drawPolygon(triangle);
    painter.restore();
}

}  // namespace kit
