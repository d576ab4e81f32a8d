// The toolkit probe on the Qt backend: the widgets' own state, grabbed
// pixels, and key events sent as the platform sends them.
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <optional>

#include "app/toolkit/qt/qt_text.h"
#include "app/toolkit/qt/toolkit_qt.h"
#include "app/toolkit/app_test_support.h"
#include "app/toolkit/toolkit_probe.h"

namespace zorvika::testing {

namespace {

// Looks only at direct children of the window, by object name. A null window gives null, so every
// modal helper yields its empty result when no modal is open.
QWidget* Named(QWidget* window, const Text& name) {
  return window == nullptr ? nullptr : window->findChild<QWidget*>(ToQString(name), Qt::FindDirectChildrenOnly);
}

QWidget* Named(ToolkitWindow& window, const Text& name) { return Named(WidgetOf(window), name); }

Place PlaceFrom(const QRect& rect) { return Place{rect.x(), rect.y(), rect.width(), rect.height()}; }

// toStdString gives the text as UTF-8.
std::string Utf8(const QString& text) { return text.toStdString(); }

Qt::Key QtKey(Key key) {
  switch (key) {
    case Key::kEscape: return Qt::Key_Escape;
    // Enter maps to the main keyboard's Return key, not the keypad's Enter.
    case Key::kEnter: return Qt::Key_Return;
    case Key::kTab: return Qt::Key_Tab;
    case Key::kUp: return Qt::Key_Up;
    case Key::kDown: return Qt::Key_Down;
  }
  // Reached only for a value outside the enumeration.
  return Qt::Key_unknown;
}

// The edit box of a control: itself, or the one inside a number or path box.
QLineEdit* LineEditIn(QWidget* widget) {
  if (auto* line = qobject_cast<QLineEdit*>(widget)) return line;
  // findChild searches all descendants and takes the first edit box found, which is how a number
  // or path box is read through its inner edit box.
  return widget == nullptr ? nullptr : widget->findChild<QLineEdit*>();
}

QWidget* Modal() { return QApplication::activeModalWidget(); }

}  // namespace

void EnsureToolkit() {
  // A function-local static, so the session is made once even if several tests call this.
  static ToolkitSession* session = [] {
    // Set before the session is created, because the Qt platform is chosen when the application
    // object is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because the application object keeps references to argc and argv for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "test_app";
    static char* argv[] = {name, nullptr};
    // Never deleted, so widgets made by any test always have a live application.
    return new ToolkitSession(argc, argv);  // kept for the whole program
  }();
  (void)session;
}

void HandlePendingEvents() { QCoreApplication::processEvents(); }

// For a top-level widget, geometry() is the client area without the frame, in screen coordinates.
Place ClientArea(ToolkitWindow& window) { return PlaceFrom(WidgetOf(window)->geometry()); }

Place ScreenArea() { return PlaceFrom(QGuiApplication::primaryScreen()->availableGeometry()); }

void MoveWindowTo(ToolkitWindow& window, int left, int top) {
  QWidget* widget = WidgetOf(window);
  // Moves by the client area's corner and keeps the current size, matching what ClientArea
  // reports.
  widget->setGeometry(left, top, widget->width(), widget->height());
}

Place PlaceOf(ToolkitWindow& window, const Text& control) {
  QWidget* widget = Named(window, control);
  return widget == nullptr ? Place{} : PlaceFrom(widget->geometry());
}

namespace {

Frame FrameOfWidget(QWidget* window) {
  Frame frame;
  if (window == nullptr) return frame;
  frame.minimizeBox = window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint);
  frame.maximizeBox = window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint);
  // A fixed-size window has equal minimum and maximum sizes; any difference counts as resizable.
  frame.resizable = window->minimumSize() != window->maximumSize();
  frame.icon = !window->windowIcon().isNull();
  return frame;
}

}  // namespace

Frame FrameOf(ToolkitWindow& window) { return FrameOfWidget(WidgetOf(window)); }

std::string TitleOf(ToolkitWindow& window) { return WidgetOf(window)->windowTitle().toStdString(); }

bool IsShown(ToolkitWindow& window) { return WidgetOf(window)->isVisible(); }
bool IsEnabled(ToolkitWindow& window) { return WidgetOf(window)->isEnabled(); }
bool IsControlEnabled(ToolkitWindow& window, const Text& control) {
  QWidget* widget = Named(window, control);
  return widget != nullptr && widget->isEnabled();
}

std::string ShownText(ToolkitWindow& window, const Text& control) {
  QWidget* widget = Named(window, control);
  // Order matters: the specific widget types are tried first, and the edit-box search comes last
  // because it would also find an edit box nested inside another control.
  if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) return Utf8(box->toPlainText());
  if (auto* label = qobject_cast<QLabel*>(widget)) return Utf8(label->text());
  // QAbstractButton covers check boxes as well as push buttons.
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return Utf8(button->text());
  if (QLineEdit* line = LineEditIn(widget)) return Utf8(line->text());
  return std::string();
}

