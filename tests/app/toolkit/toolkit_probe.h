// What a window of the toolkit shows, read from its real controls rather than
// through the toolkit operations, and the user's input sent to them: the view
// that lets one toolkit test run on every backend. One implementation per
// backend (toolkit_probe_qt.cpp, toolkit_probe_win32.cpp). Call on the window
// thread; control names are in code page 936.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/toolkit/toolkit.h"
#include "core/text.h"

namespace zorvika::testing {

// Starts the toolkit once per test program (Qt: offscreen unless
// QT_QPA_PLATFORM says otherwise); it lives until the program ends.
void EnsureToolkit();

// Handles window events until `done()` gives true or `timeout` has passed;
// returns `done()`.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(20000));

// Handles the events that are waiting now, once, and returns without waiting
// for more.
void HandlePendingEvents();

// A rectangle in pixels: a control's place in its window's client area, or a
// window's client area on the screen.
struct Place {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Place&, const Place&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Place& place) {
    return out << "(" << place.left << ", " << place.top << ", " << place.width << ", " << place.height << ")";
  }
};

// The window's client area on the screen.
Place ClientArea(ToolkitWindow& window);
// The screen area windows are centred on (without task bars).
Place ScreenArea();
// Moves the window so that its client area's top-left lands at (left, top),
// as the user's drag of its title bar does.
void MoveWindowTo(ToolkitWindow& window, int left, int top);
// The control's place in the client area; all zero for an unknown name.
Place PlaceOf(ToolkitWindow& window, const Text& control);

// The frame of a window: its caption buttons, whether the user can resize it,
// whether it carries an icon.
struct Frame {
  bool minimizeBox = false;
  bool maximizeBox = false;
  bool resizable = false;
  bool icon = false;
  friend bool operator==(const Frame&, const Frame&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Frame& frame) {
    return out << "{minimize " << frame.minimizeBox << ", maximize " << frame.maximizeBox << ", resizable "
               << frame.resizable << ", icon " << frame.icon << "}";
  }
};
Frame FrameOf(ToolkitWindow& window);

// The window's title in its caption, in UTF-8.
std::string TitleOf(ToolkitWindow& window);

// Whether the window is shown / takes input; whether one of its controls does.
bool IsShown(ToolkitWindow& window);
bool IsEnabled(ToolkitWindow& window);
bool IsControlEnabled(ToolkitWindow& window, const Text& control);

// The text a control shows, in UTF-8, line breaks as "\n"; a list's cell alike.
std::string ShownText(ToolkitWindow& window, const Text& control);
std::string ShownCell(ToolkitWindow& window, const Text& list, int row, int column);

// How a multi-line edit box shows its text.
struct LogView {
  bool scrollsSideways = false;  // the box scrolls sideways instead of wrapping
  bool scrollsDown = false;      // a vertical scroll range exists
  bool showsEnd = false;         // scrolled to the end
  int firstLineRows = 0;         // rows the first line takes on screen
};
LogView ViewOfLog(ToolkitWindow& window, const Text& box);

// The pixels of a list cell as drawn on screen (row-major, 0xRRGGBB), with no
// row selected.
std::vector<std::uint32_t> CellPicture(ToolkitWindow& window, const Text& list, int row, int column);

// Sends a key press to a control of the window, as the window system does; a
// repeat is a press while the key is still held down.
enum class Key { kEscape, kEnter, kTab, kUp, kDown };
void PressKey(ToolkitWindow& window, const Text& control, Key key, bool repeat = false);
// Sends a fresh key press to the window wherever the window system would take
// it, the focus staying where it is: to the control that has the focus, or,
// when none has (the focused control was disabled), to the window itself.
void PressKeyWhereTheFocusIs(ToolkitWindow& window, Key key);

// A click on a button of the window, as the user's; a disabled button ignores it.
void Click(ToolkitWindow& window, const Text& button);
// Replaces the text of an edit box, as the user's typing does.
void TypeText(ToolkitWindow& window, const Text& editBox, const std::string& utf8);
// Closes the window by its close box; returns once the window has handled it.
void CloseByCloseBox(ToolkitWindow& window);

// A check box's state, read from the control; a click on it as the user's,
// when its state is not `ticked` already.
bool IsTicked(ToolkitWindow& window, const Text& checkBox);
void SetTicked(ToolkitWindow& window, const Text& checkBox, bool ticked);

// The name assistive technology gives the control (UTF-8): on Qt the name
// its QAccessible interface gives; on Win32 the text of the label just before it in the
// z-order, which is how MSAA names an edit box or a box without text of its own.
std::string AccessibleNameOf(ToolkitWindow& window, const Text& control);
// The control's tooltip (UTF-8), as the toolkit's tooltip shows it.
std::string TooltipOf(ToolkitWindow& window, const Text& control);

// Which control of the window has the keyboard focus (its name; the name of a
// number or path box when its edit box has it), or empty.
Text FocusedControl(ToolkitWindow& window);
// Gives the control the keyboard focus.
void Focus(ToolkitWindow& window, const Text& control);

// The modal window of LoadModalWindow that is open now, or null.
ToolkitWindow* ModalWindow();

// A double click on a row of a list, as the user's.
void DoubleClickRow(ToolkitWindow& window, const Text& list, int row);

// One entry of a pop-up menu as shown: its caption (UTF-8), whether it can be chosen.
struct ShownMenuEntry {
  std::string caption;
  bool enabled = false;
  friend bool operator==(const ShownMenuEntry&, const ShownMenuEntry&) = default;
  friend std::ostream& operator<<(std::ostream& out, const ShownMenuEntry& entry) {
    return out << "{" << entry.caption << (entry.enabled ? "" : ", disabled") << "}";
  }
};
// A right click on a row of a list, as the user's. When a pop-up menu opens,
// the enabled entry captioned `choose` (UTF-8) is clicked, or the menu is
// dismissed when there is none (or `choose` is empty). Returns once the click was handled,
// with the menu's entries as shown (empty when no menu opened).
std::vector<ShownMenuEntry> RightClickRow(ToolkitWindow& window, const Text& list, int row,
                                          const std::string& choose);

// The text on the system clipboard, in UTF-8.
std::string ClipboardText();

// The modal window of LoadModalWindow that is open now, seen from outside.
// Runs `action` on the window thread as soon as a modal window is shown. Arm
// it before the call that opens the window and blocks.
void WhenModalOpens(std::function<void()> action);
std::string ModalTitle();
Place ModalClientArea();
Frame ModalFrame();
Place PlaceInModal(const Text& control);
std::string ShownTextInModal(const Text& control);
// Sends a key press (a fresh one) to the modal window; clicks one of its buttons.
void PressKeyInModal(Key key);
void ClickInModal(const Text& button);

// A message box of ShowFatalMessage, seen from outside: runs `action` with its
// text (UTF-8) on the window thread as soon as it shows; the box is closed by
// its OK button when `action` returns.
void WhenMessageBoxShown(std::function<void(const std::string& text)> action);

}  // namespace zorvika::testing
