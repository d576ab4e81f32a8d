/*
 * A place passes on the first listed screen that holds its top edge and enough of its area.
 */
#include "app/toolkit/window_place.h"

#include <algorithm>

namespace zorvika {

bool PlaceIsOnScreen(const ScreenRect& client, const std::vector<ScreenRect>& screens) {
  for (const ScreenRect& screen : screens) {
    const bool topInside = client.top >= screen.top && client.top < screen.top + screen.height;
    // The overlap is the lesser right edge minus the greater left edge, negative when they miss:
    // left 2500 on a 1920-wide screen gives 1920 - 2500 = -580.
    const int sharedWidth =
        std::min(client.left + client.width, screen.left + screen.width) - std::max(client.left, screen.left);
    const int sharedHeight =
        std::min(client.top + client.height, screen.top + screen.height) - std::max(client.top, screen.top);
    if (topInside && sharedWidth >= kLeastVisibleWidth && sharedHeight >= kLeastVisibleHeight) return true;
  }
  return false;
}

}  // namespace zorvika
