// Where a window opens: inside a screen, at the size it had, never cut off at the top.
#include <gtest/gtest.h>

#include "kit/host/screen_fit.h"
#include "tests/kit/kit_fixture.h"

namespace kit {
namespace {

// These are available screen areas, already reduced by the bars that the comments next to them
// name.
TEST(ScreenFit, PlacesInsideTheRightScreen) {
    const QRect left(0, 0, 1920, 1040);      // a panel takes the bottom 40 px
    const QRect right(1920, 24, 1366, 744);  // a bar takes the top 24 px
    const QRect small(0, 0, 1024, 560);
    const QRect tiny(0, 0, 800, 500);
    const QSize layout(1020, 672);
    const QSize minimum(820, 540);
    struct Case {
        const char* what;
        QList<QRect> screens;
        QPoint pointer;
        QRect remembered;
        QRect expected;
    };
    // Worked numbers: under the pointer on the right screen, x = 1920 + (1366 - 1020) / 2 = 2093
    // and y = 24 + (744 - 672) / 2 = 60. With no screen under the pointer, the left screen gives
    // (1920 - 1020) / 2 = 450 and (1040 - 672) / 2 = 184. The small screen cuts the height to 560
    // and centres x at 2. The tiny screen keeps the 820x540 minimum at the origin, so the top
    // stays visible. A right-edge overrun moves back to 1920 + 1366 - 1020.
    const Case cases[] = {
        {"centred on the screen under the pointer",
         {left, right},
         {2000, 100},
         {},
         QRect(1920 + 173, 24 + 36, 1020, 672)},
        {"first screen when the pointer is on none",
         {left, right},
         {-50, -50},
         {},
         QRect(450, 184, 1020, 672)},
        {"shrunk to a small screen", {small}, {10, 10}, {}, QRect(2, 0, 1020, 560)},
        {"never below the minimum, caption on screen", {tiny}, {10, 10}, {}, QRect(0, 0, 820, 540)},
        {"remembered place kept",
         {left, right},
         {2000, 100},
         QRect(100, 200, 900, 600),
         QRect(100, 200, 900, 600)},
        {"remembered above the screen comes down below the bar",
         {left, right},
         {0, 0},
         QRect(2000, -36, 1020, 672),
         QRect(2000, 24, 1020, 672)},
        {"remembered past the right edge moves back",
         {left, right},
         {0, 0},
         QRect(2900, 50, 1020, 672),
         QRect(1920 + 346, 50, 1020, 672)},
        {"remembered larger than its screen shrinks to it",
         {left, right},
         {0, 0},
         QRect(1900, 30, 1400, 900),
         QRect(1920, 24, 1366, 744)},
        {"remembered on a screen that is gone: the pointer's screen",
         {left},
         {5, 5},
         QRect(3000, 100, 1020, 672),
         QRect(450, 184, 1020, 672)},
        {"no screens at all", {}, {0, 0}, {}, QRect(0, 0, 1020, 672)},
    };
    // The same layout size and minimum are used for every case; only the screens, the pointer and
    // the remembered place vary.
    for (const Case& c : cases) {
        SPlacementRequest request;
        request.screens = c.screens;
        request.pointer = c.pointer;
        request.size = layout;
        request.minimum = minimum;
        request.remembered = c.remembered;
        EXPECT_EQ(PlaceOnScreen(request), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace kit
