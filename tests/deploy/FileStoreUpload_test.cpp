// The file-store upload and read-back against the virtual controller on loopback.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "DeployTestFiles.h"
#include "FileStoreTestReader.h"
#include "deploy/Fcefilesystem.h"
#include "deploy/FileStoreFormat.h"
#include "deploy/FileStoreReadBack.h"
#include "deploy/FileStoreUpload.h"
#include "deploy/ProjectFromRestoreFolder.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "tests/link/CommThreadFixture.h"

namespace fs = std::filesystem;

namespace {
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// One acknowledged file-store write: the address it named and the bytes it carried.
struct TWrite {
  uint32_t Address;
  std::vector<uint8_t> Data;
};

// Fixture with a small project, a web folder and a connected thread. Tests call Run for an upload,
// then compare the recorded Writes, the flash and the files in the backup folder; read-back tests
// go on to check the restore folder.
class Upload : public CommThreadTest {
 protected:
  Upload() : Folders("upload") {}
  void SetUp() override {
    CommThreadTest::SetUp();
    Project = Folders.Root + "/Hall/project.oxrm";
    PutFile(Project, "[SETUP]\r\nNAME=Hall\r\n");
    PutFile(Folders.Root + "/Hall/project.oxril", "[1]\r\nSource=lamp.png\r\nName=Lamp\r\n");
    PutFile(Folders.Root + "/Hall/PLAN1.jpg", "plan one");
    PutFile(Folders.Root + "/Hall/IMGLIB/lamp.png", "lamp");
    Web = Folders.Root + "/appdata/OXR/WEB/";
    PutFile(Web + "index.xml", "<index/>");
    PutFile(Web + "images/on.png", "on");
    // Wraps the handler already in place and records a write only once that one has acknowledged
    // it. Data[1] to Data[4] hold the address, high byte first, so 10 00 00 02 is 0x10000002, and
    // the payload starts at Data[5]. A test that wraps service 34 again keeps the recording for
    // what it passes on; a write it acknowledges by itself never shows up in Writes.
    Controller.SetHandler(34, [inner = Controller.Handler(34), this](TVcMemory& m, const TVcRequest& r) {
      TVcReply reply = inner(m, r);
      if (reply.Kind == TVcReplyKind::Acknowledge && r.Data.size() > 5)
        Writes.Add(TWrite{(uint32_t(r.Data[1]) << 24) | (r.Data[2] << 16) | (r.Data[3] << 8) | r.Data[4],
                          std::vector<uint8_t>(r.Data.begin() + 5, r.Data.end())});
      return reply;
    });
    ConnectAndStart();
  }
  TKPXUploadResult Run() {
    // Writes covers the latest run only, whereas Keys and PlansUploaded carry over from one run to
    // the next.
    Writes.Clear();
    return MakeAndWriteAllKPXFile(Project, Thread.get(), &Progress, PlansUploaded);
  }
  // Whether an acknowledged file-store write began in [from, to).
  bool WroteAt(uint32_t from, uint32_t to) {
    for (const TWrite& w : Writes.Values())
      if (w.Address >= from && w.Address < to) return true;
    return false;
  }
  // The offset counts from the start of the store, not as a controller address: the plans' image
  // is at kFileStorePlansAddress - kFileStoreAddress.
  std::vector<uint8_t> Flash(uint32_t offset, std::size_t n) {
    std::vector<uint8_t> out;
    Controller.WithMemory([&](TVcMemory& m) { out.assign(m.Flash.begin() + offset, m.Flash.begin() + offset + n); });
    return out;
  }
  // Puts bytes straight into the controller's memory, past the link, so nothing is recorded in
  // Writes. Whatever lies behind the new bytes stays as it was.
  void PutFlash(uint32_t offset, const std::vector<uint8_t>& bytes) {
    Controller.WithMemory([&](TVcMemory& m) { std::copy(bytes.begin(), bytes.end(), m.Flash.begin() + offset); });
  }
  std::string Backup(const std::string& name) { return GetFile(Folders.Backup() + name); }
  std::string Restore() const { return Folders.Root + "/appdata/OXR/RESTORE/"; }

  TScopedFolders Folders;
  std::string Project, Web;
  // Handed to the upload, which sets it once the plans are in the controller and leaves the plans
  // out while it is set. Tests clear it to have them written again.
  bool PlansUploaded = false;
  Recorded<TWrite> Writes;
  std::vector<std::string> Keys;
  // The message carries a pointer to the text, so the text is copied into Keys while the message
  // is being handled.
  TDirectMessageTarget Progress{[this](const TMessage& m) {
    if (m.Msg == WM_FILESTORE_PROGRESS) Keys.emplace_back(reinterpret_cast<const char*>(m.LParam));
    return intptr_t{0};
  }};
};
}  // namespace

