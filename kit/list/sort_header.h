#pragma once

#include "kit/controls/text.h"

namespace kit {

/// A cell of a list's column header by which the list can be sorted: a text that fires
/// EventCmd when clicked and, once its column orders the list, shows the direction with a
/// small triangle after the text (pointing up for ascending, down for descending), drawn in the
/// text's colour so that it follows the header's look. "sort" sets the mark: "none", "up" or
/// "down". The cell only shows the mark; the list's owner decides the order.
class SSortHeaderCell : public SStatic {
    Q_OBJECT
    KIT_CONTROL(SSortHeaderCell, SStatic, "sortcell")

public:
    enum class SortMark { None, Ascending, Descending };

    explicit SSortHeaderCell(QWidget* parent = nullptr);

    SortMark GetSortMark() const { return m_mark; }
    void SetSortMark(SortMark mark);

    /// Where the triangle is drawn, in own coordinates; empty without a mark.
    QRect MarkRect() const;

protected:
    void OnPaintContent(QPainter& painter) override;

private:
    SortMark m_mark = SortMark::None;
};

}  // namespace kit