std::string ShownCell(ToolkitWindow& window, const Text& list, int row, int column) {
  auto* table = qobject_cast<QTableWidget*>(Named(window, list));
  QTableWidgetItem* item = table == nullptr ? nullptr : table->item(row, column);
  // A cell with no item reads as empty text.
  return item == nullptr ? std::string() : Utf8(item->text());
}

LogView ViewOfLog(ToolkitWindow& window, const Text& box) {
  auto* edit = qobject_cast<QPlainTextEdit*>(Named(window, box));
  LogView view;
  if (edit == nullptr) return view;
  // A scroll bar whose maximum is above zero has a range to scroll through.
  view.scrollsSideways = edit->horizontalScrollBar()->maximum() > 0;
  view.scrollsDown = edit->verticalScrollBar()->maximum() > 0;
  // With no vertical range both value and maximum are 0, so a short log also counts as showing its
  // end.
  view.showsEnd = edit->verticalScrollBar()->value() == edit->verticalScrollBar()->maximum();
  const QTextLayout* layout = edit->document()->firstBlock().layout();
  // The first block's layout counts the screen rows its paragraph wraps onto; a block not yet laid
  // out gives 0.
  view.firstLineRows = layout == nullptr ? 0 : layout->lineCount();
  return view;
}

std::vector<std::uint32_t> CellPicture(ToolkitWindow& window, const Text& list, int row, int column) {
  auto* table = qobject_cast<QTableWidget*>(Named(window, list));
  if (table == nullptr) return {};
  // The selection is cleared first so its highlight does not colour the grabbed pixels; it stays
  // cleared afterwards.
  table->clearSelection();
  const QRect cell = table->visualRect(table->model()->index(row, column));
  const QImage image = table->viewport()->grab(cell).toImage();
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < image.height(); ++y) {
    // Masking with 0xFFFFFF drops the alpha byte, leaving 0xRRGGBB.
    for (int x = 0; x < image.width(); ++x) pixels.push_back(image.pixel(x, y) & 0xFFFFFF);
  }
  return pixels;
}

void PressKey(ToolkitWindow& window, const Text& control, Key key, bool repeat) {
  QWidget* target = Named(window, control);
  // An unknown control name sends the key to the window itself.
  if (target == nullptr) target = WidgetOf(window);
  QKeyEvent press(QEvent::KeyPress, QtKey(key), Qt::NoModifier, QString(), repeat);
  QApplication::sendEvent(target, &press);
  // A repeat is a press with no release, as while the key is held; a fresh press gets its release.
  if (!repeat) {
    QKeyEvent release(QEvent::KeyRelease, QtKey(key), Qt::NoModifier);
    QApplication::sendEvent(target, &release);
  }
  // Runs what the key handlers queued before returning.
  QApplication::processEvents();
}

void PressKeyWhereTheFocusIs(ToolkitWindow& window, Key key) {
  QWidget* focus = QApplication::focusWidget();
  // The application's focus widget is used only when it belongs to this window; otherwise the
  // window takes the key.
  QWidget* target = focus != nullptr && focus->window() == WidgetOf(window) ? focus : WidgetOf(window);
  QTest::keyClick(target, QtKey(key));
}

void Click(ToolkitWindow& window, const Text& button) {
  // Only push buttons are clicked; any other control of that name is ignored. Qt drops the click
  // on a disabled button.
  if (auto* widget = qobject_cast<QPushButton*>(Named(window, button))) QTest::mouseClick(widget, Qt::LeftButton);
}

void TypeText(ToolkitWindow& window, const Text& editBox, const std::string& utf8) {
  // The whole text is replaced at once rather than typed key by key.
  if (QLineEdit* line = LineEditIn(Named(window, editBox))) line->setText(QString::fromStdString(utf8));
}

bool IsTicked(ToolkitWindow& window, const Text& checkBox) {
  auto* box = qobject_cast<QCheckBox*>(Named(window, checkBox));
  return box != nullptr && box->isChecked();
}

void SetTicked(ToolkitWindow& window, const Text& checkBox, bool ticked) {
  auto* box = qobject_cast<QCheckBox*>(Named(window, checkBox));
  // Clicks only when the state differs, so calling it twice leaves the box as asked.
  if (box != nullptr && box->isChecked() != ticked) QTest::mouseClick(box, Qt::LeftButton);
}

std::string AccessibleNameOf(ToolkitWindow& window, const Text& control) {
  QWidget* widget = Named(window, control);
  QAccessibleInterface* accessible = widget == nullptr ? nullptr : QAccessible::queryAccessibleInterface(widget);
  return accessible == nullptr ? std::string() : Utf8(accessible->text(QAccessible::Name));
}

std::string TooltipOf(ToolkitWindow& window, const Text& control) {
  QWidget* widget = Named(window, control);
  return widget == nullptr ? std::string() : Utf8(widget->toolTip());
}

void CloseByCloseBox(ToolkitWindow& window) { WidgetOf(window)->close(); }

