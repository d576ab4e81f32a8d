// Code page 936 backend on glibc iconv ("CP936", which maps U+20AC to 0x80),
// completed with the private use characters Windows adds (codepage_private_use.h)
// so that both platforms convert alike. Each question converts one character with
// the descriptor reset first, so an unmappable character is simply an empty answer.
// Two-byte forms are asked for row by row (one lead byte, each trail byte in turn),
// and one iconv call costs far more than the character it converts, so a lead
// byte's row is converted in one go and answered from memory.
#include <iconv.h>

#include <array>
#include <cerrno>

#include "extract/codepage_backend.h"
#include "extract/codepage_private_use.h"

namespace zorvika {

namespace {

const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);

// Converts all of `input` with `descriptor` into `output`; false when iconv
// stops early (an unmappable or invalid sequence, an incomplete one).
bool ConvertWhole(iconv_t descriptor, std::string_view input, std::string& output) {
  iconv(descriptor, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  char buffer[16];
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  char* out = buffer;
  size_t outLeft = sizeof buffer;
  if (iconv(descriptor, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) {
    return false;
  }
  // Flush any pending shift state (none for these encodings, but cheap to be sure).
  if (iconv(descriptor, nullptr, nullptr, &out, &outLeft) == static_cast<size_t>(-1)) return false;
  output.assign(buffer, out);
  return true;
}

// The trail bytes a row is converted for at once: those of the code page's
// two-byte forms (0x40 to 0xFE without 0x7F). Any other pair is asked on its own.
bool IsRowTrail(unsigned trail) { return trail >= 0x40 && trail <= 0xFE && trail != 0x7F; }

bool IsSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// The units of one lead byte's two-byte forms, from as few conversions as the
// row allows: iconv stops at a pair it cannot convert, whose trail then stays 0
// (asked on its own), and goes on after it.
struct DecodedRow {
  unsigned lead = 0;                   // the lead byte; 0 for no row yet
  std::array<char16_t, 0x100> units{};  // by trail byte; 0 where the pair is asked on its own
};

DecodedRow DecodeRow(iconv_t descriptor, unsigned lead) {
  DecodedRow row;
  row.lead = lead;
  std::array<char, 2 * 0xBF> pairs{};
  std::array<unsigned char, 0xBF> trails{};
  std::size_t count = 0;
  for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
    if (!IsRowTrail(trail)) continue;
    pairs[2 * count] = static_cast<char>(lead);
    pairs[2 * count + 1] = static_cast<char>(trail);
    trails[count++] = static_cast<unsigned char>(trail);
  }
  std::size_t next = 0;  // the first pair not converted yet
  while (next < count) {
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    std::array<unsigned char, 2 * 0xBF> utf16{};
    char* in = pairs.data() + 2 * next;
    std::size_t inLeft = 2 * (count - next);
    char* out = reinterpret_cast<char*>(utf16.data());
    std::size_t outLeft = utf16.size();
    const bool whole = iconv(descriptor, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0;
    const std::size_t consumed = 2 * (count - next) - inLeft;
    const std::size_t produced = utf16.size() - outLeft;
    // Each pair one unit, or the row is left to single questions from here on.
    if (consumed != produced || consumed % 2 != 0) break;
    for (std::size_t i = 0; i < produced / 2; ++i) {
      const auto unit = static_cast<char16_t>(utf16[2 * i] | utf16[2 * i + 1] << 8);
      if (IsSurrogate(unit)) return row;
      row.units[trails[next + i]] = unit;
    }
    next += produced / 2;
    if (whole) break;
    ++next;  // the pair it stopped at
  }
  return row;
}

}  // namespace

struct Cp936Backend::Handles {
  iconv_t toCp936 = kNoDescriptor;    // UTF-16LE -> CP936
  iconv_t fromCp936 = kNoDescriptor;  // CP936 -> UTF-16LE
  DecodedRow row;                     // the row of the two-byte form asked for last
};

Cp936Backend::Cp936Backend() : handles_(std::make_unique<Handles>()) {
  handles_->toCp936 = iconv_open("CP936", "UTF-16LE");
  handles_->fromCp936 = iconv_open("UTF-16LE", "CP936");
}

Cp936Backend::~Cp936Backend() {
  if (handles_->toCp936 != kNoDescriptor) iconv_close(handles_->toCp936);
  if (handles_->fromCp936 != kNoDescriptor) iconv_close(handles_->fromCp936);
}

bool Cp936Backend::available() const {
  return handles_->toCp936 != kNoDescriptor && handles_->fromCp936 != kNoDescriptor;
}

std::string Cp936Backend::FormOfUnit(char16_t unit) {
  if (!available() || IsSurrogate(unit)) return std::string();
  const char littleEndian[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
  std::string form;
  if (!ConvertWhole(handles_->toCp936, std::string_view(littleEndian, 2), form)) return PrivateUseFormOfUnit(unit);
  if (form.empty() || form.size() > 2) return std::string();
  return form;
}

std::optional<char16_t> Cp936Backend::UnitOfForm(std::string_view form) {
  if (!available() || form.empty() || form.size() > 2) return std::nullopt;
  const unsigned lead = static_cast<unsigned char>(form[0]);
  if (form.size() == 2 && lead >= 0x81 && lead <= 0xFE && IsRowTrail(static_cast<unsigned char>(form[1]))) {
    if (handles_->row.lead != lead) handles_->row = DecodeRow(handles_->fromCp936, lead);
    if (const char16_t unit = handles_->row.units[static_cast<unsigned char>(form[1])]; unit != 0) return unit;
  }
  std::string utf16;
  if (!ConvertWhole(handles_->fromCp936, form, utf16)) return PrivateUseUnitOfForm(form);
  if (utf16.size() != 2) return std::nullopt;
  return static_cast<char16_t>(static_cast<unsigned char>(utf16[0]) |
                               (static_cast<unsigned char>(utf16[1]) << 8));
}

}  // namespace zorvika
