#include "link/TableFileCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

void PutWord(std::string& s, std::size_t at, uint16_t v) {
  s[at] = static_cast<char>(v >> 8);
  s[at + 1] = static_cast<char>(v);
}

// An entry as the table file phase leaves it: length n, n data bytes, the check word, and for a
// unit entry the rest of its 60 bytes after them.
void AddEntry(std::string& table, std::size_t n, std::size_t span, std::vector<uint16_t>& offsets) {
  offsets.push_back(static_cast<uint16_t>(table.size()));
  const std::size_t at = table.size();
  table.resize(at + 2 + span + (span & 1) + 2, '\0');
  PutWord(table, at, static_cast<uint16_t>(n));
  uint32_t sum = static_cast<uint8_t>(table[at]) + static_cast<uint8_t>(table[at + 1]);
  for (std::size_t k = 0; k < n; ++k) {
    table[at + 2 + k] = static_cast<char>(k * 7 + 1);
    sum += static_cast<uint8_t>(table[at + 2 + k]);
  }
  PutWord(table, at + 2 + n, static_cast<uint16_t>(sum));
}

// An image whose directory at 0x80 names the entries at offsets counted from `base` bytes before
// the table file's first byte.
std::string ImageWith(const std::vector<uint16_t>& offsets, uint16_t base) {
  std::string image(0x100, '\0');
  PutWord(image, 26, 0x80);
  PutWord(image, 28, static_cast<uint16_t>(2 * (offsets.size() + 1)));  // one empty slot at the end
  for (std::size_t i = 0; i < offsets.size(); ++i) PutWord(image, 0x80 + 2 * i, static_cast<uint16_t>(offsets[i] + base));
  return image;
}

struct TLayout {
  std::string Table;
  std::vector<uint16_t> Offsets;
};

// Two plain entries and two unit entries whose length words are shorter than their 60-byte span.
TLayout GeneratedLayout() {
  TLayout l;
  l.Table.assign(2, '\0');
  AddEntry(l.Table, 114, 114, l.Offsets);
  AddEntry(l.Table, 27, 60, l.Offsets);
  AddEntry(l.Table, 0, 60, l.Offsets);
  AddEntry(l.Table, 31, 31, l.Offsets);
  return l;
}

TEST(TableFileSound, AFileTheGeneratorLaysOutPassesOnBothKindsOfCpu) {
  // 'K' counts its directory from the table area; 'B' from the program area, which lies 0x4000
  // bytes before its table area here.
  TPlcIdentification k, b;
  k.Raw[11] = 'K';
  k.ProgramArea.Address = 0x200000;
  k.TableArea.Address = 0x240000;
  b.Raw[11] = 'B';
  b.ProgramArea.Address = 0x8000;
  b.TableArea.Address = 0xC000;
  EXPECT_EQ(DirectoryOriginInTableFile(k, true), 0);
  EXPECT_EQ(DirectoryOriginInTableFile(b, false), -0x4000);
  const TLayout l = GeneratedLayout();
  std::string reason;
  EXPECT_TRUE(TableFileSound(ImageWith(l.Offsets, 0), l.Table, DirectoryOriginInTableFile(k, true), &reason)) << reason;
  EXPECT_TRUE(TableFileSound(ImageWith(l.Offsets, 0x4000), l.Table, DirectoryOriginInTableFile(b, false), &reason))
      << reason;
  // The same 'B' directory read as if it counted from the table file finds nothing where it points.
  EXPECT_FALSE(TableFileSound(ImageWith(l.Offsets, 0x4000), l.Table, 0));
}

TEST(TableFileSound, DamageIsFoundAndNamed) {
  struct TCase {
    const char* Name;
    std::function<void(std::string& image, std::string& table, const std::vector<uint16_t>& offsets)> Damage;
    const char* Finding;
  };
  const TCase cases[] = {
      {"a data byte changed", [](std::string&, std::string& t, const std::vector<uint16_t>& o) { t[o[1] + 5] ^= 1; },
       "check word of table entry 1"},
      {"the file cut inside the last entry",
       [](std::string&, std::string& t, const std::vector<uint16_t>& o) { t.resize(o[3] + 20); }, "table entry 3 runs past"},
      {"a directory offset past the file",
       [](std::string& i, std::string&, const std::vector<uint16_t>&) { PutWord(i, 0x80 + 4, 0x7000); },
       "table entry 2 lies outside"},
      {"a directory past the image",
       [](std::string& i, std::string&, const std::vector<uint16_t>&) { PutWord(i, 26, 0xFA); }, "directory lies outside"},
      {"a file without its two leading bytes", [](std::string&, std::string& t, const std::vector<uint16_t>&) { t.resize(1); },
       "two leading bytes"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TLayout l = GeneratedLayout();
    std::string image = ImageWith(l.Offsets, 0);
    c.Damage(image, l.Table, l.Offsets);
    std::string reason;
    EXPECT_FALSE(TableFileSound(image, l.Table, 0, &reason));
    EXPECT_NE(reason.find(c.Finding), std::string::npos) << reason;
  }
}

}  // namespace