TEST_F(Upload, ControllerWithoutFileStoreGetsOnlyTheProbe) {
  Controller.SetFileStoreSize(0);
  const std::string log = Folders.Root + "/messages.log";
  ASSERT_TRUE(LogFile().Open(log));
  // Drops what connecting has logged, so the frames counted below belong to this upload.
  Controller.ClearDatagramLog();
  TKPXUploadResult r = Run();
  // Closed before the file is read, so that the messages have reached it.
  LogFile().Close();
  // A controller without a file store is no failure: Ok stays true, Supported tells the
  // difference, and the images are still built in the backup folder.
  EXPECT_TRUE(r.Ok);
  EXPECT_FALSE(r.Supported);
  EXPECT_TRUE(Writes.Values().empty());
  std::size_t probes = 0;
  for (const auto& d : Controller.DatagramLog())
    for (const auto& f : d.Frames) {
      // Service 34 writes to the store and 35 reads from it, so the single 35 is the probe.
      EXPECT_NE(f.Service, 34);
      if (f.Service == 35) ++probes;
    }
  EXPECT_EQ(probes, 1u);
  EXPECT_NE(GetFile(log).find("CPM not supported backup"), std::string::npos);
  EXPECT_TRUE(Keys.empty());
  EXPECT_TRUE(fs::exists(Folders.Backup() + "backup.zip"));
  EXPECT_TRUE(fs::exists(Folders.Backup() + "FS_other.kpx"));
  EXPECT_TRUE(fs::exists(Folders.Backup() + "FS_plans.kpx"));
  EXPECT_FALSE(PlansUploaded);
}

TEST_F(Upload, SecondRunWritesOnlyFsOtherHeaderLast) {
  TKPXUploadResult first = Run();
  ASSERT_TRUE(first.Ok) << (first.Notes.empty() ? "" : first.Notes.back());
  EXPECT_TRUE(PlansUploaded);
  EXPECT_TRUE(WroteAt(kFileStorePlansAddress, kFileStorePlansAddress + 0x100000));
  EXPECT_EQ(Keys, (std::vector<std::string>{"textINFO_SaveProjectToPLC", "textINFO_PlansUpdate"}));

  TKPXUploadResult second = Run();
  ASSERT_TRUE(second.Ok);
  std::vector<TWrite> writes = Writes.Values();
  ASSERT_GE(writes.size(), 2u);
  // The flag set by the first run is still up, so the plans stay untouched, while FS_other is sent
  // again in full.
  EXPECT_FALSE(WroteAt(kFileStorePlansAddress, kFileStorePlansAddress + 0x100000));
  const std::vector<uint8_t> image = Bytes(Backup("FS_other.kpx"));
  // the first datagram's write carries the image with bytes 2 to 65 erased
  EXPECT_EQ(writes[0].Address, kFileStoreAddress);
  ASSERT_GE(writes[0].Data.size(), 66u);
  // Bytes 2 to 65 go out as 0xFF first and get their real values in the very last write. An upload
  // that breaks off before that leaves a header that does not read as an image.
  EXPECT_EQ(std::vector<uint8_t>(writes[0].Data.begin() + 2, writes[0].Data.begin() + 66), std::vector<uint8_t>(64, 0xFF));
  EXPECT_EQ(writes.back().Address, 0x10000002u);
  EXPECT_EQ(writes.back().Data, std::vector<uint8_t>(image.begin() + 2, image.begin() + 66));
  EXPECT_EQ(Flash(0, image.size()), image);
}

// A write the controller acknowledged but never made (as a lost write whose place another reply
// took): the image does not read back as written and is written again.
TEST_F(Upload, AnImageThatDoesNotReadBackIsWrittenAgain) {
  // The counter lives in the lambda, so only the first write of the whole upload is acknowledged
  // without being carried out; the repeat goes through to the real handler.
  Controller.SetHandler(34, [inner = Controller.Handler(34), n = 0](TVcMemory& m, const TVcRequest& r) mutable {
    return ++n == 1 ? TVcReply::Ack() : inner(m, r);
  });
  TKPXUploadResult r = Run();
  ASSERT_TRUE(r.Ok) << (r.Notes.empty() ? "" : r.Notes.back());
  const std::vector<uint8_t> other = Bytes(Backup("FS_other.kpx"));
  EXPECT_EQ(Flash(0, other.size()), other);
  const std::vector<uint8_t> plans = Bytes(Backup("FS_plans.kpx"));
  EXPECT_EQ(Flash(kFileStorePlansAddress - kFileStoreAddress, plans.size()), plans);
}

TEST_F(Upload, AnImageThatNeverReadsBackFailsNamingWhere) {
  // Only a write starting exactly here, at 0x100001EA, is swallowed. It is swallowed on each
  // attempt, so repeating the image cannot fill the gap and the upload has to give up.
  const uint32_t lost = kFileStoreAddress + 245 * 2;
  Controller.SetHandler(34, [inner = Controller.Handler(34), lost](TVcMemory& m, const TVcRequest& r) {
    const uint32_t at = (uint32_t(r.Data[1]) << 24) | (r.Data[2] << 16) | (r.Data[3] << 8) | r.Data[4];
    return at == lost ? TVcReply::Ack() : inner(m, r);
  });
  TKPXUploadResult r = Run();
  EXPECT_FALSE(r.Ok);
  ASSERT_FALSE(r.Notes.empty());
  // The note gives the first differing address as eight hex digits, which has to be the start of
  // the lost write.
  EXPECT_EQ(r.Notes.back(), "FS_other.kpx reads back from the controller other than it was written, first at 0x" +
                                IntToHex(lost, 8));
  EXPECT_FALSE(PlansUploaded);
}

TEST_F(Upload, ClearedFlagWritesThePlansAgain) {
  ASSERT_TRUE(Run().Ok);
  ASSERT_TRUE(Run().Ok);
  EXPECT_FALSE(WroteAt(kFileStorePlansAddress, kFileStorePlansAddress + 0x100000));
  PlansUploaded = false;  // a mode switch
  ASSERT_TRUE(Run().Ok);
  EXPECT_TRUE(WroteAt(kFileStorePlansAddress, kFileStorePlansAddress + 0x100000));
  const std::vector<uint8_t> plans = Bytes(Backup("FS_plans.kpx"));
  EXPECT_EQ(Flash(0x100000, plans.size()), plans);
  // The plans come after FS_other and follow the same order, so the last write of the run is their
  // own header from byte 2 on.
  EXPECT_EQ(Writes.Values().back().Address, kFileStorePlansAddress + 2);
}

