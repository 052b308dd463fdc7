#include "deploy/FileStoreReadBack.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <system_error>

#include "deploy/DeployFiles.h"
#include "deploy/FileStoreFormat.h"
#include "deploy/FileStoreReader.h"
#include "deploy/FileStoreUnpack.h"
#include "link/CommAccess.h"
#include "link/LinkFailure.h"
#include "link/Plccommthread.h"
#include "platform/FileIO.h"
#include "platform/Log.h"

namespace fs = std::filesystem;

namespace {
void Note(std::vector<std::string>* notes, std::string text) {
  if (notes && !text.empty()) notes->push_back(std::move(text));
}

// An image is read in pieces of this many bytes, each unpacked while the next is read: about fifty
// datagrams, so that the pieces add a short datagram in fifty.
constexpr uint32_t kReadBackPiece = 48 * 1024;

// A fresh private folder at the path, anything there before removed.
bool FreshFolder(const std::string& folder, std::vector<std::string>* notes) {
  std::error_code ec;
  fs::remove_all(folder, ec);
  if (ec) Note(notes, "cannot delete " + folder + ": " + ec.message());
  if (!ForceDirectories(folder)) {
    Note(notes, "cannot create " + folder);
    return false;
  }
  ::chmod(folder.c_str(), 0700);
  return true;
}

// The unpacked folder takes the restore folder's place in one exchange, and what was there goes.
// The files are written straight under their names in the fresh folder, so the restore folder
// shows the whole read or the previous one, never files being written.
void SwapIn(const std::string& fresh, const std::string& restore, std::vector<std::string>* notes) {
  std::error_code ec;
  if (::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, restore.c_str(), RENAME_EXCHANGE) != 0) {
    fs::remove_all(restore, ec);
    if (ec) Note(notes, "cannot delete " + restore + ": " + ec.message());
    if (::rename(fresh.c_str(), restore.c_str()) != 0) {
      Note(notes, "cannot move " + fresh + " to " + restore + ": " + std::strerror(errno));
      return;
    }
  }
  fs::remove_all(fresh, ec);
  if (ec) Note(notes, "cannot delete " + fresh + ": " + ec.message());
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
  // Unpacked beside the restore folder and swapped in whole once the walk ends, whatever its end.
  const std::string restoreDir = restore.back() == '/' ? restore.substr(0, restore.size() - 1) : restore;
  const std::string fresh = restoreDir + ".new";
  if (!FreshFolder(fresh, notes)) return false;
  // The previous read is of no use to this one: it is moved aside at once and removed on a second
  // thread while the store is read.
  const std::string previous = restoreDir + ".old";
  std::error_code leftover;
  fs::remove_all(previous, leftover);
  std::future<std::string> removal;
  if (::rename(restoreDir.c_str(), previous.c_str()) == 0)
    removal = std::async(std::launch::async, [previous] {
      std::error_code ec;
      fs::remove_all(previous, ec);
      return ec ? "cannot delete " + previous + ": " + ec.message() : std::string();
    });
  struct TSwap {
    const std::string& Fresh;
    const std::string& Restore;
    std::vector<std::string>* Notes;
    ~TSwap() { SwapIn(Fresh, Restore, Notes); }
  };
  TFileStoreWalk walk;
  {
    const TSwap swap{fresh, restoreDir, notes};
    // The image being read, unpacked as it comes; one that is not visited (it did not check, or
    // its read failed) takes its files away before the swap.
    std::unique_ptr<TFileStoreImageUnpack> unpack;
    const TCommAccess access(*thread);
    if (!access.Granted()) {
      Note(notes, access.Failure().Key == LinkBusy().Key ? "the controller's link is busy" : access.Failure().LogText());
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
        [thread, &unpack, &fresh](uint32_t address, uint32_t length, std::vector<uint8_t>& out) {
          if (length == kFileStoreHeaderSize) {
            out.assign(length, 0);
            return thread->Link.ReadFlashBlock(address, static_cast<uint8_t>(length), out.data()).Ok();
          }
          unpack.reset();
          unpack = std::make_unique<TFileStoreImageUnpack>(fresh, length);
          std::vector<uint8_t> piece;
          for (uint32_t at = 0; at < length;) {
            const uint32_t n = std::min(length - at, kReadBackPiece);
            piece.clear();
            if (!thread->ReadFlash(address + at, n, piece) || piece.size() != n) return false;
            std::copy(piece.begin(), piece.end(), unpack->Bytes() + at);
            at += n;
            unpack->Arrived(at);
          }
          out.assign(unpack->Bytes(), unpack->Bytes() + length);
          return true;
        },
        kFileStoreAddress, kFileStoreSize,
        [&](int index, const std::vector<uint8_t>&, const TFileStoreImageInfo& info) {
          if (unpack) unpack->Finish(info, index, notes);
          unpack.reset();
        });
  }
  if (removal.valid()) Note(notes, removal.get());
  if (!walk.Stop.empty()) Note(notes, "reading the controller's file store: " + walk.Stop);
  if (walk.Damaged && damage) *damage = walk.Stop;
  if (walk.ReadFailed) return false;
  result = restore;
  return true;
}
