/*
 * Runs the firmware helpers on small files built in a test folder: hex text becomes a binary
 * image, a 64-byte header is split from its payload, and fixed-length buffers become text. The
 * tables of damaged input also check the output path after a refusal: an earlier file keeps its
 * content, or no file appears.
 */
#include "common/Firmware.h"

#include <gtest/gtest.h>

#include <string>

#include "FileTestUtil.h"
#include "TestEnvironment.h"
#include "common/FixedText.h"

namespace {

// Appends values one by one, so zero bytes and values above 0x7F can stand in the expected data.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

// Addresses that no record writes hold 0xFF, so data at 0x0020 is expected after 32 such bytes.
std::string Filled(std::size_t n) { return std::string(n, '\xFF'); }

}  // namespace

// In ":020020001122AB" two bytes go to address 0x0020. The checksum brings the byte sum to zero:
// 02+00+20+00+11+22 is 0x55, and 0x55+0xAB is 0x100.
TEST(IntelHexToBinary, ConvertsDataRecords) {
  struct Row {
    const char* name;
    std::string hex;
    std::string binary;
  } rows[] = {
      {"data record then end of file", ":020020001122AB\n:00000001FF\n", Filled(32) + "\x11\x22"},
      {"CRLF lines and lower-case digits", ":020020001122ab\r\n:00000001ff\r\n", Filled(32) + "\x11\x22"},
      {"extended address record is ignored", ":020000040001F9\n:020020001122AB\n:00000001FF\n",
       Filled(32) + "\x11\x22"},
      {"records in any order, gaps stay 0xFF", ":0100040033C8\n:01000000AA55\n",
       Bytes({0xAA, 0xFF, 0xFF, 0xFF, 0x33})},
      {"the byte at 0xFFFF reaches the output", ":01FFFF0042BF\n", Filled(0xFFFF) + "\x42"},
      {"no data records give an empty image", ":00000001FF\n", ""},
      {"blank lines are skipped", "\n:020020001122AB\n\n", Filled(32) + "\x11\x22"},
  };
  std::string dir = MakeTestDir("hex");
  for (const auto& r : rows) {
    PutFile(dir + "/in.hex", r.hex);
    ASSERT_TRUE(IntelHexToBinary(dir + "/in.hex", dir + "/out.bin")) << r.name;
    EXPECT_EQ(GetFile(dir + "/out.bin"), r.binary) << r.name;
  }
}

// Apart from the checksum row, the reason for refusal lies elsewhere. The record at 0xFFFF has a
// correct checksum, but its second byte would land at 0x10000.
TEST(IntelHexToBinary, RejectsDamagedFilesAndKeepsTheOldBinary) {
  struct Row {
    const char* name;
    std::string hex;
  } rows[] = {
      {"checksum mismatch", ":020020001122AC\n"},
      {"data beyond 0xFFFF", ":02FFFF001122CD\n"},
      {"record shorter than its byte count", ":040020001122AB\n"},
      {"non-hex digit", ":02002000112GAB\n"},
      {"line that is no record", "garbage\n:020020001122AB\n"},
      {"odd number of digits", ":020020001122AB0\n"},
  };
  std::string dir = MakeTestDir("hexbad");
  for (const auto& r : rows) {
    PutFile(dir + "/in.hex", r.hex);
    // Written anew for each row, so one row's result cannot hide another's.
    PutFile(dir + "/out.bin", "old");
    EXPECT_FALSE(IntelHexToBinary(dir + "/in.hex", dir + "/out.bin")) << r.name;
    EXPECT_EQ(GetFile(dir + "/out.bin"), "old") << r.name;
  }
  EXPECT_FALSE(IntelHexToBinary(dir + "/missing.hex", dir + "/out.bin"));
}

namespace {
// Both lengths are stored low byte first, at offsets 2 and 44. They are written as given, whatever
// the payload's real size, so callers can build headers that contradict the file.
std::string FirmwareFile(int headerLength, uint32_t payloadLength, const std::string& payload) {
  std::string header(64, '\0');
  header[0] = 'K';
  header[2] = static_cast<char>(headerLength & 0xFF);
  header[3] = static_cast<char>(headerLength >> 8);
  for (int i = 0; i < 4; ++i) header[44 + i] = static_cast<char>((payloadLength >> (8 * i)) & 0xFF);
  return header + payload;
}
}  // namespace

TEST(StripFirmwareHeader, WritesThePayloadAndHandsBackTheHeader) {
  std::string dir = MakeTestDir("fw");
  // The payload is 11 characters of record, CR, LF and "XY", 15 bytes in all. The trailer added
  // below lies past that length and must not be copied.
  std::string file = FirmwareFile(64, 15, ":00000001FF\r\n" "XY");
  PutFile(dir + "/unit.kpx", file + "trailer");
  TFirmwareHeader header{};
  ASSERT_TRUE(StripFirmwareHeader(dir + "/unit.kpx", dir + "/firmware.hex", &header));
  EXPECT_EQ(GetFile(dir + "/firmware.hex"), ":00000001FF\r\nXY");
  EXPECT_EQ(std::string(header.begin(), header.end()), file.substr(0, 64));
}

// The huge length guards the size check against wrapping: 64 + 0xFFFFFFFF is 63 in 32 bits, which
// would seem to fit.
TEST(StripFirmwareHeader, RefusesBadFiles) {
  struct Row {
    const char* name;
    std::string content;
  } rows[] = {
      {"header length not 64", FirmwareFile(32, 2, "ab")},
      {"payload longer than the file", FirmwareFile(64, 3, "ab")},
      {"huge payload length", FirmwareFile(64, 0xFFFFFFFFu, "ab")},
      {"shorter than a header", std::string(40, '\0')},
  };
  std::string dir = MakeTestDir("fwbad");
  for (const auto& r : rows) {
    PutFile(dir + "/unit.kpx", r.content);
    TFirmwareHeader header{};
    EXPECT_FALSE(StripFirmwareHeader(dir + "/unit.kpx", dir + "/out.hex", &header)) << r.name;
    EXPECT_FALSE(std::filesystem::exists(dir + "/out.hex")) << r.name;
  }
  PutFile(dir + "/good.kpx", FirmwareFile(64, 0, ""));
  // A null header pointer is refused before any output is made.
  EXPECT_FALSE(StripFirmwareHeader(dir + "/good.kpx", dir + "/out.hex", nullptr));
  TFirmwareHeader header{};
  EXPECT_FALSE(StripFirmwareHeader(dir + "/missing.kpx", dir + "/out.hex", &header));
}

TEST(BufferToText, StopsAtTheFirstZeroByteOrTheLength) {
  EXPECT_EQ(BufferToText("AB\0\0\0\0", 6), "AB");
  EXPECT_EQ(BufferToText("ABCDEFGH", 6), "ABCDEF");
  EXPECT_EQ(BufferToText("\0BC", 3), "");
  EXPECT_EQ(BufferToText(nullptr, 6), "");
}