TEST_F(Upload, FullFileStoreNamesTheImageAndReadsBackAsAbsent) {
  // room for FS_other but not for its header's last write
  ASSERT_TRUE(Run().Ok);
  const std::string oldImage = Backup("FS_other.kpx");
  // Back to the erased state, so that neither image of the first run can be taken for a result of
  // the second.
  Controller.WithMemory([](TVcMemory& m) { std::fill(m.Flash.begin(), m.Flash.end(), 0xFF); });
  PlansUploaded = false;
  // The image goes out once in full with its header blanked, which uses up the limit; the 64
  // header bytes that should follow no longer fit.
  Controller.SetFileStoreLimit(static_cast<int64_t>(oldImage.size()));
  TKPXUploadResult r = Run();
  EXPECT_FALSE(r.Ok);
  ASSERT_FALSE(r.Notes.empty());
  EXPECT_NE(r.Notes.back().find("FS_other.kpx"), std::string::npos) << r.Notes.back();
  EXPECT_FALSE(PlansUploaded);
  // The header never arrived, so these bytes are still erased and the read-back below finds no
  // image at all.
  EXPECT_EQ(Flash(2, 64), std::vector<uint8_t>(64, 0xFF));
  EXPECT_TRUE(fs::exists(Folders.Backup() + "FS_other.kpx"));
  EXPECT_TRUE(fs::exists(Folders.Backup() + "backup.zip"));

  PutFile(Restore() + "stale.txt", "old");
  std::string result;
  std::vector<std::string> notes;
  // Finding no image is not an error of the read: it succeeds, and the earlier content of the
  // restore folder is still cleared away.
  EXPECT_TRUE(NactiProjektZPLC(Thread.get(), result, &notes));
  EXPECT_EQ(result, Restore());
  EXPECT_TRUE(TreeContents(Restore()).empty());
}

TEST_F(Upload, RepliesDroppedBeforeTheHeaderWriteLeaveNoImage) {
  ASSERT_TRUE(Run().Ok);
  const std::size_t size = Backup("FS_other.kpx").size();
  Controller.WithMemory([](TVcMemory& m) { std::fill(m.Flash.begin(), m.Flash.end(), 0xFF); });
  PlansUploaded = false;
  bool opened = false;
  ASSERT_TRUE(Thread->StartCommunicate(opened));  // no poll among the counted replies
  // the probe's reply and the image's datagrams of five 200-byte writes but the last go through;
  // that one is carried out each time, its reply never comes
  const int imageDatagrams = static_cast<int>(((size + 199) / 200 + 4) / 5);
  // The last argument is the number of replies let through before dropping starts. For a size of
  // 2101 the formula gives 11 writes and 3 datagrams; of 3 replies the probe takes one, which
  // leaves two for the image. The 1000 drops are there to swallow the answers to repeated sendings
  // as well.
  Controller.InjectFault(TVcFault::DropReply, 1000, imageDatagrams);
  TKPXUploadResult r = Run();
  // Cleared before the link is given back, because the read-back below needs its replies.
  Controller.ClearFaults();
  Thread->FinishCommunicate(opened);
  EXPECT_FALSE(r.Ok);
  ASSERT_FALSE(r.Notes.empty());
  EXPECT_NE(r.Notes.back().find("FS_other.kpx"), std::string::npos) << r.Notes.back();
  // The header's tail must not go out while a part of the body is still unanswered.
  for (const TWrite& w : Writes.Values()) EXPECT_NE(w.Address, kFileStoreOtherHeaderTail);
  EXPECT_FALSE(PlansUploaded);
  EXPECT_FALSE(WroteAt(kFileStorePlansAddress, kFileStorePlansAddress + 0x100000));

  std::string result;
  EXPECT_TRUE(NactiProjektZPLC(Thread.get(), result));
  EXPECT_EQ(result, Restore());
  EXPECT_TRUE(TreeContents(Restore()).empty());
}

TEST_F(Upload, FullFileStoreDuringThePlansKeepsTheFlagClear) {
  ASSERT_TRUE(Run().Ok);
  const std::string other = Backup("FS_other.kpx");
  PlansUploaded = false;
  // FS_other takes its own size plus 64 for the second writing of its header. That leaves 10
  // bytes, so the plans' image is the one that fails.
  Controller.SetFileStoreLimit(static_cast<int64_t>(other.size()) + 64 + 10);
  TKPXUploadResult r = Run();
  EXPECT_FALSE(r.Ok);
  ASSERT_FALSE(r.Notes.empty());
  EXPECT_NE(r.Notes.back().find("FS_plans.kpx"), std::string::npos) << r.Notes.back();
  EXPECT_FALSE(PlansUploaded);
}

TEST_F(Upload, FailedProbeWritesNothingAndSaysSo) {
  // A refused probe leaves open whether there is a store at all, so unlike a store of size 0 it
  // counts as a failure.
  Controller.SetHandler(35, [](TVcMemory&, const TVcRequest&) { return TVcReply::Refused(); });
  TKPXUploadResult r = Run();
  EXPECT_FALSE(r.Ok);
  ASSERT_FALSE(r.Notes.empty());
  EXPECT_NE(r.Notes.back().find("could not be read"), std::string::npos);
  EXPECT_TRUE(Writes.Values().empty());
  EXPECT_FALSE(PlansUploaded);
}

