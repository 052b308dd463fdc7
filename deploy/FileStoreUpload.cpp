/*
 * Builds the project's two file-store images and puts them into the controller's flash over one
 * link. MakeAndWriteAllKPXFile prepares the archive and both images first, then takes the link,
 * probes the store and writes; WriteFileStorePlansImage does the plans' part alone, under access
 * that its caller already holds. Both go through the same order of probe, image check and
 * WriteImageHeaderLast, which reads the flash back before an image counts as written. Failures
 * travel as notes in the result, next to its Ok flag.
 */
#include "deploy/FileStoreUpload.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <future>
#include <optional>
#include <system_error>

#include "deploy/DeployFiles.h"
#include "deploy/Fcefilesystem.h"
#include "deploy/FileStoreFormat.h"
#include "deploy/FileStoreReader.h"
#include "deploy/Projectbackup.h"
#include "link/CommAccess.h"
#include "link/LinkFailure.h"
#include "link/Plccommthread.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "platform/Numbers.h"

namespace {
// Nothing in WriteImageHeaderLast compares the image's length with this, so an image has to hold
// at least 66 bytes (2 + 64) before it gets there.
constexpr uint32_t kHeaderTail = 64;  // the header's bytes 2 to 65, written last

std::string Hex(uint32_t v) { return "0x" + IntToHex(v, 8); }

// The key's pointer travels as a plain integer, which works because the message is sent and
// handled before this returns.
void Show(TMessageTarget* progress, const char* key) {
  if (progress) progress->Send(WM_FILESTORE_PROGRESS, 0, reinterpret_cast<intptr_t>(key));
}

// One image, written with its header's bytes 2 to 65 erased and then those bytes, so that an
// interrupted write leaves an image whose header does not check. An acknowledgement tells only that
// some write came, so the image counts as written when it reads back as it is; one that does not
// is written once more.
bool WriteImageHeaderLast(TPLCCommThread* thread, uint32_t address, const std::vector<uint8_t>& image,
                          const std::string& name, std::vector<std::string>& notes) {
  std::array<uint8_t, kHeaderTail> tail{};
  std::copy_n(image.begin() + 2, kHeaderTail, tail.begin());
  std::vector<uint8_t> erased = image;
  std::fill_n(erased.begin() + 2, kHeaderTail, uint8_t{0xFF});
  // A read that succeeds but brings another number of bytes comes here with a good status, so its
  // note ends without a reason.
  auto failed = [&](std::string what, const TStatus& transfer) {
    const std::string why = transfer ? std::string() : transfer.Failure().LogText();
    notes.push_back(name + " " + what + (why.empty() ? "" : ": " + why));
    return false;
  };
  const uint32_t size = static_cast<uint32_t>(image.size());
  std::vector<uint8_t> back;
  // Only a difference found on reading back leads to the second round; a failed write or read ends
  // the work at once. The second round starts from the erased header again, so the rule of the
  // header coming last holds for it too.
  for (int round = 0; round < 2; ++round) {
    if (TStatus w = WriteToFlash(thread, address, erased.data(), size); !w)
      return failed("could not be written into the controller at " + Hex(address), w);
    if (TStatus w = WriteToFlash(thread, address + 2, tail.data(), kHeaderTail); !w)
      return failed("could not be written into the controller at " + Hex(address + 2), w);
    back.clear();
    const TStatus read = thread->ReadFlash(address, size, back);
    if (!read || back.size() != size)
      return failed("could not be read back from the controller at " + Hex(address), read);
    if (back == image) return true;
  }
  // Reached only after two rounds that read back the full size with a difference, so the mismatch
  // lies inside the image. A first difference at offset 300 is noted as address + 0x12C.
  const auto differs = std::mismatch(back.begin(), back.end(), image.begin());
  notes.push_back(name + " reads back from the controller other than it was written, first at " +
                  Hex(address + static_cast<uint32_t>(differs.first - back.begin())));
  return false;
}

// The ends of the images' places: FS_other within its slot, FS_plans within the store.
constexpr uint64_t kOtherEnd = uint64_t{kFileStoreAddress} + kFileStoreOtherSlot;
// Both ends are summed in 64 bits, so a place that reaches the top of the 32-bit range does not
// wrap round to a small address.
constexpr uint64_t kStoreEnd = uint64_t{kFileStoreAddress} + kFileStoreSize;
}  // namespace

TBuildBackup MakeBuildBackup(const std::string& projectFile) {
  TBuildBackup made;
  made.Archive = CreateBackup(projectFile, false, &made.Error);
  return made;
}

// Ok alone does not tell that the plans are in: a null thread, an image not made and a probe of 0
// all return Ok true with Written false, so a caller has to look at Written.
TPlansImageWrite WriteFileStorePlansImage(TPLCCommThread* thread, const TFileStorePlansImage& plans) {
  TPlansImageWrite result;
  if (thread == nullptr || !plans.Made) return result;
  auto fail = [&](std::string text) {
    result.Ok = false;
    result.Notes.push_back(std::move(text));
    return result;
  };
  // Access asked for here would pump the window thread's messages from this one.
  if (!thread->LinkHeld()) return fail("the controller's link is not held; FS_plans.kpx was not written");
  uint32_t probe = 0;
  if (!thread->Link.ReadFlashBlock(kFileStoreAddress, 4, &probe))
    return fail("the controller's file store could not be read at " + Hex(kFileStoreAddress) + "; nothing was written");
  if (probe == 0) return result;
  // The check has to stay ahead of the write, because the writer cuts the header out of the bytes
  // without looking at them.
  std::string error;
  if (!CheckFileStoreImageBytes(plans.Bytes, "FS_plans.kpx", kFileStorePlansAddress, kStoreEnd, &error))
    return fail(error);
  if (!WriteImageHeaderLast(thread, kFileStorePlansAddress, plans.Bytes, "FS_plans.kpx", result.Notes)) {
    result.Ok = false;
    return result;
  }
  result.Written = true;
  return result;
}

