// The sortable header cell: its "sort" attribute, its click, and the direction mark it draws
// after its text.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>

#include "kit/list/sort_header.h"
#include "tests/kit/kit_fixture.h"

namespace kit {
namespace {

using Mark = SSortHeaderCell::SortMark;

// How many pixels of rect differ from the background the cell was painted on.
int InkIn(SSortHeaderCell& cell, const QRect& rect) {
    // The cell is painted onto a white image of its own size, so any pixel that is not white
    // counts as ink.
    QImage image(cell.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    cell.PaintInto(painter);
    painter.end();
    int ink = 0;
    // QRect's right() and bottom() are inclusive, hence the <= bounds.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            ink += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
        }
    }
    return ink;
}

TEST(SortHeaderCell, DrawsTheDirectionAfterItsTextAndFiresACommandWhenClicked) {
    SSortHeaderCell cell;
    cell.resize(200, 40);
    ASSERT_TRUE(cell.SetAttribute(QStringLiteral("align"), QStringLiteral("center")));
    ASSERT_TRUE(cell.SetAttribute(QStringLiteral("colorText"), QStringLiteral("#000000")));
    cell.SetWindowText(QStringLiteral("文件位置"));
    // With no sort value set, the cell reserves no mark area.
    EXPECT_TRUE(cell.MarkRect().isEmpty());

    struct Case {
        const char* value;
        Mark mark;
    };
    for (const Case& c : {Case{"up", Mark::Ascending}, Case{"down", Mark::Descending}}) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(cell.SetAttribute(QStringLiteral("sort"), QString::fromLatin1(c.value)));
        EXPECT_EQ(cell.GetSortMark(), c.mark);
        const QRect mark = cell.MarkRect();
        ASSERT_FALSE(mark.isEmpty());
        // In a 200 px cell with centred text, the mark must start in the right half and end inside
        // the cell.
        EXPECT_GT(mark.left(), 100) << "after the centred text";
        EXPECT_LE(mark.right(), 200);
        EXPECT_GT(InkIn(cell, mark), 6) << "the triangle is drawn";
    }
    // Up is wide at the bottom, down wide at the top.
    ASSERT_TRUE(cell.SetAttribute(QStringLiteral("sort"), QStringLiteral("up")));
    const QRect mark = cell.MarkRect();
    // One-pixel rows at the top and the bottom edges of the mark; an upward triangle has less ink
    // at the top than at the bottom.
    const QRect topRow(mark.left(), mark.top(), mark.width(), 1);
    const QRect bottomRow(mark.left(), mark.bottom(), mark.width(), 1);
    EXPECT_LT(InkIn(cell, topRow), InkIn(cell, bottomRow));

    ASSERT_TRUE(cell.SetAttribute(QStringLiteral("sort"), QStringLiteral("none")));
    EXPECT_TRUE(cell.MarkRect().isEmpty());
    // A value other than up, down or none is rejected.
    EXPECT_FALSE(cell.SetAttribute(QStringLiteral("sort"), QStringLiteral("sideways")));

    int clicks = 0;
    // Counts EventCmd events; the handler returns true after each count.
    cell.SubscribeEvent(EventCmd, [&](SEvent&) { return ++clicks, true; });
    // Shown before the click is sent, so the click goes to a visible widget at its centre.
    cell.show();
    QTest::mouseClick(&cell, Qt::LeftButton, {}, cell.rect().center());
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace kit