namespace {

// The centre of `row`'s first cell in the list's viewport, or nothing.
std::optional<QPoint> RowPoint(QTableWidget* table, int row) {
  // A row outside the list gives nothing, so the clicks below are skipped.
  if (table == nullptr || row < 0 || row >= table->rowCount()) return std::nullopt;
  return table->visualRect(table->model()->index(row, 0)).center();
}

}  // namespace

void DoubleClickRow(ToolkitWindow& window, const Text& list, int row) {
  auto* table = qobject_cast<QTableWidget*>(Named(window, list));
  if (const std::optional<QPoint> point = RowPoint(table, row)) {
    // The first click of the pair, then the second, which the window
    // system sends as a double click.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, *point);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, *point);
  }
}

std::vector<ShownMenuEntry> RightClickRow(ToolkitWindow& window, const Text& list, int row,
                                          const std::string& choose) {
  auto* table = qobject_cast<QTableWidget*>(Named(window, list));
  const std::optional<QPoint> point = RowPoint(table, row);
  if (!point) return {};
  // The menu runs its own event loop: it is read and answered from a timer
  // that fires inside that loop.
  std::vector<ShownMenuEntry> shown;
  // The context menu's event loop blocks inside sendEvent below, so this timer polls every 5 ms
  // from within that loop until a pop-up appears. It lives on this frame, which is safe because
  // sendEvent returns only after the menu has closed.
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    timer.stop();
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
      shown.push_back(ShownMenuEntry{Utf8(action->text()), action->isEnabled()});
      // Only an enabled entry with that exact caption is chosen; with duplicates the last one
      // wins, and a disabled match leaves the menu dismissed.
      if (!choose.empty() && Utf8(action->text()) == choose && action->isEnabled()) chosen = action;
    }
    if (chosen != nullptr) {
      // The chosen entry is clicked at the centre of its own area in the menu.
      QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(chosen).center());
    } else {
      menu->close();
    }
  });
  timer.start();
  // The right click as the window system delivers it to the list's viewport.
  QContextMenuEvent event(QContextMenuEvent::Mouse, *point, table->viewport()->mapToGlobal(*point));
  QApplication::sendEvent(table->viewport(), &event);
  // Handles what the menu's choice left queued, so the owner's reaction is over before the entries
  // are returned.
  HandlePendingEvents();
  return shown;
}

std::string ClipboardText() { return Utf8(QGuiApplication::clipboard()->text()); }

Text FocusedControl(ToolkitWindow& window) {
  // The window's focus widget, which keeps the focus while another window is active.
  QWidget* focus = WidgetOf(window)->focusWidget();
  // The edit box inside a number or path box stands for its box.
  while (focus != nullptr && focus->parentWidget() != WidgetOf(window)) focus = focus->parentWidget();
  // The object name is turned back into code page text; with no focus an empty Text is returned.
  return focus == nullptr ? Text() : ToGbk(focus->objectName());
}

void Focus(ToolkitWindow& window, const Text& control) {
  // The window is made active first so that setFocus takes effect in it at once.
  QApplication::setActiveWindow(WidgetOf(window));
  if (QWidget* widget = Named(window, control)) widget->setFocus();
}

ToolkitWindow* ModalWindow() { return ToolkitWindowOf(Modal()); }

void WhenModalOpens(std::function<void()> action) {
  // Adapts the action to the modal hook, which passes the modal widget that this caller does not
  // need.
  WhenModalShown([action = std::move(action)](QWidget*) { action(); });
}

std::string ModalTitle() { return Modal() == nullptr ? std::string() : Utf8(Modal()->windowTitle()); }
Place ModalClientArea() { return Modal() == nullptr ? Place{} : PlaceFrom(Modal()->geometry()); }
Frame ModalFrame() { return FrameOfWidget(Modal()); }

Place PlaceInModal(const Text& control) {
  QWidget* widget = Named(Modal(), control);
  return widget == nullptr ? Place{} : PlaceFrom(widget->geometry());
}

std::string ShownTextInModal(const Text& control) {
  QWidget* widget = Named(Modal(), control);
  // Only labels and push buttons are read in a modal; other controls read as empty.
  if (auto* label = qobject_cast<QLabel*>(widget)) return Utf8(label->text());
  if (auto* button = qobject_cast<QPushButton*>(widget)) return Utf8(button->text());
  return std::string();
}

void PressKeyInModal(Key key) {
  // A press and release pair goes to the modal widget itself.
  if (QWidget* modal = Modal()) QTest::keyClick(modal, QtKey(key));
}

void ClickInModal(const Text& button) {
  if (auto* widget = qobject_cast<QPushButton*>(Named(Modal(), button))) QTest::mouseClick(widget, Qt::LeftButton);
}

void WhenMessageBoxShown(std::function<void(const std::string& text)> action) {
  WhenModalShown([action = std::move(action)](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    // Modal windows that are not message boxes are left alone.
    if (box == nullptr) return;
    action(Utf8(box->text()));
    // The OK button is clicked only after the action returns, which closes the box.
    box->button(QMessageBox::Ok)->click();
  });
}

}  // namespace zorvika::testing
