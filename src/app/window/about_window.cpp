/*
 * Shows the About window modally; a click on its close button unloads it, and any other button is
 * ignored.
 */
#include "app/window/about_window.h"

#include "app/toolkit/toolkit.h"
#include "app/window/window_layouts.h"

namespace zorvika {

void ShowAboutWindow() {
  WindowEvents events;
  events.clicked = [](ToolkitWindow& window, const Text& button) {
    if (button == kCloseButton) UnloadWindow(window);
  };
  LoadModalWindow(AboutWindowLayout(), std::move(events));
}

}  // namespace zorvika
