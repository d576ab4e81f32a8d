// Writes cp936_known_answers.h from the system's own code page 936: run on
// Windows (or under Wine) and redirect standard output into the header:
//   cmake --build --preset windows --target cp936_known_answers_generator
//   wine build/windows/tests/extract/cp936_known_answers_generator.exe > tests/extract/cp936_known_answers.h
// It asks MultiByteToWideChar and WideCharToMultiByte directly, not the
// project's backends, so the table is an outside answer for both of them.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>

namespace {

// The unit `bytes` stand for, or 0: defined means they make exactly one UTF-16
// unit that converts back (no best fit, no default character) to the same bytes.
unsigned UnitOf(const char* bytes, int size) {
  wchar_t units[4];
  if (MultiByteToWideChar(936, 0, bytes, size, units, 4) != 1) return 0;
  char back[4];
  BOOL usedDefault = FALSE;
  const int backSize = WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, units, 1, back, sizeof back, nullptr,
                                           &usedDefault);
  if (usedDefault || backSize != size) return 0;
  for (int k = 0; k < size; ++k) {
    if (back[k] != bytes[k]) return 0;
  }
  return units[0];
}

// FNV-1a, 64 bits, fed each unit low byte first.
std::uint64_t Fnv1a(const unsigned (&units)[256]) {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (unsigned unit : units) {
    for (unsigned byte : {unit & 0xFFu, unit >> 8}) {
      hash ^= byte;
      hash *= 0x100000001B3ull;
    }
  }
  return hash;
}

}  // namespace

int main() {
  _setmode(_fileno(stdout), _O_BINARY);  // "\n", not "\r\n", in the header
  std::printf(
      "// Known answers of code page 936 as Windows defines it, written by\n"
      "// cp936_known_answers_generator.cpp (see there how to run it) under Wine 8.0's\n"
      "// MultiByteToWideChar and WideCharToMultiByte. Do not edit by hand.\n"
      "#pragma once\n\n"
      "#include <cstdint>\n\n"
      "namespace zorvika::known {\n\n"
      "struct SingleByte {\n  unsigned char byte;\n  char16_t unit;\n};\n\n"
      "// Every byte 0x80-0xFF that is one character on its own.\n"
      "inline constexpr SingleByte kSingleBytes[] = {\n");
  for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
    if (IsDBCSLeadByteEx(936, static_cast<BYTE>(byte))) continue;
    const char single = static_cast<char>(byte);
    if (const unsigned unit = UnitOf(&single, 1)) std::printf("    {0x%02X, 0x%04X},\n", byte, unit);
  }
  std::printf(
      "};\n\n"
      "struct LeadByteRow {\n  unsigned char lead;\n  int defined;     // trail bytes that make a character\n"
      "  std::uint64_t hash;  // FNV-1a 64 of the units of trails 0x00-0xFF (0 where undefined), low byte first\n};\n\n"
      "inline constexpr LeadByteRow kLeadByteRows[] = {\n");
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    unsigned units[256] = {};
    int defined = 0;
    for (unsigned trail = 0; trail <= 0xFF; ++trail) {
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      units[trail] = UnitOf(pair, 2);
      if (units[trail] != 0) ++defined;
    }
    std::printf("    {0x%02X, %d, 0x%016llXull},\n", lead, defined, static_cast<unsigned long long>(Fnv1a(units)));
  }
  std::printf("};\n\n}  // namespace zorvika::known\n");
  return 0;
}
