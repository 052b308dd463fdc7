/*
 * Reads the controller's file store into a restore folder and unpacks the project from it,
 * stopping at the first step that fails with a reason for the user and details for the log.
 */
#include "app/ProjectFromController.h"

#include <vector>

#include "deploy/FileStoreReadBack.h"
#include "deploy/ProjectFromRestoreFolder.h"
#include "common/TextProvider.h"
#include "platform/FileIO.h"

TControllerProject ReadProjectFromController(TPLCCommThread* thread, TMessageTarget* progress,
                                             uint64_t maxUnpackedSize) {
  TControllerProject r;
  // ProjectFile is still empty whenever this runs, so Ok() is false for the result. Without
  // details, the English text serves for the log too.
  auto fail = [&r](const char* key, const char* text, std::string detail) {
    r.ErrorKey = key;
    r.ErrorDefault = text;
    r.Error = detail.empty() ? std::string(text) : std::move(detail);
    return r;
  };
  if (thread == nullptr)
    return fail(GlobalKey("textMSG_LoadProjectNotConnected"), "The program is not connected to a controller.", "");
  std::string restore, damage;
  std::vector<std::string> notes;
  // A successful read that names no restore folder counts as a failure; the last note is given as
  // the detail.
  if (!NactiProjektZPLC(thread, restore, &notes, &damage, progress) || restore.empty())
    return fail(GlobalKey("textMSG_LoadProjectStoreUnread"), "The controller's file store could not be read.",
                notes.empty() ? std::string() : notes.back());
  std::string error;
  std::string file = LoadProjectFromRestoreFolder(restore, &error, damage, maxUnpackedSize);
  // The returned path must also exist on disk before it is handed out.
  if (file.empty() || !FileExists(file))
    return fail(GlobalKey("textMSG_LoadProjectNoBackup"), "The controller holds no project backup that could be read.",
                error);
  r.ProjectFile = std::move(file);
  return r;
}
