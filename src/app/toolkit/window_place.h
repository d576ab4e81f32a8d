// Where a window opens: the rule that decides whether a remembered place can
// still be used on the screens there are now, the same on every toolkit.
#pragma once

#include <vector>

namespace zorvika {

// A rectangle on the screen, in pixels.
struct ScreenRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// The top-left corner of a window's client area on the screen.
struct WindowPlace {
  int left = 0;
  int top = 0;
  friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

// Whether a window whose client area would be `client` can be seen and taken
// by its title bar on one of `screens` (their areas without task bars): its
// top edge lies inside one screen's height, and at least kLeastVisibleWidth by
// kLeastVisibleHeight pixels of it lie on that screen. A place left behind by
// a screen that is gone, or moved almost off the edge, fails.
// PlaceIsOnScreen({100, 100, 632, 312}, {{0, 0, 1920, 1040}}) == true;
// PlaceIsOnScreen({2500, 100, 632, 312}, {{0, 0, 1920, 1040}}) == false.
inline constexpr int kLeastVisibleWidth = 64;
inline constexpr int kLeastVisibleHeight = 32;
bool PlaceIsOnScreen(const ScreenRect& client, const std::vector<ScreenRect>& screens);

}  // namespace zorvika
