// The image phase of an on-line run against the virtual controller: when the controller's program
// is kept, when the firmware folder's base program is loaded first, and how a failed step ends it.
#include "generator/image/ImageAcquisition.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "FileTestUtil.h"
#include "TestEnvironment.h"
#include "generator/run/CommThreadLink.h"
#include "generator/image/ImageHeader.h"
#include "platform/FileIO.h"
#include "tests/link/CommThreadFixture.h"
#include "tools/virtual-controller/VcDefaultState.h"
#include "tools/virtual-controller/VcFirmwareFiles.h"

namespace {

// Reads straight from the controller's memory, without a datagram, so it adds nothing to the log
// that the tests count.
std::string ProgramArea(TVirtualController& vc, std::size_t count) {
  const std::vector<uint8_t> out = Absolute(vc, vc::ProgramArea, count);
  return std::string(out.begin(), out.end());
}

std::size_t ProgramWrites(TVirtualController& vc) { return WritesInto(vc, vc::ProgramArea, vc::ProgramAreaSize); }

// Each download begins by reading the 42-byte program header, so the number of such reads tells
// how many downloads were tried.
std::size_t HeaderReads(TVirtualController& vc) {
  std::size_t n = 0;
  for (const auto& d : vc.DatagramLog())
    for (const auto& f : d.Frames)
      if (f.Service == 2 && f.Address == vc::ProgramArea && f.Length == 42) ++n;
  return n;
}

// Rewrites one big-endian word of the controller's program header with a sound check word.
void SetHeaderWord(TVcMemory& m, std::size_t at, uint16_t value) {
  m.PutBig16(vc::ProgramArea + static_cast<uint32_t>(at), value);
  std::vector<uint8_t> h;
  m.ReadAbsolute(vc::ProgramArea, 42, h);
  const uint8_t flags = h[12];
  // The check word at byte 40 covers bytes 0 to 39 with the upper four bits of byte 12 taken as
  // zero. They are cleared only in this copy.
  h[12] &= 0x0F;
  m.PutBig16(vc::ProgramArea + 40, VcCrcRegister(h.data(), 40));
  m.WriteAbsolute(vc::ProgramArea + 12, &flags, 1);
}

class ImageAcquisitionTest : public CommThreadTest {
 protected:
  void SetUp() override {
    CommThreadTest::SetUp();
    // The folder carries the test's name, so that tests do not find each other's images.
    const std::string base = MakeTestDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    WorkDir = base + "/work";
    FirmwareDir = base + "/firmware";
    ASSERT_TRUE(ForceDirectories(WorkDir));
    ASSERT_TRUE(ForceDirectories(FirmwareDir));
  }
  void Firmware(char major, char minor) { ASSERT_TRUE(WriteVcFirmwareFiles(FirmwareDir, major, minor)); }
  // Needs a started communication thread, since the link is built on it. The datagram log is
  // emptied and the count of command words noted first, so that the later checks see this
  // acquisition alone. Messages are not cleared and gather over several calls.
  bool Acquire() {
    Link = std::make_unique<TCommThreadGeneratorLink>(*Thread);
    Controller.ClearDatagramLog();
    CommandsBefore = Controller.CommandWords().size();
    RunHeader.clear();
    Map = TOrvanMap{};
    TImageAcquisition a{Link.get(), WorkDir, FirmwareDir, &RunHeader, &Map, &IDInfo, &Messages};
    const bool ok = AcquireControllerImage(a);
    Updated = a.Updated;
    return ok;
  }
  std::vector<uint16_t> Commands() {
    auto all = Controller.CommandWords();
    return std::vector<uint16_t>(all.begin() + static_cast<std::ptrdiff_t>(CommandsBefore), all.end());
  }
  std::string WorkImage() { return GetFile(WorkDir + "/" + kImageFileName); }
  // Gives the image an update should upload: the firmware folder's file after the same header
  // patch. The work is done on a copy, which leaves the firmware folder as it was.
  std::string PatchedFirmwareImage() {
    const std::string copy = WorkDir + "/patched.58R";
    EXPECT_TRUE(WriteFileAtomic(copy, GetFile(FirmwareDir + "/" + kImageFileName)));
    EXPECT_TRUE(PatchImageHeader(copy));
    return GetFile(copy);
  }

