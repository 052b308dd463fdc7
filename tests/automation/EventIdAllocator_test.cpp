/*
 * Covers the numbering of events in a bitmap with one bit for each identifier from 0 to 65535.
 * FindNewUniqueID tries the number an event brings, then a CRC of its GUID, then the lowest free
 * number, and marks what it finds as used, so successive calls on one bitmap affect each other.
 * With nothing free, or without a bitmap, it returns the CRC number.
 */
#include "automation/EventIdAllocator.h"

#include <gtest/gtest.h>

#include "AutomationTestFiles.h"
#include "platform/Log.h"

namespace {
const char* const kGuid = "{6B29FC40-CA47-1067-B31D-00DD010662DA}";
const char* const kGuid2 = "{00000000-1111-2222-3333-444444444444}";

// Lowest bit first: identifier 300 is bit 4 of byte 37.
bool Used(const TEventIDBitmap& b, unsigned n) { return (b[n / 8] >> (n % 8)) & 1; }
void Use(TEventIDBitmap& b, unsigned n) { b[n / 8] = static_cast<uint8_t>(b[n / 8] | (1u << (n % 8))); }

// Opens the program's log file in a test folder for the duration of a test.
struct OpenLog {
  std::string Path;
  explicit OpenLog(const std::string& name) : Path(MakeTestDir(name) + "/messages.log") { LogFile().Open(Path); }
  ~OpenLog() { LogFile().Close(); }
};
}  // namespace

TEST(EventGuidCrc16, Mcrf4xxCheckValues) {
  EXPECT_EQ(EventGuidCrc16("123456789"), 0x6F91);
  EXPECT_EQ(EventGuidCrc16(""), 0xFFFF);
}

TEST(FindNewUniqueID, KeepsBroughtThenGuidNumberThenLowestFree) {
  TEventIDBitmap b{};
  const uint16_t g = EventGuidCrc16(kGuid2);
  // Were both numbers equal, the second call below would move on to the lowest free one and fail
  // to show the GUID step.
  ASSERT_NE(g, 300);
  EXPECT_EQ(FindNewUniqueID(&b, kGuid, 300), 300);
  EXPECT_EQ(FindNewUniqueID(&b, kGuid2, 300), g);
  EXPECT_TRUE(Used(b, 300));
  EXPECT_TRUE(Used(b, g));
}

TEST(FindNewUniqueID, NewEventsBringFFFF) {
  TEventIDBitmap b{};
  // 0xFFFF is a number like the others: the first event to bring it gets it, the second moves on
  // to its GUID number.
  EXPECT_EQ(FindNewUniqueID(&b, kGuid, 0xFFFF), 0xFFFF);
  EXPECT_EQ(FindNewUniqueID(&b, kGuid2, 0xFFFF), EventGuidCrc16(kGuid2));
  EXPECT_EQ(FindNewUniqueID(&b, "", 0), 0);  // 0 is an ordinary identifier
}

TEST(FindNewUniqueID, BothTakenGivesLowestFreeWithOneWarning) {
  OpenLog log("alloc_warn");
  struct Row {
    std::vector<unsigned> taken;
    uint16_t expected;
  } rows[] = {
      {{}, 0},
      {{0, 1, 2}, 3},
      {[] {
         std::vector<unsigned> v;
         for (unsigned i = 0; i < 70; ++i) v.push_back(i);
         return v;
       }(),
       70},
  };
  int rowNo = 0;
  for (const auto& r : rows) {
    TEventIDBitmap b{};
    for (unsigned n : r.taken) Use(b, n);
    // Taking the brought number and the GUID number forces the search. With 0 to 69 taken it
    // passes eight full bytes and stops at bit 6 of byte 8, which is 70.
    Use(b, 5000);
    Use(b, EventGuidCrc16(kGuid));
    EXPECT_EQ(FindNewUniqueID(&b, kGuid, 5000), r.expected) << rowNo++;
    EXPECT_TRUE(Used(b, r.expected));
  }
  std::string text = FileText(log.Path);
  std::size_t count = 0;
  for (std::size_t p = text.find("[WAR] OBSAZENO -------"); p != std::string::npos;
       p = text.find("[WAR] OBSAZENO -------", p + 1))
    ++count;
  EXPECT_EQ(count, 3u);
  EXPECT_NE(text.find("FindNewUniqueID"), std::string::npos);
}

TEST(FindNewUniqueID, AllTakenGivesGuidNumberAndLogsTheError) {
  OpenLog log("alloc_full");
  TEventIDBitmap b;
  b.fill(0xFF);
  EXPECT_EQ(FindNewUniqueID(&b, kGuid, 7), EventGuidCrc16(kGuid));
  std::string text = FileText(log.Path);
  EXPECT_NE(text.find("[ERR] NENALEZENA POZICE *******"), std::string::npos);
  EXPECT_NE(text.find("Překročen maximální počet událostí v systému!!! Kontaktujte výrobce."), std::string::npos);
}

TEST(FindNewUniqueID, WithoutBitmapReturnsGuidNumber) {
  EXPECT_EQ(FindNewUniqueID(nullptr, "123456789", 1), 0x6F91);
}

TEST(FindNewUniqueID, LastFreeIdentifierIsFound) {
  TEventIDBitmap b;
  b.fill(0xFF);
  // 0x7F leaves bit 7 of the last byte clear: 8191 * 8 + 7 = 65535.
  b[8191] = 0x7F;  // only 65535 free
  Use(b, EventGuidCrc16(kGuid));
  EXPECT_EQ(FindNewUniqueID(&b, kGuid, 1), 0xFFFF);
}
