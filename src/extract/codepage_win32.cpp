// Code page 936 backend on Windows: WideCharToMultiByte and MultiByteToWideChar
// with code page 936, the system's own GBK (U+20AC is 0x80, the user-defined
// areas are the private use area from U+E000, 0xFF is U+F8F5).
#include <windows.h>

#include "extract/codepage_backend.h"

namespace zorvika {

namespace {

constexpr UINT kCodePage936 = 936;

// One UTF-16 unit of `form` with `flags`; nullopt unless the bytes make exactly one unit.
std::optional<char16_t> DecodeOne(std::string_view form, DWORD flags) {
  wchar_t units[4];
  const int count = MultiByteToWideChar(kCodePage936, flags, form.data(), static_cast<int>(form.size()),
                                        units, 4);
  if (count != 1) return std::nullopt;
  return static_cast<char16_t>(units[0]);
}

}  // namespace

// Nothing to open: the code page is built into the system.
struct Cp936Backend::Handles {};

Cp936Backend::Cp936Backend() : handles_(std::make_unique<Handles>()) {}

Cp936Backend::~Cp936Backend() = default;

bool Cp936Backend::available() const { return IsValidCodePage(kCodePage936) != 0; }

std::string Cp936Backend::FormOfUnit(char16_t unit) {
  if (unit >= 0xD800 && unit <= 0xDFFF) return std::string();
  const wchar_t wide = static_cast<wchar_t>(unit);
  char form[4];
  BOOL usedDefault = FALSE;
  // No best fit: a character the code page lacks must not turn into a look-alike,
  // and one that needed the default character ("?") has no form at all.
  const int size = WideCharToMultiByte(kCodePage936, WC_NO_BEST_FIT_CHARS, &wide, 1, form, sizeof form,
                                       nullptr, &usedDefault);
  if (size <= 0 || size > 2 || usedDefault) return std::string();
  return std::string(form, static_cast<size_t>(size));
}

std::optional<char16_t> Cp936Backend::UnitOfForm(std::string_view form) {
  if (form.empty() || form.size() > 2) return std::nullopt;
  if (auto unit = DecodeOne(form, MB_ERR_INVALID_CHARS)) return unit;
  // MB_ERR_INVALID_CHARS also refuses a single byte that the code page maps into
  // the private use area: 0xFF, which is U+F8F5. Such a byte counts as defined
  // when its unit converts back to exactly that byte; an invalid one decodes to
  // the default character, which does not.
  if (form.size() != 1) return std::nullopt;
  const std::optional<char16_t> unit = DecodeOne(form, 0);
  if (!unit || FormOfUnit(*unit) != form) return std::nullopt;
  return unit;
}

}  // namespace zorvika