  std::string WorkDir, FirmwareDir, RunHeader;
  std::unique_ptr<TCommThreadGeneratorLink> Link;
  TOrvanMap Map;
  std::array<uint8_t, TIDInfo::Size> IDInfo{};
  std::vector<std::string> Messages;
  std::size_t CommandsBefore = 0;
  bool Updated = false;
};

// The command words of a complete update, in order. A run that stops because the fresh map cannot
// be read sends only the first two.
const std::vector<uint16_t> kUpdateCommands{0x0141, 0x00B9, 0x0001};

TEST_F(ImageAcquisitionTest, Cases) {
  struct TCase {
    const char* Name;
    char Major, Minor;     // the firmware folder's version; 0: the folder is empty
    const char* Program;   // the controller program's name
    bool HaltBefore;       // HALT at the last poll
    bool HaltUnderAccess;  // HALT set after the caller took access
    bool NoTable;          // the controller's program has no table
    bool Update;
    const char* Header;
  };
  // Versions are compared as major * 256 + minor: 2.5 is 517 and 2.6 is 518. The name must match
  // apart from letter case, so one trailing space already forces an update. Where the program is
  // replaced for a reason other than its version, the header text ends after the PROG line. An
  // empty firmware folder counts as version 0 and leaves the controller's program alone.
  const TCase cases[] = {
      {"equal versions", '2', '5', "ORVAN_CPU_E2_0", false, false, false, false,
       "PROG: ORVAN_CPU_E2_0\nvON : 517\nvOFF: 517\n"},
      {"newer firmware", '2', '6', "ORVAN_CPU_E2_0", false, false, false, true,
       "PROG: ORVAN_CPU_E2_0\nvON : 517\nvOFF: 518\n"},
      {"lower-case name", '2', '5', "orvan_cpu_e2_0", false, false, false, false,
       "PROG: orvan_cpu_e2_0\nvON : 517\nvOFF: 517\n"},
      {"other program", '2', '5', "ORVAN_CPU_E2_0 ", false, false, false, true, "PROG: ORVAN_CPU_E2_0 \n"},
      {"halt at the last poll", '2', '5', "ORVAN_CPU_E2_0", true, false, false, true, "PROG: ORVAN_CPU_E2_0\n"},
      {"halt under access", '2', '5', "ORVAN_CPU_E2_0", false, true, false, false,
       "PROG: ORVAN_CPU_E2_0\nvON : 517\nvOFF: 517\n"},
      {"no table file", '2', '5', "ORVAN_CPU_E2_0", false, false, true, true, "PROG: ORVAN_CPU_E2_0\n"},
      {"empty firmware folder", 0, 0, "ORVAN_CPU_E2_0", false, false, false, false,
       "PROG: ORVAN_CPU_E2_0\nvON : 517\nvOFF: 0\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The previous case's thread is ended before the controller's memory is rebuilt under it.
    Thread.reset();
    Controller.WithMemory([&](TVcMemory& m) {
      BuildDefaultState(m, true);
      const std::string name(c.Program);
      // The whole 17-byte field is written, zeros included, so nothing of the default name remains
      // behind a shorter one.
      std::vector<uint8_t> field(17, 0);
      std::copy(name.begin(), name.end(), field.begin());
      m.WriteAbsolute(vc::ProgramArea + vc::ProgramInfoOffset, field.data(), field.size());
      if (c.NoTable) SetHeaderWord(m, 38, 0);
      if (c.HaltBefore) m.Status = 0;
    });
    std::filesystem::remove_all(FirmwareDir);
    std::filesystem::remove_all(WorkDir);
    ASSERT_TRUE(ForceDirectories(WorkDir));
    ASSERT_TRUE(ForceDirectories(FirmwareDir));
    if (c.Major != 0) Firmware(c.Major, c.Minor);
    ConnectAndStart();
    bool opened = false;
    ASSERT_TRUE(Thread->StartCommunicate(opened));
    // Set only after access was taken, so the last poll still saw the controller running. That
    // poll decides, and the program is kept.
    if (c.HaltUnderAccess) Controller.WithMemory([](TVcMemory& m) { m.Status = 0; });
    // Taken before the acquisition, to compare the downloaded image with what the controller held
    // then.
    const std::string before = ProgramArea(Controller, vc::DefaultProgramSize);
    EXPECT_TRUE(Acquire());
    Thread->FinishCommunicate(opened);
    EXPECT_EQ(Updated, c.Update);
    EXPECT_EQ(RunHeader, c.Header);
    EXPECT_TRUE(FileExists(WorkDir + "/" + kTableFileName));
    if (c.Update) {
      EXPECT_EQ(Commands(), kUpdateCommands);
      const std::string patched = PatchedFirmwareImage();
      // After an update three images must agree: the work file, the patched firmware and the
      // controller's program area.
      EXPECT_EQ(WorkImage(), patched);
      EXPECT_EQ(ProgramArea(Controller, patched.size()), patched);
      EXPECT_EQ(GetFile(WorkDir + "/" + kTableFileName), GetFile(FirmwareDir + "/" + kTableFileName));
      EXPECT_EQ(Map.Word(TOrvanMap::IndxDataSpaceNoREM), 17112);  // the fresh map
      EXPECT_EQ(Map.Word(TOrvanMap::LineHeaders), vc::FirstLineHeaderEntry);
    } else {
      EXPECT_TRUE(Commands().empty());
      EXPECT_EQ(ProgramWrites(Controller), 0u);
      // The downloaded file equals the controller's memory except for the upper four bits of byte
      // 12, which are cleared in it.
      std::string expected = before;
      expected[12] = static_cast<char>(expected[12] & 0x0F);
      EXPECT_EQ(WorkImage(), expected);
    }
    EXPECT_TRUE(Messages.empty());
  }
}

TEST_F(ImageAcquisitionTest, NoLinkDownloadsNothing) {
  DebugCapture debug;
  std::string header;
  TOrvanMap map;
  // With no link, and no place for the ID information or messages, the call still succeeds. The
  // one failed load is only logged.
  TImageAcquisition a{nullptr, WorkDir, FirmwareDir, &header, &map, nullptr, nullptr};
  EXPECT_TRUE(AcquireControllerImage(a));
  EXPECT_FALSE(a.Updated);
  EXPECT_TRUE(header.empty());
  std::size_t catches = 0;
  for (const auto& l : debug.Lines()) catches += l.find("catch::LoadFromFile") != std::string::npos ? 1 : 0;
  EXPECT_EQ(catches, 1u);
  EXPECT_TRUE(Controller.DatagramLog().empty());
}

TEST_F(ImageAcquisitionTest, DamagedFirmwareIsNotUploaded) {
  Firmware('2', '6');
  std::string image = GetFile(FirmwareDir + "/" + kImageFileName);
  // Byte 20 lies in the part of the header that the check word covers. Version 2.6 makes an update
  // due, so the damage is met before anything is written or commanded.
  image[20] = static_cast<char>(image[20] ^ 0x55);  // the check word no longer fits
  ASSERT_TRUE(WriteFileAtomic(FirmwareDir + "/" + kImageFileName, image));
  ConnectAndStart();
  EXPECT_FALSE(Acquire());
  EXPECT_EQ(ProgramWrites(Controller), 0u);
  EXPECT_TRUE(Commands().empty());
  ASSERT_FALSE(Messages.empty());
  EXPECT_NE(Messages.back().find("firmware"), std::string::npos) << Messages.back();
}

TEST_F(ImageAcquisitionTest, MissingFirmwareTableStopsTheUpdate) {
  Firmware('2', '6');
  // The image is intact and newer, so only the absent table can stop the update, and it must do so
  // before the first write.
  std::filesystem::remove(FirmwareDir + "/" + kTableFileName);
  ConnectAndStart();
  EXPECT_FALSE(Acquire());
  EXPECT_EQ(ProgramWrites(Controller), 0u);
  EXPECT_FALSE(Messages.empty());
}

TEST_F(ImageAcquisitionTest, FailedFreshMapStopsBeforeHalt) {
  Firmware('2', '6');
  // Once the controller was switched to RUN, its map can no longer be read.
  auto runSeen = std::make_shared<std::atomic<bool>>(false);
  // The capture takes the present handler before it is replaced, so the wrapper can pass requests
  // on. The flag is shared because the handlers outlive this function's locals.
  Controller.SetHandler(9, [inner = Controller.Handler(9), runSeen](TVcMemory& m, const TVcRequest& r) {
    if (r.Data.size() == 2 && r.Data[1] == 0xB9) *runSeen = true;
    return inner(m, r);
  });
  Controller.SetHandler(11, [inner = Controller.Handler(11), runSeen](TVcMemory& m, const TVcRequest& r) {
    const TVcLoggedFrame f = DescribeVcRequest(r);
    // Map reads before the switch are answered normally, so the update gets as far as its second
    // command and fails only on the fresh map.
    if (*runSeen && f.Area == vcAreaR && f.Address >= vc::MapRAddress) return TVcReply::Refused();
    return inner(m, r);
  });
  ConnectAndStart();
  EXPECT_FALSE(Acquire());
  EXPECT_EQ(Commands(), (std::vector<uint16_t>{0x0141, 0x00B9}));
  ASSERT_FALSE(Messages.empty());
  EXPECT_NE(Messages.back().find("map"), std::string::npos) << Messages.back();
}

TEST_F(ImageAcquisitionTest, OneFailedDownloadIsTriedAgain) {
  Firmware('2', '5');
  // Refused as often as the transfer asks one request (once and three times again), so that the
  // download fails and not only one of its requests.
  auto refusals = std::make_shared<std::atomic<int>>(4);
  Controller.SetHandler(2, [inner = Controller.Handler(2), refusals](TVcMemory& m, const TVcRequest& r) {
    const TVcLoggedFrame f = DescribeVcRequest(r);
    // The address is that of the first read behind the header. fetch_sub returns the old value, so
    // 4, 3, 2 and 1 refuse and the fifth request is served; other addresses do not use up the
    // count.
    if (f.Address == vc::ProgramArea + 42 && refusals->fetch_sub(1) > 0) return TVcReply::Refused();
    return inner(m, r);
  });
  ConnectAndStart();
  EXPECT_TRUE(Acquire());
  EXPECT_FALSE(Updated);
  EXPECT_TRUE(Commands().empty());
  // One header read for the failed download and one for the repeated one, which is enough to keep
  // the program.
  EXPECT_EQ(HeaderReads(Controller), 2u);
}

TEST_F(ImageAcquisitionTest, EmptyControllerProgramIsReplaced) {
  Firmware('2', '5');
  // A program of 42 bytes whose header checks but holds no information record.
  Controller.WithMemory([](TVcMemory& m) {
    // Each call renews the check word, so the header stays valid after both changes and the
    // program is replaced for its missing record, not for a bad header.
    SetHeaderWord(m, 8, 0);
    SetHeaderWord(m, 6, 42);
  });
  ConnectAndStart();
  EXPECT_TRUE(Acquire());
  EXPECT_TRUE(Updated);
  EXPECT_EQ(Commands(), kUpdateCommands);
}

}  // namespace

TEST_F(ImageAcquisitionTest, ADownloadThatNeverChecksFailsNamingWhat) {
  Firmware('2', '5');
  // Every read of the code area's first bytes comes back with one byte changed, as a reply of
  // another request would: the controller's program and the updated one both fail their code CRC.
  Controller.SetHandler(2, [inner = Controller.Handler(2)](TVcMemory& m, const TVcRequest& r) {
    TVcReply reply = inner(m, r);
    const TVcLoggedFrame f = DescribeVcRequest(r);
    const uint32_t wrong = vc::ProgramArea + 0x6C00 + 2;
    // The comparison comes first because the unsigned difference would wrap for a read that starts
    // behind the byte. A refused or short reply is left unchanged.
    if (wrong >= f.Address && wrong - f.Address < reply.Data.size()) reply.Data[wrong - f.Address] ^= 0x01;
    return reply;
  });
  ConnectAndStart();
  // Equal versions would normally keep the program. Here repeating the download cannot help, so
  // the update is tried, and its read-back fails on the same byte.
  EXPECT_FALSE(Acquire());
  EXPECT_FALSE(Updated);
  ASSERT_FALSE(Messages.empty());
  EXPECT_NE(Messages.back().find("read back"), std::string::npos) << Messages.back();
  EXPECT_NE(Messages.back().find("code CRC"), std::string::npos) << Messages.back();
}