// Ok stays false on every return except the probe of 0 and the very end, so an early return needs
// only its note.
TKPXUploadResult MakeAndWriteAllKPXFile(const std::string& projectFile, TPLCCommThread* thread, TMessageTarget* progress,
                                        bool& plansUploaded, const TFileStoreMadeBefore& made,
                                        const std::function<void()>& alongside) {
  DebugOut("{OXR} MakeAndWriteAllKPXFile");
  TKPXUploadResult result;
  auto fail = [&](std::string text) {
    result.Notes.push_back(std::move(text));
    return result;
  };
  if (thread == nullptr) return fail("no connection to the controller");
  const TBuildBackup backupMade = made.Backup ? *made.Backup : MakeBuildBackup(projectFile);
  const std::string& archive = backupMade.Archive;
  if (archive.empty()) return fail("the project backup could not be made: " + backupMade.Error);
  std::string error;
  const std::string backup = WorkFolder("BACKUP");
  const std::string web = WorkFolder("WEB");
  // Holds the project file only when the caller gave none. It must live as long as ini, which then
  // refers to it.
  std::optional<TMemIniFile> read;
  const TMemIniFile& ini = made.Project ? *made.Project : read.emplace(projectFile);
  if (!BuildFileStoreImages(backup, archive, web + "images", web, ini, &result.Notes, made.Plans))
    return fail("the file-store images could not be built");
  // Waited for on every way out below.
  struct TAlongside {
    // Declared before the link access below, so it is destroyed after it: the wait for the second
    // thread comes once the access object is gone.
    std::future<void> Run;
    ~TAlongside() {
      if (Run.valid()) Run.wait();
    }
  } side;
  if (alongside) side.Run = std::async(std::launch::async, alongside);
  // Both images are checked before the first write, so a damaged one leaves the controller as it
  // was; FS_other is, before the wait for the caller's link work.
  std::vector<uint8_t> other;
  // A failure is only remembered here and reported after the probe, so that a controller without a
  // file store is answered as unsupported and not with an image error.
  const bool otherLoaded = LoadFileStoreImageFile(backup + "FS_other.kpx", kFileStoreAddress, kOtherEnd, other, &error);
  // The callback has added its own reasons, so the result goes back as it is. The wait must also
  // stay ahead of the look at plansUploaded below, since the caller holds that variable and may
  // set it when its early write ends.
  if (made.LinkWorkAhead && !made.LinkWorkAhead(result.Notes)) return result;

  // The plans' image is loaded and checked while the store is probed.
  const std::string plansFile = backup + "FS_plans.kpx";
  // A missing plans file, or an error while looking for it, just leaves the plans out:
  // plansUploaded stays clear and the upload can still end Ok.
  std::error_code ec;
  const bool writePlans = !plansUploaded && std::filesystem::exists(plansFile, ec);
  std::vector<uint8_t> plansImage;
  std::string plansError;
  // Declared after the buffers its thread fills: on an early return the destructor of a future
  // from std::async waits for the thread while plansImage and plansError still exist.
  std::future<bool> plansLoaded;
  if (writePlans)
    plansLoaded = std::async(std::launch::async, [&] {
      return LoadFileStoreImageFile(plansFile, kFileStorePlansAddress, kStoreEnd, plansImage, &plansError);
    });

  // Kept to the end of the function, so the probe and both writes happen under one access.
  const TCommAccess access(*thread);
  if (!access.Granted())
    return fail(access.Failure().Key == LinkBusy().Key ? "the controller's link is busy; nothing was written"
                                                       : access.Failure().LogText() + "; nothing was written");

  uint32_t probe = 0;
  if (!thread->Link.ReadFlashBlock(kFileStoreAddress, 4, &probe))
    return fail("the controller's file store could not be read at " + Hex(kFileStoreAddress) + "; nothing was written");
  if (probe == 0) {
    if (LogFile().IsOpen()) LogMessage("MakeAndWriteAllKPXFile", "CPM not supported backup");
    result.Supported = false;
    result.Ok = true;
    return result;
  }

  // Both results are asked for before the first write; get also waits for the loading thread,
  // after which plansError may be read.
  if (!otherLoaded) return fail(error);
  if (writePlans && !plansLoaded.get()) return fail(plansError);

  Show(progress, kTextSaveProjectToPLC);
  if (!WriteImageHeaderLast(thread, kFileStoreAddress, other, "FS_other.kpx", result.Notes)) return result;
  if (writePlans) {
    Show(progress, kTextPlansUpdate);
    // When this fails FS_other is already in the controller, but plansUploaded stays clear, so a
    // later call tries the plans again.
    if (!WriteImageHeaderLast(thread, kFileStorePlansAddress, plansImage, "FS_plans.kpx", result.Notes))
      return result;
    plansUploaded = true;
  }
  result.Ok = true;
  return result;
}
