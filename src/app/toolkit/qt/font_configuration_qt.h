// Reading fontconfig's configuration and font caches ahead of Qt's first use
// of a font, on a thread of its own while the toolkit connects to the display:
// the first text the window measures then finds fontconfig ready.
#pragma once

#include <thread>

namespace zorvika {

// Starts a thread that loads fontconfig's configuration and its cached font
// lists (FcInit), the work Qt's font database otherwise does on the window
// thread the first time a font is used; join it before any font is used, so
// that the two never load it side by side.
// Example: std::jthread fonts = LoadFontConfigurationAhead(); QApplication app(argc, argv); fonts.join();
std::jthread LoadFontConfigurationAhead();

}  // namespace zorvika
