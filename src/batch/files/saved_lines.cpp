// IndexLine, ReadIndexLine and the archive's line rules: escaping of the text
// fields, the checksum that closes an index line, and the checks that a line
// read back names a plain file in a plain page folder.
#include "batch/files/saved_lines.h"

#include <array>
#include <charconv>

namespace zorvika {
namespace {

// Lowercase digits only; ReadIndexLine refuses uppercase in the checksum, so Hex8 must keep using
// this table.
constexpr char kHexDigits[] = "0123456789abcdef";

// A byte written as %XX in an index field: "%", and every control byte.
bool EscapedInIndex(unsigned char byte) { return byte == '%' || byte < 0x20 || byte == 0x7F; }

// High nibble first, then low: a tab (0x09) becomes "%09" and DEL (0x7F) becomes "%7f".
void AppendEscape(std::string& out, unsigned char byte) {
  out += '%';
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0xF];
}

// Escaping tab and line ends keeps each field free of the separators, and escaping "%" keeps every
// "%" the start of an escape. Bytes from 0x80 up pass unchanged, so UTF-8 text stays as it is.
std::string EscapeField(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (EscapedInIndex(byte)) {
      AppendEscape(out, byte);
    } else {
      out += c;
    }
  }
  return out;
}

// Accepts both cases, so escapes written in either case read back; -1 marks a non-hex byte.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The field with its %XX escapes undone; none when an escape is cut or not hex,
// or when a byte that must be escaped stands there bare.
std::optional<std::string> UnescapeField(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    const auto byte = static_cast<unsigned char>(field[i]);
    if (byte != '%') {
      if (EscapedInIndex(byte)) return std::nullopt;
      out += field[i];
      continue;
    }
    // Two bytes must follow the "%": for "ab%4" (size 4) at i = 2, i + 2 == 4 reaches the end, so
    // the field is refused.
    if (i + 2 >= field.size()) return std::nullopt;
    const int high = HexValue(field[i + 1]);
    const int low = HexValue(field[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // For example "%2F" gives 2 * 16 + 15 = 47, a "/". The caller checks the decoded name
    // afterwards, so an escaped slash is still caught.
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

// A name that stays inside the folder that holds it.
bool PlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos;
}

// Fills from the rightmost digit while shifting four bits each step, so leading zeros stay: 0x1a
// gives "0000001a".
std::string Hex8(std::uint32_t value) {
  std::string text(8, '0');
  for (int k = 7; k >= 0; --k, value >>= 4) text[static_cast<std::size_t>(k)] = kHexDigits[value & 0xF];
  return text;
}

std::string_view WithoutCarriageReturn(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// Reflected CRC-32 table for the polynomial 0xEDB88320, built at compile time through constexpr.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

}  // namespace

std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  // Table-driven update, one byte per step; the initial and final XOR with 0xFFFFFFFF give the
  // standard CRC-32 value.
  for (const char c : bytes) crc = kCrcTable[(crc ^ static_cast<unsigned char>(c)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

std::string IndexLine(const SavedEntry& entry) {
  std::string line = EscapeField(entry.address);
  line += '\t';
  line += EscapeField(entry.pageFolder);
  line += '\t';
  line += EscapeField(entry.fileName);
  line += '\t';
  line += std::to_string(entry.bytes);
  // The checksum covers the four fields and their tabs, but not the tab before it or the line end;
  // ReadIndexLine recomputes it over that same body.
  const std::uint32_t crc = Crc32(line);
  line += '\t';
  line += Hex8(crc);
  line += '\n';
  return line;
}

std::optional<SavedEntry> ReadIndexLine(std::string_view line) {
  line = WithoutCarriageReturn(line);
  const std::size_t lastTab = line.rfind('\t');
  // Exactly eight characters must follow the last tab, so a line cut inside its checksum is
  // refused.
  if (lastTab == std::string_view::npos || line.size() - lastTab - 1 != 8) return std::nullopt;
  const std::string_view body = line.substr(0, lastTab);
  std::uint32_t crc = 0;
  const std::string_view digits = line.substr(lastTab + 1);
  for (const char c : digits) {
    if (HexValue(c) < 0 || (c >= 'A' && c <= 'F')) return std::nullopt;
    crc = crc * 16 + static_cast<std::uint32_t>(HexValue(c));
  }
  // The checksum is checked before any splitting, so a torn line or a line from another list fails
  // here.
  if (crc != Crc32(body)) return std::nullopt;

  // Exactly four fields: three tabs in the body.
  std::array<std::string_view, 4> fields;
  std::size_t start = 0;
  for (std::size_t k = 0; k < 3; ++k) {
    const std::size_t tab = body.find('\t', start);
    if (tab == std::string_view::npos) return std::nullopt;
    fields[k] = body.substr(start, tab - start);
    start = tab + 1;
  }
  fields[3] = body.substr(start);
  // Escaped fields never hold a raw tab, so a fourth tab means too many fields.
  if (fields[3].find('\t') != std::string_view::npos) return std::nullopt;
  std::optional<std::string> address = UnescapeField(fields[0]);
  std::optional<std::string> pageFolder = UnescapeField(fields[1]);
  std::optional<std::string> fileName = UnescapeField(fields[2]);
  if (!address || !pageFolder || !fileName || address->empty() || !PlainName(*pageFolder) || !PlainName(*fileName)) {
    return std::nullopt;
  }
  const std::string_view size = fields[3];
  // The size starts at 0 and from_chars fills it in below.
  SavedEntry entry{std::move(*address), std::move(*pageFolder), std::move(*fileName), 0};
  // Only the canonical form passes: no leading zero except "0" itself. Twenty digits is the length
  // of the largest 64-bit value; a larger value makes from_chars report out of range.
  if (size.empty() || size.size() > 20 || (size.size() > 1 && size[0] == '0')) return std::nullopt;
  const auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), entry.bytes);
  if (error != std::errc() || end != size.data() + size.size()) return std::nullopt;
  return entry;
}

ArchiveLine ReadArchiveLine(std::string_view line) {
  line = WithoutCarriageReturn(line);
  const std::size_t first = line.find_first_not_of(" \t");
  // A line of spaces and tabs only stays the default kBlank.
  if (first == std::string_view::npos) return ArchiveLine{};
  const std::size_t last = line.find_last_not_of(" \t");
  const std::string_view address = line.substr(first, last - first + 1);
  for (const char c : address) {
    const auto byte = static_cast<unsigned char>(c);
    // A space or control byte inside the trimmed run, as in "a b", makes the line foreign.
    if (byte <= 0x20 || byte == 0x7F) return ArchiveLine{ArchiveLineKind::kForeign, {}};
  }
  return ArchiveLine{ArchiveLineKind::kAddress, std::string(address)};
}

// Escapes exactly the bytes that ReadArchiveLine refuses inside an address, so the result reads
// back as kAddress.
std::string ArchiveAddress(std::string_view address) {
  std::string out;
  out.reserve(address.size());
  for (const char c : address) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F) {
      AppendEscape(out, byte);
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace zorvika
