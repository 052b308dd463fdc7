// The main window's load of the project held by the connected controller.
#include "app/Frm_main.h"
#include "common/Globals.h"
#include "deploy/ProjectRestore.h"
#include "lang/Fce_language.h"
#include "platform/Log.h"
#include "ui/common/Frm_info.h"

// Reads the project from the connected controller and opens it in the main window. A failed read
// goes to the log when that is open, then to a message, and the program ends. With no connection
// the reader still runs, with null arguments, so callers have one result to check with Ok().
TControllerProject TfrmMain::LoadProjectFromController() {
  if (!Ws.CommThread) return ReadProjectFromController(nullptr, nullptr, 0);
  TfrmInfo popup(Ws.Language.get());
  popup.ShowText("textINFO_LoadProjectFromPLC");
  TControllerProject loaded =
      ReadProjectFromController(Ws.CommThread.get(), popup.Target(), RestoreSizeLimit(GlobalIni.get()));
  if (!loaded.Ok() && LogFile().IsOpen()) LogMessage("TfrmMain::LoadProjectFromController", loaded.Error);
  return loaded;
}

// A result with an ErrorKey is shown in the user's language; without one its raw Error text is
// shown.
void TfrmMain::ProjectLoadFailed(const TControllerProject& loaded) {
  // The details are in the log, in English.
  ShowMessage(GlobalText(GlobalKey("textMSG_LoadProjectError"), "Nepovedlo se stahnout project.") + "\n" +
                  (loaded.ErrorKey ? GlobalText(loaded.ErrorKey, loaded.ErrorDefault) : loaded.Error),
              true);
  EndProgram();
}

bool TfrmMain::OpenProjectFromController() {
  Ws.ProjectFromController = true;
  const TControllerProject loaded = LoadProjectFromController();
  if (!loaded.Ok()) {
    ProjectLoadFailed(loaded);
    return false;
  }
  OpenProjectFile(loaded.ProjectFile);
  return true;
}
