// ConnectRowEvents, ChooseFromMenu and CopyToClipboard on Qt.
#include "app/toolkit/qt/row_events_qt.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QShortcut>
#include <utility>

#include "app/toolkit/qt/qt_text.h"
#include "app/toolkit/qt/toolkit_qt.h"
#include "app/toolkit/toolkit.h"

namespace zorvika {
namespace {

// The window's property that holds where its next pop-up menu goes (global).
constexpr char kMenuPoint[] = "zorvikaMenuPoint";

// Selects `row` of `table`, keeps `globalPoint` on `window` and asks for the
// row's menu.
void AskForMenu(QTableWidget* table, QWidget* window, int row, QPoint globalPoint,
                const std::function<void(int)>& menu) {
  if (row < 0 || row >= table->rowCount()) return;
  table->setCurrentCell(row, table->currentColumn() < 0 ? 0 : table->currentColumn());
  table->selectRow(row);
  window->setProperty(kMenuPoint, globalPoint);
  if (menu) menu(row);
}

// Where the keyboard's menu of the current row goes: at the row's left end,
// just below its middle.
QPoint CurrentRowPoint(QTableWidget* table) {
  const QRect rect = table->visualRect(table->currentIndex());
  return table->viewport()->mapToGlobal(QPoint(rect.left() + 8, rect.center().y()));
}

}  // namespace

void ConnectRowEvents(QTableWidget* table, QWidget* window, std::function<void(int row)> activated,
                      std::function<void(int row)> menu) {
  // Double click (with the platform's single-click setting off) and Enter.
  QObject::connect(table, &QAbstractItemView::activated, window, [activated](const QModelIndex& index) {
    if (activated && index.isValid()) activated(index.row());
  });
  table->setContextMenuPolicy(Qt::CustomContextMenu);
  // The position is the viewport's; a request from the menu key comes at the
  // current row.
  QObject::connect(table, &QWidget::customContextMenuRequested, window, [table, window, menu](const QPoint& point) {
    const int row = table->rowAt(point.y());
    AskForMenu(table, window, row, table->viewport()->mapToGlobal(point), menu);
  });
  auto* shiftF10 = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), table);
  shiftF10->setContext(Qt::WidgetShortcut);
  QObject::connect(shiftF10, &QShortcut::activated, window, [table, window, menu] {
    AskForMenu(table, window, table->currentRow(), CurrentRowPoint(table), menu);
  });
}

std::optional<int> ChooseFromMenu(ToolkitWindow& window, const std::vector<MenuEntry>& entries) {
  QWidget* widget = WidgetOf(window);
  QMenu menu(widget);
  for (const MenuEntry& entry : entries) {
    QAction* action = menu.addAction(ToQString(entry.caption));
    action->setEnabled(entry.enabled);
    action->setData(entry.id);
  }
  const QVariant point = widget->property(kMenuPoint);
  QAction* chosen = menu.exec(point.isValid() ? point.toPoint() : QCursor::pos());
  if (chosen == nullptr) return std::nullopt;
  return chosen->data().toInt();
}

bool CopyToClipboard(const Text& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return false;
  clipboard->setText(ToQString(text));
  return clipboard->text() == ToQString(text);
}

}  // namespace zorvika
