#include "deploy/FileStoreReadBack.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "deploy/DeployFiles.h"
#include "deploy/FileStoreFormat.h"
#include "deploy/FileStoreReader.h"
#include "deploy/FileStoreUnpack.h"
#include "link/CommAccess.h"
#include "link/Plccommthread.h"
#include "platform/FileIO.h"
#include "platform/Log.h"

namespace fs = std::filesystem;

namespace {
void Note(std::vector<std::string>* notes, std::string text) {
  if (notes) notes->push_back(std::move(text));
}

// The folder, created when missing (private: the images carry the access file), emptied.
bool EmptyFolder(const std::string& folder, std::vector<std::string>* notes) {
  std::error_code ec;
  if (!ForceDirectories(folder)) {
    Note(notes, "cannot create " + folder);
    return false;
  }
  ::chmod(folder.c_str(), 0700);
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code removeError;
    fs::remove_all(it->path(), removeError);
    if (removeError) Note(notes, "cannot delete " + it->path().string() + ": " + removeError.message());
  }
  if (ec) Note(notes, "cannot empty " + folder + ": " + ec.message());
  return true;
}
}  // namespace

bool NactiProjektZPLC(TPLCCommThread* thread, std::string& result, std::vector<std::string>* notes,
                      std::string* damage, TMessageTarget* progress) {
  result.clear();
  if (damage) damage->clear();
  if (thread == nullptr || !IsConnectedState(thread->CommState())) return false;
  if (LogFile().IsOpen()) LogMessage("NactiProjektZPLC", "read program from PLC - START");
  const std::string restore = WorkFolder("RESTORE");
  if (restore.empty()) {
    Note(notes, "the common application data folder is unknown");
    return false;
  }
  if (!EmptyFolder(restore, notes)) return false;
  TFileStoreWalk walk;
  {
    const TCommAccess access(*thread);
    if (!access.Granted()) {
      Note(notes, "the controller's link is busy");
      return false;
    }
    // Set only while the loop is parked: its exchanges read the pointer.
    TMessageTarget* const before = thread->Link.NotifyWnd;
    if (progress) thread->Link.NotifyWnd = progress;
    struct TRestore {
      TPLCCommThread* Thread;
      TMessageTarget* Before;
      ~TRestore() { Thread->Link.NotifyWnd = Before; }
    } restoreNotify{thread, before};
    walk = WalkFileStore(
        [thread](uint32_t address, uint32_t length, std::vector<uint8_t>& out) {
          if (length == kFileStoreHeaderSize) {
            out.assign(length, 0);
            return thread->Link.ReadFlashBlock(address, static_cast<uint8_t>(length), out.data());
          }
          return thread->ReadFlash(address, length, out) && out.size() == length;
        },
        kFileStoreAddress, kFileStoreSize,
        [&](int index, const std::vector<uint8_t>& image, const TFileStoreImageInfo& info) {
          UnpackFileStoreImage(image, info, index, restore, notes);
        });
  }
  if (!walk.Stop.empty()) Note(notes, "reading the controller's file store: " + walk.Stop);
  if (walk.Damaged && damage) *damage = walk.Stop;
  if (walk.ReadFailed) return false;
  result = restore;
  return true;
}
