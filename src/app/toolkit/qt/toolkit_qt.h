// What the Qt backend of the toolkit offers beyond toolkit.h: the windows'
// font, the application icon, and the Qt widget of a window (for the tests
// that drive the real windows). Text conversion is in qt_text.h.
#pragma once

#include <QFont>
#include <QIcon>
#include <QWidget>

#include "app/toolkit/toolkit.h"

namespace zorvika {

// The font of every window's text: WenQuanYi Micro Hei (fonts-wqy-microhei) at
// a pixel size of 12, the text size the layouts' pixel sizes are made for. The
// toolkit session makes it the application's font.
QFont WindowFont();

// The application icon (128 x 128, 32 bits per pixel), from the program's resources.
QIcon ApplicationIcon();

// The top-level widget of a window made by this backend. Each control is a child
// widget whose objectName is the control's name (converted from code page 936).
QWidget* WidgetOf(ToolkitWindow& window);

// The window whose top-level widget is `widget` (a modal window seen from
// outside), or null.
ToolkitWindow* ToolkitWindowOf(QWidget* widget);

}  // namespace zorvika
