// The one live toolkit session of the Win32 backend: the window thread, the
// message-only window that carries other threads' calls over to it
// (RunOnWindowThread), the windows' font and icons, and the screen's resolution.
#pragma once

#include <windows.h>

namespace zorvika {

struct Session {
  DWORD threadId = 0;          // the window thread
  HWND callWindow = nullptr;   // message-only; runs the calls of RunOnWindowThread
  HFONT font = nullptr;
  HICON bigIcon = nullptr;
  HICON smallIcon = nullptr;
  HICON pictureIcon = nullptr;  // the full 128-pixel image, stretched into picture boxes
  int dpi = 96;
  int shownWindows = 0;  // modeless windows that are shown and not yet closed
};

// Starts the session on the calling thread, which becomes the window thread:
// the common controls, the font and icons at the screen's resolution, the call
// window. Exactly one session lives at a time.
void StartSession(Session& session);

// Ends the session started on `session`; call on the window thread.
void EndSession(Session& session);

// The live session, or null before the toolkit starts and after it ends.
Session* CurrentSession();

// Layout pixels at the screen's resolution (one to one at 96 dots per inch).
// Scaled(12) == 12 at 96 dpi, 18 at 144 dpi.
int Scaled(int pixels);

}  // namespace zorvika
