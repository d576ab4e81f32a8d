// The rule that decides whether a remembered window place is still on a screen.
#include "app/toolkit/window_place.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorvika {
namespace {

struct PlaceCase {
  std::string what;
  ScreenRect client;
  bool onScreen;
};

TEST(WindowPlaceTest, APlaceIsUsedOnlyWhereItsTopAndEnoughOfItLieOnAScreen) {
  // Two screens side by side, the right one lower and smaller.
  const std::vector<ScreenRect> screens = {{0, 0, 1920, 1040}, {1920, 200, 1280, 984}};
  const std::vector<PlaceCase> cases = {
      {"inside the first screen", {100, 100, 632, 312}, true},
      {"on the second screen", {2200, 300, 632, 312}, true},
      {"across both screens", {1700, 300, 632, 312}, true},
      {"mostly off the left edge, 64 pixels left", {-568, 100, 632, 312}, true},
      {"off the left edge but 63 pixels", {-569, 100, 632, 312}, false},
      {"above the top: the title bar cannot be taken", {100, -20, 632, 312}, false},
      {"below the bottom but 31 pixels", {100, 1009, 632, 312}, false},
      {"where a third screen was", {3400, 100, 632, 312}, false},
      {"right of the first, above the lower second screen", {2000, 50, 632, 312}, false},
      {"far away", {-1000000, -1000000, 632, 312}, false},
  };
  for (const PlaceCase& example : cases) {
    EXPECT_EQ(PlaceIsOnScreen(example.client, screens), example.onScreen) << example.what;
  }
  EXPECT_FALSE(PlaceIsOnScreen({100, 100, 632, 312}, {})) << "no screen at all";
}

}  // namespace
}  // namespace zorvika
