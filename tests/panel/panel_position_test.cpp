// Where the panel opens: beside the pointer, flipped away from the edges of the visible
// frame, on the screen under the pointer.
#include "panel_fixture.h"

namespace ravelstash {
namespace {

class PanelPositionTest : public PanelFixture {
 protected:
  // The panel's origin after showing it with the pointer at `pointer`; absent when the panel
  // was not moved.
  std::optional<Point> originFor(Point pointer, double height = 200) {
    screens_.pointer = pointer;
    window().contentHeight = height;
    // An origin that no case expects, so a panel left unmoved is easy to tell.
    window().frameRect = {-1, -1, 380, height};
    window().calls.clear();
    panel_->show();
    // Hides the panel again, so that the next call opens it anew and places it for the new
    // pointer.
    panel_->toggle();
    if (std::find(window().calls.begin(), window().calls.end(), "setFrameOrigin") ==
        window().calls.end()) {
      return std::nullopt;
    }
    return Point{window().frameRect.x, window().frameRect.y};
  }
};

// The right edge is 10 + 100 = 110 and the top 20 + 50 = 70, both outside, so a point on the
// border of two adjoining screens belongs to one of them. An empty rectangle does not contain even
// its own corner.
TEST(Rect, LeftAndBottomEdgesAreInsideRightAndTopOutside) {
  const Rect r{10, 20, 100, 50};
  EXPECT_TRUE(r.contains({10, 20}));
  EXPECT_TRUE(r.contains({109.999, 69.999}));
  EXPECT_FALSE(r.contains({110, 40}));
  EXPECT_FALSE(r.contains({50, 70}));
  EXPECT_FALSE(r.contains({9.999, 40}));
  EXPECT_FALSE(r.contains({50, 19.999}));
  EXPECT_FALSE((Rect{5, 5, 0, 0}).contains({5, 5}));
}

TEST_F(PanelPositionTest, BesideThePointerFlippedAwayFromTheEdges) {
  // The visible frame runs from (0, 40) to (1920, 1050); the panel is 380 wide.
  struct Case {
    const char* name;
    Point pointer;
    double height;
    Point expected;
  };
  // The gap to the pointer is 8 and y grows upwards: 500 + 8 = 508 and 500 - 8 - 200 = 292. From x
  // 1700 the right side would end at 2088, past 1920, so the panel flips to 1700 - 8 - 380 = 1312.
  // When it is too tall for the frame, the bottom edge wins over the top.
  const std::vector<Case> cases = {
      {"right of and below the pointer", {500, 500}, 200, {508, 292}},
      {"near the right edge: left of the pointer", {1700, 500}, 200, {1312, 292}},
      {"just fits at the right edge", {1532, 500}, 200, {1540, 292}},
      {"one point short of fitting", {1533, 500}, 200, {1145, 292}},
      {"near the bottom: above the pointer", {500, 200}, 200, {508, 208}},
      {"just fits above the bottom", {500, 248}, 200, {508, 40}},
      {"near the bottom-right corner: left and above", {1900, 60}, 200, {1512, 68}},
      {"in the top bar: clamped below it", {500, 1070}, 200, {508, 850}},
      {"in the dock at the left: clamped above it", {0, 10}, 200, {8, 40}},
      {"taller than the visible frame: at its bottom", {500, 500}, 1200, {508, 40}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(originFor(c.pointer, c.height), c.expected);
  }
}

TEST_F(PanelPositionTest, OnTheScreenUnderThePointerElseTheMainScreenElseNowhere) {
  const Screen second{{1920, 0, 1280, 1024}, {1920, 0, 1280, 1000}};
  screens_.all = {kScreen, second};
  struct Case {
    const char* name;
    Point pointer;
    Point expected;
  };
  // The last pointer lies above the second screen's top of 1024. On the main screen even the
  // flipped x of 2500 - 388 = 2112 is too far right, so it is clamped to 1920 - 380 = 1540, and y
  // to 1050 - 200 = 850.
  const std::vector<Case> cases = {
      {"on the second screen", {2500, 500}, {2508, 292}},
      {"near the second screen's right edge", {3150, 500}, {2762, 292}},
      {"on the border: the screen to the right", {1920, 500}, {1928, 292}},
      {"near the second screen's top", {2500, 1020}, {2508, 800}},
      {"off every screen: the main screen", {2500, 1100}, {1540, 850}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(originFor(c.pointer), c.expected);
  }

  // Both must go, because the main screen is the fallback when the pointer is on none.
  screens_.all.clear();
  screens_.main.reset();
  EXPECT_EQ(originFor({500, 500}), std::nullopt) << "no screen: the panel stays where it was";
  EXPECT_EQ(window().frameRect, (Rect{-1, -1, 380, 200}));
}

}  // namespace
}  // namespace ravelstash
