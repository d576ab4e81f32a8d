// Text between the program and Qt's widgets: code page 936 to QString and
// back, and the line ends, CR LF in the program and LF in Qt's text widgets.
#pragma once

#include <QString>

#include "core/text.h"

namespace zorvika {

// Code page 936 to QString; CR LF stays CR LF. ToQString(Text("\xCF\xC2")) == u"下".
QString ToQString(const Text& text);

// QString to code page 936; what the code page cannot show becomes "?".
Text ToGbk(const QString& text);

// Code page 936 text for a Qt text widget: each CR LF becomes LF.
// ToWidgetLines(Text("a\r\nb")) == u"a\nb".
QString ToWidgetLines(const Text& text);

// A Qt text widget's text for the program: each LF becomes CR LF.
// FromWidgetLines(u"a\nb") == Text("a\r\nb").
Text FromWidgetLines(const QString& text);

}  // namespace zorvika
