// The layout rules as plain data: no widget is involved.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "kit/layout/layout_engine.h"
#include "kit/layout/layout_parse.h"

namespace kit::layout {

// These sit in the namespace of Rect and Size so GoogleTest finds them by argument-dependent
// lookup and prints failed comparisons as braced numbers.
void PrintTo(const Rect& r, std::ostream* os) {
    *os << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}";
}
void PrintTo(const Size& s, std::ostream* os) {
    *os << "{" << s.w << ", " << s.h << "}";
}

namespace {

// An empty position is not parsed, so the child keeps its default, which NoPosAtOrigin places at
// the content origin; text that fails to parse is reported as a non-fatal failure naming it.
ChildBox Child(const std::string& pos, const std::string& size = "-1,-1", Size natural = {}) {
    ChildBox c;
    if (!pos.empty()) {
        EXPECT_TRUE(ParsePos(pos, c.params.pos)) << pos;
    }
    EXPECT_TRUE(ParseSize(size, c.params.size)) << size;
    c.natural = natural;
    return c;
}

struct PosCase {
    const char* name;
    const char* pos;
    const char* size;
    Size natural;
    Rect expected;
};

// Parent content box 100,50 400 x 300 throughout.
const Rect kContent{100, 50, 400, 300};

class AbsolutePos : public testing::TestWithParam<PosCase> {};

TEST_P(AbsolutePos, PlacesChild) {
    const PosCase& c = GetParam();
    std::vector<ChildBox> children{Child(c.pos, c.size, c.natural)};
    Arrange(BoxKind::Absolute, kContent, children);
    EXPECT_EQ(children[0].rect, c.expected);
}

// A leading minus counts from the far edge: -40,-30 with a 40 x 30 size ends at 500,350, so it
// starts at 460,320. A bar counts from the centre, 300,200 here, so |-46,|-8 gives 254,192.
// Crossed edges, left 400 and right 200, clamp the width to 0.
INSTANTIATE_TEST_SUITE_P(
    Forms, AbsolutePos,
    testing::Values(PosCase{"PlainFromLeftTop", "10,20", "30,40", {}, {110, 70, 30, 40}},
                    PosCase{"MinusFromRightBottom", "-40,-30", "40,30", {}, {460, 320, 40, 30}},
                    PosCase{"MinusZeroIsTheEdge", "0,0,-0,-0", "-1,-1", {}, {100, 50, 400, 300}},
                    PosCase{"FourEdges", "10,5,-10,-5", "1,1", {}, {110, 55, 380, 290}},
                    PosCase{"CentreOffsets", "|-46,|-8", "16,16", {}, {254, 192, 16, 16}},
                    PosCase{"CentreEdges", "|-27,|-10,-0,|10", "1,1", {}, {273, 190, 227, 20}},
                    PosCase{"NaturalSize", "5,5", "-1,-1", {77, 22}, {105, 55, 77, 22}},
                    PosCase{"FillToFarEdge", "0,0", "-2,-2", {}, {100, 50, 400, 300}},
                    PosCase{"FillFromOffset", "50,100", "-2,-2", {}, {150, 150, 350, 200}},
                    PosCase{"NoPosAtOrigin", "", "20,10", {}, {100, 50, 20, 10}},
                    PosCase{"CrossedEdgesGiveEmpty", "300,0,100,10", "1,1", {}, {400, 50, 0, 10}}),
    [](const testing::TestParamInfo<PosCase>& info) { return std::string(info.param.name); });

TEST(AbsoluteLayout, BracketFollowsPreviousSibling) {
    std::vector<ChildBox> children{Child("10,14", "80,32"), Child("[40,14", "80,32"),
                                   Child("0,[0,-0,[40"), Child("0,[0,-0,-0")};
    Arrange(BoxKind::Absolute, kContent, children);
    // [40 is 40 past the first child's right edge, 110 + 80 = 190, giving x 230; the top 14 is
    // plain, 50 + 14.
    EXPECT_EQ(children[1].rect, (Rect{230, 64, 80, 32}));
    // [0 for the top and [40 for the bottom: right below the previous sibling, 40 high.
    EXPECT_EQ(children[2].rect, (Rect{100, 96, 400, 40}));
    // Top [0 is the previous bottom, 136, and bottom -0 is the content bottom 350, leaving 214.
    EXPECT_EQ(children[3].rect, (Rect{100, 136, 400, 214}));
}

TEST(AbsoluteLayout, BracketWithoutPreviousCountsFromContentStart) {
    std::vector<ChildBox> children{Child("0,[0,-1,[40")};
    Arrange(BoxKind::Absolute, kContent, children);
    // With no previous sibling, [0 and [40 count from the content top, 50 to 90; -1 puts the right
    // edge at 499, so the width is 399.
    EXPECT_EQ(children[0].rect, (Rect{100, 50, 399, 40}));
}

TEST(AbsoluteLayout, HiddenWithoutSpaceIsSkippedByBracket) {
    std::vector<ChildBox> children{Child("0,0", "10,10"), Child("0,[0", "10,30"),
                                   Child("0,[5", "10,10")};
    children[1].takesSpace = false;
    Arrange(BoxKind::Absolute, kContent, children);
    // The child that takes no space gets zero width, and [5 counts from child 0's bottom, 60, not
    // child 1's, giving 65.
    EXPECT_EQ(children[1].rect.w, 0);
    EXPECT_EQ(children[2].rect.y, 50 + 10 + 5);
}

TEST(BoxLayout, WeightsShareTheRemainingWidth) {
    // The list header: four weighted cells, a fixed cell and separators.
    std::vector<ChildBox> children;
    const int widths[] = {160, 160, 195, 115};
    const char* weights[] = {"1.6", "1.6", "1.95", "1.15"};
    for (int i = 0; i < 4; ++i) {
        children.push_back(Child("", std::to_string(widths[i]) + ",-2"));
        ASSERT_TRUE(ParseWeight(weights[i], children.back().params.weight));
        children.push_back(Child("", "1,20"));
        children.back().params.extend.t = 10;
    }
    children.push_back(Child("", "60,-2"));
    // 694 px of fixed width in 1324 px: 630 px shared in proportion 1.6 : 1.6 : 1.95 : 1.15.
    Arrange(BoxKind::HBox, Rect{0, 0, 1324, 40}, children);
    // Each given width counts as fixed and the weight share is added to it: 630 px over weights
    // totalling 6.3 is 100 px a unit, so 160 + 160 = 320, 195 + 195 = 390 and 115 + 115 = 230.
    // Separators sit at y 10 from their top extend.
    EXPECT_EQ(children[0].rect, (Rect{0, 0, 320, 40}));
    EXPECT_EQ(children[1].rect, (Rect{320, 10, 1, 20}));
    EXPECT_EQ(children[2].rect.w, 320);
    EXPECT_EQ(children[4].rect.w, 390);
    EXPECT_EQ(children[6].rect.w, 230);
    EXPECT_EQ(children[8].rect, (Rect{1264, 0, 60, 40}));
}

TEST(BoxLayout, WeightsRoundToTheExactTotal) {
    std::vector<ChildBox> children{Child("", "0,10"), Child("", "0,10"), Child("", "0,10")};
    for (ChildBox& c : children) {
        c.params.weight = 1;
    }
    Arrange(BoxKind::HBox, Rect{0, 0, 100, 10}, children);
    // 100 does not divide by 3, yet the rounded widths must add up exactly and the last child must
    // end on the right edge.
    EXPECT_EQ(children[0].rect.w + children[1].rect.w + children[2].rect.w, 100);
    EXPECT_EQ(children[2].rect.right(), 100);
}

TEST(BoxLayout, VerticalSpacersCentreAFixedChild) {
    // The start page: spacer (weight 1), 480 x 320 frame centred, spacer (weight 1).
    std::vector<ChildBox> children{Child("", "-2,0"), Child("", "480,320"), Child("", "-2,0")};
    children[0].params.weight = 1;
    children[2].params.weight = 1;
    children[1].params.gravity = Gravity::Centre;
    Arrange(BoxKind::VBox, Rect{0, 0, 700, 490}, children);
    // The fill-wide, zero-high weighted spacers split the spare height, 490 - 320 = 170, so 85
    // each; centre gravity sets x to (700 - 480) / 2 = 110. At 1000 x 600 the same gives 140 and
    // 260.
    EXPECT_EQ(children[1].rect, (Rect{110, 85, 480, 320}));
    Arrange(BoxKind::VBox, Rect{0, 0, 1000, 600}, children);
    EXPECT_EQ(children[1].rect, (Rect{260, 140, 480, 320}));
}

TEST(BoxLayout, ExtendsAndNaturalSizes) {
    std::vector<ChildBox> children{Child("", "-1,-2", {56, 19}), Child("", "210,20")};
    children[0].params.extend.l = 10;
    children[1].params.extend.l = 7;
    Arrange(BoxKind::HBox, Rect{0, 0, 300, 20}, children);
    // Extend l is a gap before the child: child 0 takes its natural width 56 and fills the height
    // at x 10; child 1 starts at 10 + 56 + 7 = 73.
    EXPECT_EQ(children[0].rect, (Rect{10, 0, 56, 20}));
    EXPECT_EQ(children[1].rect, (Rect{73, 0, 210, 20}));
}

TEST(BoxLayout, HiddenWithoutSpaceTakesNone) {
    std::vector<ChildBox> children{Child("", "-2,20"), Child("", "-2,60"), Child("", "-2,20")};
    children[2].params.extend.t = 20;
    children[1].takesSpace = false;
    Arrange(BoxKind::VBox, Rect{0, 0, 300, 490}, children);
    // Child 1 adds nothing, so the y is 20 from child 0 plus the top extend of 20.
    EXPECT_EQ(children[2].rect.y, 40);
}

TEST(BoxLayout, GravityAcrossTheBox) {
    std::vector<ChildBox> children{Child("", "10,10"), Child("", "10,10"), Child("", "10,10")};
    children[1].params.gravity = Gravity::Centre;
    children[2].params.gravity = Gravity::End;
    Arrange(BoxKind::HBox, Rect{0, 0, 100, 50}, children);
    EXPECT_EQ(children[0].rect.y, 0);
    // In a 50 px height, centre gives (50 - 10) / 2 = 20 and end gives 40.
    EXPECT_EQ(children[1].rect.y, 20);
    EXPECT_EQ(children[2].rect.y, 40);
}

TEST(BoxLayout, WrappedTextAsksHeightForItsWidth) {
    std::vector<ChildBox> children{Child("", "-2,-1")};
    children[0].heightForWidth = [](int w) { return w < 200 ? 40 : 20; };
    Arrange(BoxKind::VBox, Rect{0, 0, 150, 300}, children);
    // The height is asked for the width the child gets: filling 150 px is under 200, so 40.
    EXPECT_EQ(children[0].rect, (Rect{0, 0, 150, 40}));
}

TEST(NaturalSize, BoxesAddUpAndAbsoluteTakesTheExtent) {
    std::vector<ChildBox> row{Child("", "-1,-1", {160, 120}), Child("", "90,115")};
    row[1].params.extend.l = 35;
    // Along the row the widths and the extend add, 160 + 35 + 90 = 285, and the height is the
    // taller child's 120; margins of 5 add 10 each way.
    EXPECT_EQ(NaturalSize(BoxKind::HBox, Margins{}, row), (Size{285, 120}));
    EXPECT_EQ(NaturalSize(BoxKind::HBox, Margins{5, 5, 5, 5}, row), (Size{295, 130}));
    // A child anchored to the right edge asks for no width, but its height counts.
    std::vector<ChildBox> free{Child("10,10", "20,20"), Child("-5,0", "50,50")};
    // The first child reaches 30 both ways; the right-anchored one adds only its height, 0 + 50.
    EXPECT_EQ(NaturalSize(BoxKind::Absolute, Margins{}, free), (Size{30, 50}));
}

TEST(Deflate, PaddingMayBeNegative) {
    // A negative right padding widens the box to 102; a left padding wider than the box moves x to
    // 20 and clamps the width to 0.
    EXPECT_EQ(Deflate(Rect{0, 0, 100, 40}, Margins{0, 0, -2, 0}), (Rect{0, 0, 102, 40}));
    EXPECT_EQ(Deflate(Rect{0, 0, 10, 10}, Margins{20, 0, 0, 0}), (Rect{20, 0, 0, 10}));
}

struct ParseCase {
    const char* text;
    bool ok;
};

TEST(ParsePos, AcceptsTheFormsAndRejectsTheRest) {
    // Rejected are three or one values, letters, an empty field, a doubled sign, a fraction and
    // the empty string; a bracket may take a negative offset.
    const ParseCase cases[] = {{"0,0", true},     {"-0,-0", true},  {"[5,|-3", true},
                               {"1,2,3,4", true}, {"[-5,0", true},  {"1,2,3", false},
                               {"1", false},      {"a,b", false},   {"1,,2", false},
                               {"--1,0", false},  {"1.5,0", false}, {"", false}};
    for (const ParseCase& c : cases) {
        PosSpec parsed;
        EXPECT_EQ(ParsePos(c.text, parsed), c.ok) << c.text;
    }
    PosSpec parsed;
    ASSERT_TRUE(ParsePos("-0,[40,|-7,12", parsed));
    // The prefix picks the kind, minus End, bracket Prev, bar Centre and none Start, so -0 is the
    // far edge and not the same as 0.
    EXPECT_EQ(parsed.coord[0], (PosCoord{PosKind::End, 0}));
    EXPECT_EQ(parsed.coord[1], (PosCoord{PosKind::Prev, 40}));
    EXPECT_EQ(parsed.coord[2], (PosCoord{PosKind::Centre, -7}));
    EXPECT_EQ(parsed.coord[3], (PosCoord{PosKind::Start, 12}));
}

TEST(ParseValues, SizesMarginsKindsAndWeights) {
    SizeSpec size;
    EXPECT_TRUE(ParseSize("-2,-1", size));
    // -2 means fill and -1 means content size; -3 and a single value are rejected.
    EXPECT_EQ(size, (SizeSpec{kSizeFill, kSizeContent}));
    EXPECT_FALSE(ParseSize("-3,0", size));
    EXPECT_FALSE(ParseSize("10", size));
    Margins m;
    EXPECT_TRUE(ParseMargins("20", m));
    // One margin value covers all four sides; four are taken in order, and two are rejected.
    EXPECT_EQ(m, (Margins{20, 20, 20, 20}));
    EXPECT_TRUE(ParseMargins("0,0,-2,0", m));
    EXPECT_EQ(m, (Margins{0, 0, -2, 0}));
    EXPECT_FALSE(ParseMargins("1,1", m));
    BoxKind kind;
    EXPECT_TRUE(ParseBoxKind("vbox", kind));
    EXPECT_EQ(kind, BoxKind::VBox);
    // An unknown kind such as grid fails, and so does a negative weight.
    EXPECT_FALSE(ParseBoxKind("grid", kind));
    double weight = 0;
    EXPECT_TRUE(ParseWeight("1.95", weight));
    EXPECT_DOUBLE_EQ(weight, 1.95);
    EXPECT_FALSE(ParseWeight("-1", weight));
}

}  // namespace
}  // namespace kit::layout
