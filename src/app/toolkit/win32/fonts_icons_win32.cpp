/*
 * Picks the first installed face in a preference list by enumerating font families on the screen's
 * DC, then creates the window font at that face. It loads the application icon from resources,
 * falling back to the system icon.
 */
#include "app/toolkit/win32/fonts_icons_win32.h"

#include <initializer_list>

#include "app/resources/resource_ids.h"

namespace zorvika {

namespace {

int CALLBACK MarkFontFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  // Returning 0 stops the enumeration at the first match.
  return 0;
}

bool FontInstalled(HDC screen, const wchar_t* face) {
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(query.lfFaceName, face, LF_FACESIZE);
  bool found = false;
  EnumFontFamiliesExW(screen, &query, MarkFontFound, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

}  // namespace

HFONT MakeWindowFont(int pixels) {
  const HDC screen = GetDC(nullptr);
  const wchar_t* face = L"SimSun";
  for (const wchar_t* candidate : {L"WenQuanYi Micro Hei", L"Microsoft YaHei", L"SimSun"}) {
    if (FontInstalled(screen, candidate)) {
      face = candidate;
      break;
    }
  }
  ReleaseDC(nullptr, screen);
  // A negative height asks for a character height of `pixels`, not a cell height: -12 gives
  // 12-pixel glyphs.
  return CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

HICON LoadAppIcon(int size) {
  auto* icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(ZORVIKA_ICON_ID), IMAGE_ICON,
                                             size, size, LR_DEFAULTCOLOR));
  // The shared system icon is copied, so the caller can destroy either result with DestroyIcon.
  return icon != nullptr ? icon : CopyIcon(LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION)));
}

}  // namespace zorvika
