/*
 * Checks the defaults of a fresh view model, and that onWillChange reports writes to selectedIndex
 * and canAutoPaste but not to lastHoverLocation.
 */
#include "panel/panel_view_model.h"

#include <gtest/gtest.h>

namespace ravelstash {
namespace {

TEST(PanelViewModel, StartsWithNothingSelectedAutoPasteAndNoHover) {
  PanelViewModel model;
  EXPECT_EQ(model.selectedIndex.get(), std::nullopt);
  EXPECT_TRUE(model.canAutoPaste.get());
  EXPECT_EQ(model.lastHoverLocation, std::nullopt);
}

TEST(PanelViewModel, EveryAssignmentOfAPublishedFieldIsAnnouncedTheHoverNever) {
  PanelViewModel model;
  int changes = 0;
  const Cancellable subscription = model.onWillChange([&] { ++changes; });
  model.lastHoverLocation = Point{3, 4};
  EXPECT_EQ(changes, 0);
  // Three writes give three calls, though the second 2 and the true, already the default, change
  // nothing.
  model.selectedIndex = 2;
  model.selectedIndex = 2;
  model.canAutoPaste = true;
  EXPECT_EQ(changes, 3) << "equal values are announced too";
}

}  // namespace
}  // namespace ravelstash