TEST_F(Upload, AWriteTheControllerRefusesIsNamedWithItsOwnCauseNotAnEarlierTransfers) {
  // A program load that failed earlier, with words of its own.
  const std::string image = Folders.Root + "/damaged.58R";
  PutFile(image, "not a program");
  PutFile(Folders.Root + "/damaged.qdl", "not a table");
  const TStatus loaded = Thread->lofiplc(image);
  ASSERT_FALSE(loaded);
  // Makes sure the earlier failure really left the word "damaged" behind; without it the last
  // check of this test would prove nothing.
  ASSERT_NE(loaded.Failure().Detail.find("damaged"), std::string::npos);
  Controller.SetHandler(34, [](TVcMemory&, const TVcRequest&) { return TVcReply::Refused(); });
  TKPXUploadResult r = Run();
  EXPECT_FALSE(r.Ok);
  ASSERT_FALSE(r.Notes.empty());
  const std::string& note = r.Notes.back();
  EXPECT_NE(note.find("could not be written into the controller"), std::string::npos) << note;
  EXPECT_NE(note.find("The controller did not answer"), std::string::npos) << note;
  EXPECT_EQ(note.find("damaged"), std::string::npos) << note;
}

TEST_F(Upload, ImagesTooLargeForTheirPlaceAreRefusedBeforeAnyWrite) {
  // pseudo-random bytes, so that the backup archive cannot shrink them
  auto noise = [](std::size_t n) {
    std::string s(n, 0);
    uint32_t x = 12345;
    // The fixed seed gives the same bytes on each run. Bits 16 to 23 are taken because the lowest
    // bits of such a generator repeat after a short cycle.
    for (char& c : s) c = static_cast<char>((x = x * 1103515245 + 12345) >> 16);
    return s;
  };
  struct {
    const char* What;
    std::string File;
    const char* Named;
  } cases[] = {
      {"FS_other past its 1 MiB slot", "/appdata/OXR/WEB/big.js", "FS_other"},
      {"FS_plans past the store's end", "/Hall/BIG.jpg", "FS_plans"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // 1100000 bytes are more than the 1048576 of 1 MiB, so the file alone overfills the place its
    // image has.
    PutFile(Folders.Root + c.File, noise(1100000));
    TKPXUploadResult r = Run();
    // Removed before the next case, which would otherwise be refused for this file as well.
    fs::remove(Folders.Root + c.File);
    EXPECT_FALSE(r.Ok);
    // The notes are joined because the test does not fix which of them names the image and its
    // size.
    std::string all;
    for (const std::string& n : r.Notes) all += n + "\n";
    EXPECT_NE(all.find(c.Named), std::string::npos) << all;
    EXPECT_NE(all.find("bytes"), std::string::npos) << all;
    EXPECT_TRUE(Writes.Values().empty());
    EXPECT_FALSE(PlansUploaded);
    EXPECT_EQ(Flash(0, 66), std::vector<uint8_t>(66, 0xFF));
  }
}

// The plans' image written ahead of the rest: only under the access its caller holds, checked
// before its first write, and header last like the whole upload's.
TEST_F(Upload, PlansImageAheadNeedsTheHeldLinkAndACheckedImage) {
  TFileStorePlansImage plans = MakeFileStorePlansImage(Project);
  ASSERT_TRUE(plans.Made);
  // The link has not been taken yet, so the call must turn down even a good image without sending
  // anything.
  TPlansImageWrite w = WriteFileStorePlansImage(Thread.get(), plans);
  EXPECT_FALSE(w.Ok);
  EXPECT_FALSE(w.Written);
  EXPECT_TRUE(Writes.Values().empty());

  bool taken = false;
  ASSERT_TRUE(Thread->StartCommunicate(taken).Ok());
  TFileStorePlansImage cut = plans;
  // Cuts off the two CRC bytes that end an image and one byte before them, so the bytes no longer
  // agree with the length in the header.
  cut.Bytes.resize(cut.Bytes.size() - 3);
  w = WriteFileStorePlansImage(Thread.get(), cut);
  EXPECT_FALSE(w.Ok);
  ASSERT_FALSE(w.Notes.empty());
  EXPECT_NE(w.Notes.back().find("FS_plans.kpx"), std::string::npos) << w.Notes.back();
  EXPECT_TRUE(Writes.Values().empty());

  w = WriteFileStorePlansImage(Thread.get(), plans);
  // Given back before the checks, because a failing ASSERT leaves the test at once and would skip
  // it.
  Thread->FinishCommunicate(taken);
  EXPECT_TRUE(w.Ok && w.Written);
  const std::vector<TWrite> writes = Writes.Values();
  ASSERT_GE(writes.size(), 2u);
  EXPECT_EQ(writes.front().Address, kFileStorePlansAddress);
  EXPECT_EQ(writes.back().Address, kFileStorePlansAddress + 2);
  EXPECT_EQ(Flash(kFileStorePlansAddress - kFileStoreAddress, plans.Bytes.size()), plans.Bytes);
}

// The caller's link work still under way (the plans' image sent ahead) is waited for once the
// images are built and before the store's own first request; what it did counts, and its failure
// ends the upload with nothing written.
TEST_F(Upload, LinkWorkAheadIsWaitedForBetweenTheBuildAndTheFirstRequest) {
  struct TCase {
    const char* Name;
    bool AheadOk;
    bool PlansSentAhead;
  };
  for (const TCase& c : {TCase{"plans sent ahead", true, true}, TCase{"nothing ahead", true, false},
                         TCase{"ahead failed", false, false}}) {
    SCOPED_TRACE(c.Name);
    PlansUploaded = false;
    // The file left by the previous case has to go, or its presence would not show that this run
    // has built its images.
    fs::remove(Folders.Backup() + "FS_other.kpx");
    Controller.ClearDatagramLog();
    Writes.Clear();
    // File-store writes and reads; the thread's own polling may come between.
    auto storeRequests = [&] {
      std::size_t n = 0;
      for (const auto& d : Controller.DatagramLog())
        for (const auto& f : d.Frames) n += f.Service == 34 || f.Service == 35;
      return n;
    };
    bool built = false;
    // Any value but 0 will do: if LinkWorkAhead is never called, the check for 0 below fails.
    std::size_t requestsBefore = 99;
    TFileStoreMadeBefore made;
    made.LinkWorkAhead = [&](std::vector<std::string>& notes) {
      built = fs::exists(Folders.Backup() + "FS_other.kpx");
      requestsBefore = storeRequests();
      // Set from inside the work, so the upload has to look at the flag after waiting and not when
      // it is called.
      if (c.PlansSentAhead) PlansUploaded = true;
      if (!c.AheadOk) notes.push_back("FS_plans.kpx went wrong");
      return c.AheadOk;
    };
    const TKPXUploadResult r = MakeAndWriteAllKPXFile(Project, Thread.get(), &Progress, PlansUploaded, made);
    EXPECT_TRUE(built);
    EXPECT_EQ(requestsBefore, 0u);
    EXPECT_EQ(r.Ok, c.AheadOk);
    EXPECT_EQ(WroteAt(kFileStoreAddress, kFileStorePlansAddress), c.AheadOk);
    // The plans are written only if the work went well and did not send them itself: of the three
    // cases that is "nothing ahead".
    EXPECT_EQ(WroteAt(kFileStorePlansAddress, kFileStorePlansAddress + 0x100000), c.AheadOk && !c.PlansSentAhead);
    if (!c.AheadOk) {
      ASSERT_FALSE(r.Notes.empty());
      EXPECT_EQ(r.Notes.back(), "FS_plans.kpx went wrong");
      // Not even the probe goes out after the work ahead has failed.
      EXPECT_EQ(storeRequests(), 0u);
    }
  }
}

TEST_F(Upload, ReadBackReplacesTheRestoreFolderWholeAndLeavesNoStagingBeside) {
  ASSERT_TRUE(Run().Ok);
  // The folder's name without its closing slash plus ".new/", so RESTORE/ is staged in
  // RESTORE.new/ beside it.
  const std::string staging = Restore().substr(0, Restore().size() - 1) + ".new/";
  PutFile(Restore() + "stale.txt", "old");
  // Left over from an earlier read; it must neither stop this one nor turn up in its result.
  PutFile(staging + "left.txt", "of an interrupted read");
  std::string result;
  ASSERT_TRUE(NactiProjektZPLC(Thread.get(), result));
  EXPECT_EQ(result, Restore());
  EXPECT_FALSE(fs::exists(staging));
  std::vector<std::string> names;
  for (const std::string& entry : TreeContents(Restore())) names.push_back(entry.substr(0, entry.find('=')));
  for (const char* gone : {"stale.txt", "left.txt"})
    EXPECT_EQ(std::find(names.begin(), names.end(), gone), names.end()) << gone;
  EXPECT_EQ(GetFile(Restore() + "0.kpx"), Backup("FS_other.kpx"));
  struct stat st{};
  ASSERT_EQ(::stat(Restore().c_str(), &st), 0);
  // The folder itself is open to its owner only.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A second read in a row finds its own previous one and replaces it the same way.
  ASSERT_TRUE(NactiProjektZPLC(Thread.get(), result));
  EXPECT_EQ(GetFile(Restore() + "1.kpx"), Backup("FS_plans.kpx"));
  EXPECT_FALSE(fs::exists(staging));
}

TEST_F(Upload, BuildUploadReadBackGivesTheFixtureBack) {
  ASSERT_TRUE(Run().Ok);
  PutFile(Restore() + "stale.txt", "old");
  std::string result;
  std::vector<std::string> notes;
  ASSERT_TRUE(NactiProjektZPLC(Thread.get(), result, &notes));
  EXPECT_EQ(result, Restore());
  // The streamed part runs only when the check fails, so front() is never called on an empty list.
  EXPECT_TRUE(notes.empty()) << notes.front();
  EXPECT_FALSE(fs::exists(Restore() + "stale.txt"));
  EXPECT_EQ(GetFile(Restore() + "0.kpx"), Backup("FS_other.kpx"));
  EXPECT_EQ(GetFile(Restore() + "1.kpx"), Backup("FS_plans.kpx"));
  // The upload made two images, numbered 0 and 1; a third file would mean that the walk went on
  // past the plans.
  EXPECT_FALSE(fs::exists(Restore() + "2.kpx"));
  EXPECT_EQ(GetFile(Restore() + "BACKUP/BACKUP.ZIP"), Backup("backup.zip"));
  EXPECT_EQ(GetFile(Restore() + "ROOT/WWW/INDEX.XML"), "<index/>");
  EXPECT_EQ(GetFile(Restore() + "ROOT/WWW/IMAGES/ON.PNG"), "on");
  EXPECT_EQ(GetFile(Restore() + "ROOT/WWW/PLANS/PLAN1.JPG"), "plan one");
  EXPECT_EQ(GetFile(Restore() + "ROOT/WWW/IMGLIB/Lamp"), "lamp");
  EXPECT_EQ(GetFile(Restore() + "PSW.TXT"), GetFile(Web + "PSW.TXT"));
  struct stat st{};
  ASSERT_EQ(::stat((Restore() + "PSW.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  std::string error;
  const std::string project = LoadProjectFromRestoreFolder(result, &error);
  ASSERT_FALSE(project.empty()) << error;
  EXPECT_EQ(GetFile(project), GetFile(Project));
  EXPECT_EQ(GetFile(fs::path(project).parent_path().string() + "/PLAN1.JPG"), "plan one");
}

// One damaged byte among the replies of a 600 KB read-back costs one more asking, not the load.
TEST_F(Upload, ReadBackOfSixHundredKilobytesSurvivesOneDamagedReply) {
  std::string noise(600000, 0);
  uint32_t x = 11;
  for (char& c : noise) c = static_cast<char>((x = x * 1103515245 + 12345) >> 16);
  PutFile(Web + "big.js", noise);
  ASSERT_TRUE(Run().Ok);
  // Shows that the noise is held in the image at full size, so the read-back takes enough replies
  // for the fault to fall among them.
  ASSERT_GT(Backup("FS_other.kpx").size(), noise.size());
  for (TVcFault fault : {TVcFault::CorruptCheck, TVcFault::CorruptFunction, TVcFault::AckForData}) {
    // Limited to store reads, so the thread's own polling neither takes the fault nor moves the
    // count of 400 replies that pass first.
    Controller.FaultsOnlyFor([](const TVcRequest& r) { return r.Service == 35; });
    Controller.InjectFault(fault, 1, 400);
    std::string result;
    std::vector<std::string> notes;
    ASSERT_TRUE(NactiProjektZPLC(Thread.get(), result, &notes)) << (notes.empty() ? "" : notes.back());
    Controller.ClearFaults();
    EXPECT_TRUE(notes.empty()) << notes.front();
    // Compared inside EXPECT_TRUE so that a mismatch does not print 600000 bytes twice.
    EXPECT_TRUE(GetFile(Restore() + "ROOT/WWW/BIG.JS") == noise) << static_cast<int>(fault);
  }
}

TEST_F(Upload, ReadBackTakesOnlyImagesThatCheck) {
  ASSERT_TRUE(Run().Ok);
  std::vector<uint8_t> other = Bytes(Backup("FS_other.kpx"));
  struct TCase {
    const char* What;
    // A plain function pointer, so the lambdas below cannot capture anything and work on the image
    // they are given.
    void (*Damage)(std::vector<uint8_t>&);
    bool Stops;     // with a reason, rather than at the end of the images
    // True only for the wrapping slot. In 32 bits 0x10000000 + 64 + 0xFFFFFFC0 is 0x10000000
    // again, so following it would lead back to the same image; that image is kept and the walk
    // stops with a note.
    bool Unpacked;  // the image itself checks and is taken
  };
  const TCase cases[] = {
      {"header length 63, CRC good", [](std::vector<uint8_t>& v) { v[2] = 63; testfs::PutCrc(v, 62, 0, 62); }, false, false},
      {"header CRC off", [](std::vector<uint8_t>& v) { v[10] ^= 1; }, true, false},
      {"directory CRC off", [](std::vector<uint8_t>& v) { v[80 + testfs::U32(v, 76) * 59] ^= 1; }, true, false},
      {"body past the end", [](std::vector<uint8_t>& v) { testfs::Put32(v, 80, 0x00100000); testfs::Reseal(v); }, true, false},
      {"length 0xFFFFFFFF",
       [](std::vector<uint8_t>& v) {
         // Adding the 64 header bytes to this length wraps to 63 in 32 bits, which would pass for
         // a tiny image. The second field is kept 2 below the first and the header CRC is made
         // good, so the length itself has to be what is refused.
         testfs::Put32(v, 44, 0xFFFFFFFF);
         testfs::Put32(v, 48, 0xFFFFFFFD);
         testfs::PutCrc(v, 62, 0, 62);
       },
       true, false},
      {"slot wrapping to 0x10000000", [](std::vector<uint8_t>& v) { testfs::Put32(v, 68, 0xFFFFFFC0); testfs::Reseal(v); }, true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // A fresh copy for each case, so the damages do not add up.
    std::vector<uint8_t> damaged = other;
    c.Damage(damaged);
    PutFlash(0, damaged);
    std::string result;
    std::vector<std::string> notes;
    // Damage in the store is not a failed read: the call succeeds and the reason goes into the
    // notes.
    EXPECT_TRUE(NactiProjektZPLC(Thread.get(), result, &notes));
    EXPECT_EQ(result, Restore());
    EXPECT_EQ(notes.empty(), !c.Stops);
    EXPECT_EQ(fs::exists(Restore() + "0.kpx"), c.Unpacked);
    // The plans' image behind is still whole, but the walk does not skip ahead to it.
    EXPECT_FALSE(fs::exists(Restore() + "1.kpx"));
    if (!c.Unpacked) {
      EXPECT_TRUE(TreeContents(Restore()).empty());
    }
  }
}

TEST_F(Upload, ReadBackWritesEmptyEntriesAndNoFreeSlotOrDotDotEntry) {
  PutFile(Folders.Root + "/src/empty", "");
  PutFile(Folders.Root + "/src/x", "secret");
  std::vector<uint8_t> image;
  const std::string src = Folders.Root + "/src/";
  ASSERT_TRUE(WriteFileStoreImage(&image, {src + "empty|ROOT/", src + "missing|ROOT/", src + "x|ROOT/"}, "FS_other.kpx", 0));
  // Entries start at byte 80, take 59 bytes each and hold their name 28 bytes in, which gives 167.
  // The missing source takes no slot, so x follows straight after the empty file.
  const std::size_t nameAt = 80 + 59 + 28;  // the second slot holds x
  ASSERT_EQ(std::string(reinterpret_cast<const char*>(&image[nameAt])), "ROOT/X");
  const std::string dotDot = "../../X";
  std::copy(dotDot.begin(), dotDot.end(), image.begin() + nameAt);
  // With the CRCs made good again, the name is the only thing left to refuse.
  testfs::Reseal(image);
  PutFlash(0, image);
  std::string result;
  std::vector<std::string> notes;
  EXPECT_TRUE(NactiProjektZPLC(Thread.get(), result, &notes));
  EXPECT_EQ(TreeContents(Restore()), (std::vector<std::string>{
                                         "0.kpx=" + std::string(image.begin(), image.begin() + testfs::U32(image, 44) + 64),
                                         "ROOT/EMPTY=",
                                     }));
  // Two levels up from the restore folder is appdata, where "../../X" would lead; the next line
  // looks one level up.
  EXPECT_FALSE(fs::exists(Folders.Root + "/appdata/X"));
  EXPECT_FALSE(fs::exists(Folders.Root + "/appdata/OXR/X"));
  EXPECT_EQ(notes.size(), 1u);
}

TEST_F(Upload, ReadBackNeedsAConnectedThread) {
  PutFile(Restore() + "kept.txt", "kept");
  // Starts out filled, to show that a failed read clears it.
  std::string result = "x";
  EXPECT_FALSE(NactiProjektZPLC(nullptr, result));
  EXPECT_TRUE(result.empty());
  Thread.reset();
  // Makes a new thread that is not connected, the second way the read is refused before it begins.
  Make();
  EXPECT_FALSE(NactiProjektZPLC(Thread.get(), result));
  // A read that cannot start must leave the previous restore folder as it is.
  EXPECT_EQ(GetFile(Restore() + "kept.txt"), "kept");
}

TEST_F(Upload, ReadFailureGivesAnEmptyResultAndKeepsEarlierImages) {
  ASSERT_TRUE(Run().Ok);
  // reads from FS_plans onwards are refused
  Controller.SetHandler(35, [inner = Controller.Handler(35)](TVcMemory& m, const TVcRequest& r) {
    uint32_t a = (uint32_t(r.Data[1]) << 24) | (r.Data[2] << 16) | (r.Data[3] << 8) | r.Data[4];
    return a >= kFileStorePlansAddress ? TVcReply::Refused() : inner(m, r);
  });
  std::string result;
  EXPECT_FALSE(NactiProjektZPLC(Thread.get(), result));
  EXPECT_TRUE(result.empty());
  // The image read in full before the failure stays in the folder although the call returned false
  // with an empty result.
  EXPECT_EQ(GetFile(Restore() + "0.kpx"), Backup("FS_other.kpx"));
  EXPECT_FALSE(fs::exists(Restore() + "1.kpx"));
}

TEST_F(Upload, ADamagedHeaderIsToldAsADamagedStoreNotAsNoBackup) {
  ASSERT_TRUE(Run().Ok);
  std::vector<uint8_t> other = Bytes(Backup("FS_other.kpx"));
  other[10] ^= 1;  // in the image's name: only the header CRC fails
  PutFlash(0, other);
  std::string result, damage, error;
  std::vector<std::string> notes;
  // The folder is empty here just as it is for a store without images. The damage text is what
  // lets the loading step below tell the two apart.
  ASSERT_TRUE(NactiProjektZPLC(Thread.get(), result, &notes, &damage));
  EXPECT_NE(damage.find("header CRC"), std::string::npos) << damage;
  EXPECT_EQ(LoadProjectFromRestoreFolder(result, &error, damage), "");
  EXPECT_NE(error.find("damaged image"), std::string::npos) << error;
  EXPECT_EQ(error.find("holds no project backup"), std::string::npos) << error;
}

TEST_F(Upload, ReadBackKeepsTheSecondEntryOfANameUnderAFreshName) {
  PutFile(Folders.Root + "/src/a", "first");
  PutFile(Folders.Root + "/src/b.txt", "second");
  std::vector<uint8_t> image;
  const std::string src = Folders.Root + "/src/";
  ASSERT_TRUE(WriteFileStoreImage(&image, {src + "a|ROOT/", src + "b.txt|ROOT/"}, "FS_other.kpx", 0));
  const std::size_t firstName = 80 + 28, secondName = 80 + 59 + 28;
  ASSERT_EQ(std::string(reinterpret_cast<const char*>(&image[firstName])), "ROOT/A");
  ASSERT_EQ(std::string(reinterpret_cast<const char*>(&image[secondName])), "ROOT/B.TXT");
  // the second entry's name as the first's, in other letters
  const std::string same = "root/a.TXT";
  std::copy(same.begin(), same.end(), image.begin() + firstName);
  // The new name is longer than the ROOT/A it replaces, so it needs a zero of its own to end it.
  // The second name has the same ten characters as before and needs none.
  image[firstName + same.size()] = 0;
  const std::string again = "ROOT/A.txt";
  std::copy(again.begin(), again.end(), image.begin() + secondName);
  testfs::Reseal(image);
  PutFlash(0, image);
  std::string result;
  std::vector<std::string> notes;
  ASSERT_TRUE(NactiProjektZPLC(Thread.get(), result, &notes));
  EXPECT_EQ(GetFile(Restore() + "root/a.TXT"), "first");
  // Folder names are matched without regard to case, so the entry joins the "root" of the first
  // one. The number goes in front of the extension.
  EXPECT_EQ(GetFile(Restore() + "root/A (2).txt"), "second");
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("twice"), std::string::npos) << notes[0];
}

namespace {
// Every name below the folder, files and folders, sorted.
std::vector<std::string> NamesBelow(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  // With the error code a missing folder gives an empty list instead of an exception. Directory
  // order is not defined, hence the sort afterwards.
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    out.push_back(fs::relative(it->path(), folder).generic_string());
  std::sort(out.begin(), out.end());
  return out;
}
}  // namespace

// The files are written while the image comes in; an image whose own CRC fails at its end, or
// whose read breaks off, leaves none of them and none of its folders, and never changes a file an
// earlier image wrote under the same name.
TEST_F(Upload, ReadBackOfAnImageThatFailsAtItsEndLeavesNothingOfIt) {
  const std::string src = Folders.Root + "/src/";
  std::vector<std::string> list{src + "a|ROOT/"};
  PutFile(src + "a", "first");
  std::vector<uint8_t> first;
  // The slot kFileStoreOtherSlot leads the walk on to the second image.
  ASSERT_TRUE(WriteFileStoreImage(&first, list, "FS_other.kpx", kFileStoreOtherSlot));
  // Enough files in folders of their own for the image to come in many pieces.
  uint32_t x = 3;
  for (int i = 0; i < 150; ++i) {
    std::string body(2000, 0);
    for (char& c : body) c = static_cast<char>((x = x * 1103515245 + 12345) >> 16);
    PutFile(src + "f" + std::to_string(i), body);
    list.push_back(src + "f" + std::to_string(i) + "|ROOT/SUB" + std::to_string(i % 3) + "/");
  }
  // Changed after the first image was made, so both images have an entry ROOT/A, "first" in one
  // and "second" in the other.
  PutFile(src + "a", "second");
  std::vector<uint8_t> second;
  ASSERT_TRUE(WriteFileStoreImage(&second, list, "FS_plans.kpx", 0));
  // Large enough for the refusal at offset 150000 in the last block to fall inside the image.
  ASSERT_GT(second.size(), 200000u);
  const uint32_t plansAt = kFileStorePlansAddress - kFileStoreAddress;
  const std::vector<std::string> firstOnly{"0.kpx", "ROOT", "ROOT/A"};

  {
    SCOPED_TRACE("the second image whole");
    PutFlash(0, first);
    PutFlash(plansAt, second);
    std::string result;
    std::vector<std::string> notes;
    ASSERT_TRUE(NactiProjektZPLC(Thread.get(), result, &notes));
    // A name repeated in a later image replaces the earlier file without a note, unlike the same
    // name twice within one image.
    EXPECT_TRUE(notes.empty()) << notes.front();
    EXPECT_EQ(GetFile(Restore() + "ROOT/A"), "second");
    // 157 names: the three of the first image, 1.kpx, the folders SUB0 to SUB2 and the 150 files.
    // ROOT/A is in both images and counts once.
    EXPECT_EQ(NamesBelow(Restore()).size(), 3u + 1 + 3 + 150);
    EXPECT_EQ(GetFile(Restore() + "ROOT/SUB2/F149"), GetFile(src + "f149"));
  }
  {
    SCOPED_TRACE("the second image's last body byte off");
    std::vector<uint8_t> damaged = second;
    // Length field plus 64 is the image's size and its last two bytes are the CRC, so 3 from the
    // end is the last body byte. The mistake shows only after all entries have come in.
    damaged[testfs::U32(damaged, 44) + 64 - 3] ^= 1;
    PutFlash(plansAt, damaged);
    std::string result, damage;
    std::vector<std::string> notes;
    ASSERT_TRUE(NactiProjektZPLC(Thread.get(), result, &notes, &damage));
    EXPECT_NE(damage.find("image CRC"), std::string::npos) << damage;
    EXPECT_EQ(NamesBelow(Restore()), firstOnly);
    EXPECT_EQ(GetFile(Restore() + "ROOT/A"), "first");
  }
  {
    SCOPED_TRACE("the second image's read refused past its first pieces");
    // Puts the undamaged image back, so the refused read is the only thing wrong in this block.
    PutFlash(plansAt, second);
    Controller.SetHandler(35, [inner = Controller.Handler(35)](TVcMemory& m, const TVcRequest& r) {
      uint32_t a = (uint32_t(r.Data[1]) << 24) | (r.Data[2] << 16) | (r.Data[3] << 8) | r.Data[4];
      return a >= kFileStorePlansAddress + 150000 ? TVcReply::Refused() : inner(m, r);
    });
    std::string result;
    // A broken read returns false, where the bad CRC above returned true with a damage text; what
    // is left in the folder is the same for both.
    EXPECT_FALSE(NactiProjektZPLC(Thread.get(), result));
    EXPECT_EQ(NamesBelow(Restore()), firstOnly);
    EXPECT_EQ(GetFile(Restore() + "ROOT/A"), "first");
  }
}
