#include "deploy/FileStoreUpload.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "deploy/DeployFiles.h"
#include "deploy/Fcefilesystem.h"
#include "deploy/FileStoreFormat.h"
#include "deploy/FileStoreReader.h"
#include "deploy/Projectbackup.h"
#include "link/CommAccess.h"
#include "link/Plccommthread.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "platform/Numbers.h"

namespace {
constexpr uint32_t kHeaderTail = 64;  // the header's bytes 2 to 65, written last

std::string Hex(uint32_t v) { return "0x" + IntToHex(v, 8); }

void Show(TMessageTarget* progress, const char* key) {
  if (progress) progress->Send(WM_FILESTORE_PROGRESS, 0, reinterpret_cast<intptr_t>(key));
}

// One image, written with its header's bytes 2 to 65 erased and then those bytes, so that an
// interrupted write leaves an image whose header does not check.
bool WriteImageHeaderLast(TPLCCommThread* thread, uint32_t address, std::vector<uint8_t> image, const std::string& name,
                          std::vector<std::string>& notes) {
  std::array<uint8_t, kHeaderTail> tail{};
  std::copy_n(image.begin() + 2, kHeaderTail, tail.begin());
  std::fill_n(image.begin() + 2, kHeaderTail, uint8_t{0xFF});
  auto failed = [&](uint32_t at) {
    std::string why = thread->LastMessage();
    notes.push_back(name + " could not be written into the controller at " + Hex(at) + (why.empty() ? "" : ": " + why));
    return false;
  };
  if (!WriteToFlash(thread, address, image.data(), static_cast<uint32_t>(image.size()))) return failed(address);
  if (!WriteToFlash(thread, address + 2, tail.data(), kHeaderTail)) return failed(address + 2);
  return true;
}

// The ends of the images' places: FS_other within its slot, FS_plans within the store.
constexpr uint64_t kOtherEnd = uint64_t{kFileStoreAddress} + kFileStoreOtherSlot;
constexpr uint64_t kStoreEnd = uint64_t{kFileStoreAddress} + kFileStoreSize;
}  // namespace

TKPXUploadResult MakeAndWriteAllKPXFile(const std::string& projectFile, TPLCCommThread* thread, TMessageTarget* progress,
                                        bool& plansUploaded) {
  DebugOut("{OXR} MakeAndWriteAllKPXFile");
  TKPXUploadResult result;
  auto fail = [&](std::string text) {
    result.Notes.push_back(std::move(text));
    return result;
  };
  if (thread == nullptr) return fail("no connection to the controller");
  std::string error;
  const std::string archive = CreateBackup(projectFile, false, &error);
  if (archive.empty()) return fail("the project backup could not be made: " + error);
  const std::string backup = WorkFolder("BACKUP");
  const std::string web = WorkFolder("WEB");
  TMemIniFile ini(projectFile);
  if (!BuildFileStoreImages(backup, archive, web + "images", web, ini, &result.Notes))
    return fail("the file-store images could not be built");

  const TCommAccess access(*thread);
  if (!access.Granted()) return fail("the controller's link is busy; nothing was written");

  uint32_t probe = 0;
  if (!thread->Link.ReadFlashBlock(kFileStoreAddress, 4, &probe))
    return fail("the controller's file store could not be read at " + Hex(kFileStoreAddress) + "; nothing was written");
  if (probe == 0) {
    if (LogFile().IsOpen()) LogMessage("MakeAndWriteAllKPXFile", "CPM not supported backup");
    result.Supported = false;
    result.Ok = true;
    return result;
  }

  // Both images are checked before the first write, so a damaged one leaves the controller as it was.
  std::vector<uint8_t> other, plans;
  if (!LoadFileStoreImageFile(backup + "FS_other.kpx", kFileStoreAddress, kOtherEnd, other, &error)) return fail(error);
  const std::string plansFile = backup + "FS_plans.kpx";
  std::error_code ec;
  const bool writePlans = !plansUploaded && std::filesystem::exists(plansFile, ec);
  if (writePlans && !LoadFileStoreImageFile(plansFile, kFileStorePlansAddress, kStoreEnd, plans, &error)) return fail(error);

  Show(progress, kTextSaveProjectToPLC);
  if (!WriteImageHeaderLast(thread, kFileStoreAddress, std::move(other), "FS_other.kpx", result.Notes)) return result;
  if (writePlans) {
    Show(progress, kTextPlansUpdate);
    if (!WriteImageHeaderLast(thread, kFileStorePlansAddress, std::move(plans), "FS_plans.kpx", result.Notes))
      return result;
    plansUploaded = true;
  }
  result.Ok = true;
  return result;
}
