// A label's marked runs: where they fall on the text as cut by "dotted", and that they, and only
// they, are drawn in the mark colour.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "kit/controls/text.h"
#include "tests/kit/kit_fixture.h"

namespace kit {
namespace {

using Spans = std::vector<TextSpan>;

struct ShownCase {
    const char* what;
    QString text;
    QString shown;
    Spans spans;
    Spans expected;
};

TEST(MarkedText, SpansFollowTheTextAsItIsCut) {
    const QString text = QStringLiteral("0123456789");
    const QString ellipsis(QChar(0x2026));
    const ShownCase cases[] = {
        {"whole", text, text, {{1, 3}, {5, 6}}, {{1, 3}, {5, 6}}},
        {"touching spans join", text, text, {{1, 3}, {3, 4}}, {{1, 4}}},
        {"head and tail keep their places",
         text,
         "012" + ellipsis + "89",
         {{1, 2}, {8, 10}},
         {{1, 2}, {4, 6}}},
        {"a span cut out marks the ellipsis", text, "012" + ellipsis + "89", {{5, 6}}, {{3, 4}}},
        {"a span across the cut", text, "012" + ellipsis + "89", {{2, 9}}, {{2, 5}}},
        {"three dots", text, QStringLiteral("01...9"), {{4, 5}}, {{2, 5}}},
        {"cut at the end", text, "0123" + ellipsis, {{2, 3}, {6, 7}}, {{2, 3}, {4, 5}}},
        {"cut at the start", text, ellipsis + "789", {{0, 2}, {8, 9}}, {{0, 1}, {2, 3}}},
        {"a text holding an ellipsis",
         "ab" + ellipsis + "xyz",
         "ab" + ellipsis + "z",
         {{3, 4}},
         {{2, 3}}},
        {"no form of the text", text, QStringLiteral("abc"), {{1, 2}}, {}},
    };
    for (const ShownCase& c : cases) {
        EXPECT_EQ(SpansOnShown(c.text, c.shown, c.spans), c.expected) << c.what;
    }
}

// How many pixels of the label are of the mark colour (red), and the leftmost and rightmost
// column that has one.
struct RedInk {
    int count = 0;
    int left = 1 << 20;
    int right = -1;
};

RedInk RedOf(SStatic& label) {
    QImage image(label.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    label.PaintInto(painter);
    painter.end();
    RedInk ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 160 && c.green() < 110 && c.blue() < 110) {
                ++ink.count;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
        }
    }
    return ink;
}

TEST(MarkedText, DrawsOnlyTheMarkedRunsInTheMarkColour) {
    SStatic label;
    label.resize(300, 30);
    ASSERT_TRUE(label.SetAttribute(QStringLiteral("colorText"), QStringLiteral("#000000")));
    ASSERT_TRUE(label.SetAttribute(QStringLiteral("colorMark"), QStringLiteral("#ff0000")));
    ASSERT_TRUE(label.SetAttribute(QStringLiteral("dotted"), QStringLiteral("middle")));
    const QString text = QStringLiteral("aaaaaaaaMMMMMMMMaaaaaaaa");
    label.SetWindowText(text);
    EXPECT_EQ(RedOf(label).count, 0);

    label.SetMarkedText(text, {{8, 16}});
    const RedInk middle = RedOf(label);
    ASSERT_GT(middle.count, 20);
    const QFontMetrics metrics(label.font());
    label.SetMarkedText(text, {{0, 8}});
    const RedInk head = RedOf(label);
    ASSERT_GT(head.count, 20);
    EXPECT_LT(head.right, middle.left) << "the marked run is drawn where its characters are";

    // A plain text set afterwards has no marks left over.
    label.SetWindowText(QStringLiteral("plain"));
    EXPECT_TRUE(label.MarkedSpans().empty());
    EXPECT_EQ(RedOf(label).count, 0);

    // Cut in the middle, a change out of view colours the ellipsis only.
    label.resize(80, 30);
    const QString longText =
        QString(40, QLatin1Char('a')) + QStringLiteral("Z") + QString(40, QLatin1Char('a'));
    label.SetMarkedText(longText, {{40, 41}});
    ASSERT_NE(label.ShownText(), longText);
    const RedInk cut = RedOf(label);
    EXPECT_GT(cut.count, 0);
    EXPECT_LT(cut.right - cut.left, metrics.horizontalAdvance(QStringLiteral("aaaa")));
}

// The box of every pixel of the label that is not background.
QRect InkBox(SStatic& label) {
    QImage image(label.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    label.PaintInto(painter);
    painter.end();
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

TEST(MarkedText, AMarkedTextStandsWhereThePlainTextStands) {
    // A row whose new name is marked lines up with the rows around it, in every alignment.
    for (const char* align : {"left", "center", "right"}) {
        SStatic label;
        label.resize(200, 40);
        ASSERT_TRUE(label.SetAttribute(QStringLiteral("align"), QString::fromLatin1(align)));
        ASSERT_TRUE(label.SetAttribute(QStringLiteral("colorText"), QStringLiteral("#000000")));
        ASSERT_TRUE(label.SetAttribute(QStringLiteral("colorMark"), QStringLiteral("#000000")));
        const QString text = QStringLiteral("旅行_001.jpg");
        label.SetWindowText(text);
        const QRect plain = InkBox(label);
        label.SetMarkedText(text, {{0, 2}});
        const QRect marked = InkBox(label);
        ASSERT_FALSE(plain.isEmpty());
        EXPECT_LE(std::abs(marked.left() - plain.left()), 1) << align;
        EXPECT_LE(std::abs(marked.right() - plain.right()), 1) << align;
        EXPECT_LE(std::abs(marked.top() - plain.top()), 1) << align;
        EXPECT_LE(std::abs(marked.bottom() - plain.bottom()), 1) << align;
    }
}

}  // namespace
}  // namespace kit
