#pragma once
// The project a build run stored in the controller's file store, read back and unpacked, without a
// window: the main window's load from the controller shows its popup around this.
#include <cstdint>
#include <string>

class TMessageTarget;
class TPLCCommThread;

struct TControllerProject {
  // The unpacked project file in the restore folder; empty when none was obtained.
  std::string ProjectFile;
  // Why not: the key and English text of the reason the user is told, and the details in English
  // for the log.
  const char* ErrorKey = nullptr;
  const char* ErrorDefault = "";
  std::string Error;
  bool Ok() const { return !ProjectFile.empty(); }
};

// Reads the file store back through the thread (progress ticks the window) and unpacks its backup
// archive, at most maxUnpackedSize bytes of it. Without a thread, with a read that failed, a store
// without a backup archive or an archive without a project file, nothing is obtained.
TControllerProject ReadProjectFromController(TPLCCommThread* thread, TMessageTarget* progress,
                                             uint64_t maxUnpackedSize);
