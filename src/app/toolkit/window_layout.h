// A window described as plain data: every control's name, kind, position, size,
// caption and settings. A toolkit backend builds real windows from these values
// (toolkit.h); the program's own windows are laid out in app/window/window_layouts.h.
#pragma once

#include <optional>
#include <vector>

#include "app/toolkit/window_place.h"
#include "core/text.h"

namespace zorvika {

enum class ControlKind {
  kReportList,  // rows and columns, a header, grid lines, whole-row single selection
  kEditBox,     // a box the user can type into
  kLabel,       // text drawn on the window's background, not focusable
  kButton,      // text centred on a push button
  kPictureBox,  // the application icon, stretched to fill the box
  kCheckBox,    // a box the user ticks, its caption beside it; its text is "true" or "false"
  kNumberBox,   // an edit box for a whole number with an up/down control at its right
  kPathBox,     // an edit box for a path, then a 浏览... button at its right that picks one
};

// What the 浏览... button of a path box picks.
enum class PathPick { kFolder, kFile };

// One column of a report list: its header and width in pixels; always left-aligned.
// The last column also takes the room the columns leave at the list's right edge.
struct ListColumn {
  Text header;
  int width = 0;
  // This column narrows when the list's vertical scroll bar shows, so that the
  // other columns keep their widths and no horizontal scrolling is needed.
  bool givesWayToScrollBar = false;
};

// One control. Positions and sizes are client-area pixels.
struct ControlLayout {
  Text name;  // the name the program uses for the control (code page 936), such as "编辑框1"
  ControlKind kind = ControlKind::kLabel;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  Text caption;  // initial text (code page 936); empty for lists and picture boxes
  // Whether the control takes input when the window opens; a disabled one is
  // shown greyed until SetEnabled turns it on.
  bool enabled = true;

  // Edit boxes: several lines that wrap at the box's width, a vertical scroll bar.
  // Otherwise one line.
  bool multiLine = false;
  // Labels: the text wraps at the label's width and starts at its top. Otherwise
  // it stays on one line, centred vertically.
  bool wrapAtTop = false;
  // Report lists: the columns, left to right.
  std::vector<ListColumn> columns;

  // Shown when the pointer rests on the control, and so its description for
  // assistive technology (code page 936); none when empty.
  Text tooltip;
  // Check boxes: ticked when the window opens.
  bool checked = false;
  // Labels: the control this label names (its name), which follows the label in
  // the layout. The field takes the label's text as its accessible name.
  Text labelFor;
  // Number boxes: the range the up/down control steps in. A typed number outside
  // it stays as typed: the window's owner checks what it reads.
  int minimum = 0;
  int maximum = 0;
  // Path boxes: what 浏览... picks. The picked path goes into the edit box;
  // one that code page 936 cannot hold is refused with a message instead.
  PathPick pick = PathPick::kFolder;
};

// One window: its title, client-area size, frame settings and controls. Every
// window is shown centred on the screen (or at its remembered place) with the
// application icon, has a fixed size, a close box and a taskbar button.
struct WindowLayout {
  Text title;  // code page 936
  int clientWidth = 0;
  int clientHeight = 0;
  bool minimizeBox = false;
  bool maximizeBox = false;
  bool escapeCloses = true;       // a press of Esc closes the window (its auto-repeats do not)
  bool enterMovesFocus = false;   // the Enter key moves the focus to the next control
  std::vector<ControlLayout> controls;  // also the Tab order of the focusable ones
  // Where the client area opens; none, or a place off every screen now
  // (PlaceIsOnScreen): centred on the screen.
  std::optional<WindowPlace> place;
};

}  // namespace zorvika
