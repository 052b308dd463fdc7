#pragma once
// Puts the project into the controller's file store during a build run: the backup archive, both
// file-store images, and their writes into the controller's flash, each header last.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/TextProvider.h"
#include "deploy/Fcefilesystem.h"
#include "platform/Messages.h"

class TMemIniFile;
class TPLCCommThread;

// Sent (not posted) to the progress target with the language key of the step's text in lParam, a
// const char* valid for the call.
constexpr uint32_t WM_FILESTORE_PROGRESS = WM_APP + 40;
constexpr const char* kTextSaveProjectToPLC = GlobalKey("textINFO_SaveProjectToPLC");
constexpr const char* kTextPlansUpdate = GlobalKey("textINFO_PlansUpdate");

struct TKPXUploadResult {
  bool Ok = false;
  bool Supported = true;            // false when the controller has no file store (probe reads 0)
  std::vector<std::string> Notes;   // what the user should hear of, the failure last
};

// The partial backup archive of a project (CreateBackup(projectFile, false)): its path, or empty
// with the reason.
struct TBuildBackup {
  std::string Archive;
  std::string Error;
};
TBuildBackup MakeBuildBackup(const std::string& projectFile);

// What the upload takes made beforehand on other threads; whatever is missing it makes itself.
struct TFileStoreMadeBefore {
  const TBuildBackup* Backup = nullptr;
  const TFileStorePlansImage* Plans = nullptr;  // MakeFileStorePlansImage
  const TMemIniFile* Project = nullptr;         // the project file as read after its last save
  // Link work of the caller's still under way on another thread (the plans' image written ahead):
  // waited for once the images are built, before the upload's own link work. False ends the upload
  // with nothing written, the reasons added to the notes.
  std::function<bool(std::vector<std::string>& notes)> LinkWorkAhead;
};

// The plans' image written into the controller ahead of the rest of the file store.
struct TPlansImageWrite {
  bool Written = false;  // the whole image is in the controller
  bool Ok = true;        // false when the probe, the image's check or its write failed (the notes say which)
  std::vector<std::string> Notes;
};

// Writes FS_plans packed beforehand into the controller, header last, after the same probe as the
// whole upload (reading 0 writes nothing and is no failure); nothing for an image not made. It
// works under the exclusive access its caller holds (without it, it fails and writes nothing), so
// it may run on a second thread while the holder does no link work of its own.
TPlansImageWrite WriteFileStorePlansImage(TPLCCommThread* thread, const TFileStorePlansImage& plans);

// Makes the partial backup archive of the project file, builds both images into the work folder
// BACKUP and writes them into the controller: FS_other every time, FS_plans while plansUploaded is
// clear, which it sets once the whole plans image is in. Both images are checked before anything is
// written (a plans image written ahead by WriteFileStorePlansImage is checked before its own write). Nothing is written when the probe at the store's start fails (a failure) or reads 0 (no
// file store, not a failure). `alongside`, when given, runs on a second thread once the images and
// the web folder's access file are built, while the images travel, and has ended when this returns.
TKPXUploadResult MakeAndWriteAllKPXFile(const std::string& projectFile, TPLCCommThread* thread, TMessageTarget* progress,
                                        bool& plansUploaded, const TFileStoreMadeBefore& made = {},
                                        const std::function<void()>& alongside = {});
