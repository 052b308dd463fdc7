#include "app/ProjectFromController.h"

#include <vector>

#include "deploy/FileStoreReadBack.h"
#include "deploy/ProjectFromRestoreFolder.h"
#include "platform/FileIO.h"

TControllerProject ReadProjectFromController(TPLCCommThread* thread, TMessageTarget* progress,
                                             uint64_t maxUnpackedSize) {
  TControllerProject r;
  if (thread == nullptr) {
    r.Error = "not connected to a controller";
    return r;
  }
  std::string restore, damage;
  std::vector<std::string> notes;
  if (!NactiProjektZPLC(thread, restore, &notes, &damage, progress) || restore.empty()) {
    r.Error = notes.empty() ? std::string("the controller's file store cannot be read") : notes.back();
    return r;
  }
  std::string file = LoadProjectFromRestoreFolder(restore, &r.Error, damage, maxUnpackedSize);
  if (!file.empty() && FileExists(file)) {
    r.ProjectFile = std::move(file);
    r.Error.clear();
  } else if (r.Error.empty()) {
    r.Error = "the controller's backup holds no project file";
  }
  return r;
}
