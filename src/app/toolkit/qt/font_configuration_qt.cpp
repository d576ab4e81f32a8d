#include "app/toolkit/qt/font_configuration_qt.h"

#include <fontconfig/fontconfig.h>

namespace zorvika {

std::jthread LoadFontConfigurationAhead() {
  // A failure here is left to Qt, which calls FcInit again and reports it.
  return std::jthread([] { (void)FcInit(); });
}

}  // namespace zorvika
