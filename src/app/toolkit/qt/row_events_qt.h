// The rows of a Qt list as the user acts on them: activation (double click,
// Enter) and the request for a row's pop-up menu (right click, the menu key,
// Shift+F10), with the menu shown where it was asked for.
#pragma once

#include <QTableWidget>
#include <functional>

namespace zorvika {

// Connects `table`'s row events: `activated(row)` for a double click or
// Enter on a row; `menu(row)` for a request of a row's pop-up menu, once the
// row is selected and the place the menu belongs (the pointer, or the row for
// the keyboard) is kept on `window` for ChooseFromMenu.
void ConnectRowEvents(QTableWidget* table, QWidget* window, std::function<void(int row)> activated,
                      std::function<void(int row)> menu);

}  // namespace zorvika
