#include "extract/codepage_private_use.h"

namespace zorvika {
namespace {

// A rectangle of two-byte forms: lead bytes firstLead..lastLead, each with the
// trail bytes firstTrail..lastTrail except 0x7F (never a trail byte).
struct Block {
  unsigned char firstLead;
  unsigned char lastLead;
  unsigned char firstTrail;
  unsigned char lastTrail;
};

// The blocks in the order Windows numbers their cells: lead by lead, trail by
// trail within a block, one unit after the other from U+E000. First the three
// user-defined areas (U+E000-U+E765), then the cells left free inside the
// symbol rows and at the ends of rows D7 and FE (U+E766-U+E864).
constexpr Block kBlocks[] = {
    {0xAA, 0xAF, 0xA1, 0xFE},
    {0xF8, 0xFE, 0xA1, 0xFE},
    {0xA1, 0xA7, 0x40, 0xA0},
    {0xA2, 0xA2, 0xAB, 0xB0},
    {0xA2, 0xA2, 0xE3, 0xE4},
    {0xA2, 0xA2, 0xEF, 0xF0},
    {0xA2, 0xA2, 0xFD, 0xFE},
    {0xA4, 0xA4, 0xF4, 0xFE},
    {0xA5, 0xA5, 0xF7, 0xFE},
    {0xA6, 0xA6, 0xB9, 0xC0},
    {0xA6, 0xA6, 0xD9, 0xDF},
    {0xA6, 0xA6, 0xEC, 0xED},
    {0xA6, 0xA6, 0xF3, 0xF3},
    {0xA6, 0xA6, 0xF6, 0xFE},
    {0xA7, 0xA7, 0xC2, 0xD0},
    {0xA7, 0xA7, 0xF2, 0xFE},
    {0xA8, 0xA8, 0x96, 0xA0},
    {0xA8, 0xA8, 0xBC, 0xBC},
    {0xA8, 0xA8, 0xBF, 0xBF},
    {0xA8, 0xA8, 0xC1, 0xC4},
    {0xA8, 0xA8, 0xEA, 0xFE},
    {0xA9, 0xA9, 0x58, 0x58},
    {0xA9, 0xA9, 0x5B, 0x5B},
    {0xA9, 0xA9, 0x5D, 0x5F},
    {0xA9, 0xA9, 0x89, 0x95},
    {0xA9, 0xA9, 0x97, 0xA3},
    {0xA9, 0xA9, 0xF0, 0xFE},
    {0xD7, 0xD7, 0xFA, 0xFE},
    {0xFE, 0xFE, 0x50, 0xA0},
};

constexpr char16_t kFirstUnit = 0xE000;
constexpr unsigned char kLoneByte = 0xFF;
constexpr char16_t kUnitOfLoneByte = 0xF8F5;
constexpr unsigned kNotATrail = 0x7F;

unsigned TrailsPerLead(const Block& block) {
  unsigned count = block.lastTrail - block.firstTrail + 1u;
  if (block.firstTrail <= kNotATrail && kNotATrail <= block.lastTrail) --count;
  return count;
}

unsigned CellsOf(const Block& block) { return (block.lastLead - block.firstLead + 1u) * TrailsPerLead(block); }

// The place of `trail` among the trail bytes of `block` (0 for firstTrail).
unsigned TrailIndex(const Block& block, unsigned trail) {
  unsigned index = trail - block.firstTrail;
  if (block.firstTrail <= kNotATrail && kNotATrail < trail) --index;
  return index;
}

// The trail byte at place `index` of `block`.
unsigned TrailAt(const Block& block, unsigned index) {
  unsigned trail = block.firstTrail + index;
  if (block.firstTrail <= kNotATrail && kNotATrail <= trail) ++trail;
  return trail;
}

}  // namespace

std::optional<char16_t> PrivateUseUnitOfForm(std::string_view form) {
  if (form.size() == 1) {
    if (static_cast<unsigned char>(form[0]) == kLoneByte) return kUnitOfLoneByte;
    return std::nullopt;
  }
  if (form.size() != 2) return std::nullopt;
  const unsigned lead = static_cast<unsigned char>(form[0]);
  const unsigned trail = static_cast<unsigned char>(form[1]);
  if (trail == kNotATrail) return std::nullopt;
  unsigned first = kFirstUnit;  // the unit of the current block's first cell
  for (const Block& block : kBlocks) {
    if (block.firstLead <= lead && lead <= block.lastLead && block.firstTrail <= trail &&
        trail <= block.lastTrail) {
      return static_cast<char16_t>(first + (lead - block.firstLead) * TrailsPerLead(block) +
                                   TrailIndex(block, trail));
    }
    first += CellsOf(block);
  }
  return std::nullopt;
}

std::string PrivateUseFormOfUnit(char16_t unit) {
  if (unit == kUnitOfLoneByte) return std::string(1, static_cast<char>(kLoneByte));
  if (unit < kFirstUnit) return std::string();
  unsigned offset = unit - kFirstUnit;  // cells still to skip
  for (const Block& block : kBlocks) {
    if (offset < CellsOf(block)) {
      const unsigned lead = block.firstLead + offset / TrailsPerLead(block);
      const unsigned trail = TrailAt(block, offset % TrailsPerLead(block));
      return std::string{static_cast<char>(lead), static_cast<char>(trail)};
    }
    offset -= CellsOf(block);
  }
  return std::string();
}

}  // namespace zorvika
