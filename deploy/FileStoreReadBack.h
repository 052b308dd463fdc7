#pragma once
// Reads the file-store images a build run wrote into the controller back into the work folder
// RESTORE and unpacks every file of them, the first half of loading a project from the controller.
#include <string>
#include <vector>

class TMessageTarget;
class TPLCCommThread;

// Walks the controller's file store from its start under exclusive access to the link, keeping each
// checked image as <index>.kpx and unpacking its files into a fresh folder beside the restore folder
// ("RESTORE.new"), which then takes the restore folder's place whole; the previous read is moved
// aside ("RESTORE.old") at the start and removed on a second thread meanwhile. The result
// is the restore folder's path when the walk ended (also at an image that did not check, whose
// reason is in the notes; the images before stay), else empty: no thread, not connected, no access,
// a failed read. *damage gets the reason when the walk stopped at an image that does not check, so
// that a missing backup is told as a damaged store (LoadProjectFromRestoreFolder), else is emptied.
// `progress` is the link's progress window while the walk holds the link, so that every read ticks it.
bool NactiProjektZPLC(TPLCCommThread* thread, std::string& result, std::vector<std::string>* notes = nullptr,
                      std::string* damage = nullptr, TMessageTarget* progress = nullptr);
