// The names of the main window's controls that the job behind its download
// button fills and reads, and the columns of its result list.
#pragma once

#include "core/text.h"

namespace zorvika {

// Control names of the main window, in code page 936.
inline const Text kResultList("\xB3\xAC\xBC\xB6\xC1\xD0\xB1\xED\xBF\xF2" "1");  // 超级列表框1
inline const Text kFirstPageBox("\xB1\xE0\xBC\xAD\xBF\xF2" "1");                 // 编辑框1
inline const Text kLastPageBox("\xB1\xE0\xBC\xAD\xBF\xF2" "2");                  // 编辑框2
inline const Text kLogBox("\xB1\xE0\xBC\xAD\xBF\xF2" "4");                       // 编辑框4
inline const Text kStartButton("\xB0\xB4\xC5\xA5" "3");                          // 按钮3

// Columns of the result list: the entry's number, its decoded title, its video
// address and the download status.
constexpr int kSequenceColumn = 0;
constexpr int kTitleColumn = 1;
constexpr int kAddressColumn = 2;
constexpr int kStatusColumn = 3;
constexpr int kColumnCount = 4;

}  // namespace zorvika
