// Identifiers of the resources compiled into the Windows programs (app.rc),
// shared by the resource script and the code that loads them.
#pragma once

// The application icon (icon.ico, 128 x 128 at 32 bits per pixel).
#define ZORVIKA_ICON_ID 1
