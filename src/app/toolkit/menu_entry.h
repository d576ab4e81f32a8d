// One entry of a pop-up menu the toolkit shows for its owner (ChooseFromMenu):
// what the owner calls it, its caption and whether it can be chosen.
#pragma once

#include "core/text.h"

namespace zorvika {

struct MenuEntry {
  int id = 0;          // given back when the entry is chosen
  Text caption;        // code page 936
  bool enabled = true;

  friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
};

}  // namespace zorvika
