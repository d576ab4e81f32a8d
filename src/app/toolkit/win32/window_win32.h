// A window of the Win32 backend: a top-level window of one class built from its
// WindowLayout, each control a child window whose id leads back to its layout.
// The control operations and their rules come from BackendWindow; this class
// creates the controls, supplies the primitives and answers the window's
// messages. Its keys are read by the event loop (event_loop_win32.cpp).
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "app/toolkit/backend_window.h"
#include "app/toolkit/win32/taskbar_button_win32.h"
#include "app/toolkit/toolkit.h"
#include "app/toolkit/window_layout.h"

namespace zorvika {

// Registers / unregisters the class of the toolkit's windows; once per session.
void RegisterWindowClass();
void UnregisterWindowClass();

class Win32Window : public BackendWindow {
 public:
  // Creates the window and its controls, hidden, centred in the work area;
  // a modal window is owned by `owner` (or by none).
  Win32Window(const WindowLayout& layout, WindowEvents events, bool modal, HWND owner);
  ~Win32Window() override;

  HWND handle() const { return handle_; }
  bool closed() const { return closed_; }
  // The control named `name`, or null (a number or path box: its edit box).
  HWND ControlHandle(const Text& name) const;
  // The name of the control whose window is `control`, or empty.
  Text ControlName(HWND control) const;
  // The window's tooltip control, or null when no control has a tooltip.
  HWND tooltip() const { return tooltip_; }
  // The extra window of the number or path box named `name`: its up/down
  // control or 浏览... button; null otherwise.
  HWND ExtraHandle(const Text& name) const;

  // Shows the window, brings it to the front and focuses its first control.
  void Show();
  // Closes the window on a request (close box, Esc, UnloadWindow): the owner
  // hears of it first. A modal window ends its loop; a modeless one is hidden.
  void Close();
  // Esc and Enter as the layout says; `focus` is the control Enter was typed in.
  void OnEscape();
  void OnEnter(HWND focus);

  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // Where the last row menu was asked for, on the screen (ChooseFromMenu).
  POINT menuPoint() const { return menuPoint_; }

 private:
  int RowsOf(int list) override;
  void AppendRow(int list) override;
  void RemoveAllRows(int list) override;
  void SetCell(int list, int row, int column, const Text& text) override;
  Text CellOf(int list, int row, int column) override;
  void RedrawCell(int list, int row, int column) override;
  void AppendToEditBox(int editBox, const Text& text) override;
  void EnableControl(int control, bool enabled) override;
  Text TextOf(int control) override;
  void SetTaskbarProgress(const TaskbarProgress& progress) override;
  void SetTextOf(int control, const Text& text) override;
  void ShowNotice(const Text& message) override;

  void AddControl(const ControlLayout& control);
  // What a number box, a path box and a tooltip add to the control at `index`:
  // the up/down control, the 浏览... button, the tooltip's tool.
  void AddUpDown(int index, const ControlLayout& control);
  void AddBrowseButton(int index, const ControlLayout& control);
  void AddTooltip(HWND field, const Text& tooltip);
  // The up/down control of the number box at `index` was pressed: steps its text.
  void OnUpDown(int index, int steps);
  // The 浏览... button of the path box at `index`: opens the picker.
  void OnBrowse(int index);
  // Owner-drawn statics: the picture box's icon, stretched, and a wrapping label's rows.
  void DrawStatic(int control, const DRAWITEMSTRUCT& draw) const;
  void OnButton(int id);
  // Lets the lists that AppendRow held be drawn again, and fits their columns
  // to the scroll bar that the new rows may have brought.
  void ReleaseHeldLists();
  // A list's row activated (double click, Enter) or its menu asked for
  // (WM_CONTEXTMENU from `source`); the owner hears of it by the list's name.
  void OnRowActivated(int list, int row);
  bool OnContextMenu(HWND source, LPARAM lParam);
  bool IsReportList(int control) const;
  // The index in the layout of the control whose window is `handle`, or -1.
  int IndexOfHandle(HWND handle) const;
  HWND Control(int index) const { return controls_[static_cast<std::size_t>(index)]; }
  const std::vector<ListColumn>& ColumnsOf(int list) const;

  WindowEvents events_;
  bool modal_ = false;
  HWND handle_ = nullptr;
  std::vector<HWND> controls_;  // in layout order; a control's id is kFirstControlId + its index
  // The extra child windows of number and path boxes, by their box's index:
  // the up/down control (id kFirstUpDownId + index) and the 浏览... button
  // (id kFirstBrowseId + index).
  std::vector<HWND> extras_;
  HWND tooltip_ = nullptr;  // the window's tooltip control, made with its first tool
  HWND focusLostBy_ = nullptr;  // the control disabled while it had the focus, until enabled again
  bool shown_ = false;
  bool closed_ = false;
  bool inClosing_ = false;
  POINT menuPoint_{};
  std::unique_ptr<TaskbarButton> taskbarButton_;  // made at the first progress shown
  // The lists that took rows in this turn of the message loop, held undrawn
  // until ReleaseHeldLists draws them and fits their columns.
  std::vector<int> listsHeld_;
};

// The window of this backend that `handle` (a window or one of its controls)
// belongs to, or null.
Win32Window* OwnWindowOf(HWND handle);

}  // namespace zorvika
