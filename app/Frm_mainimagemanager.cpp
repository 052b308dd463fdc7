// The main window's image library command.
#include "app/Frm_main.h"
#include "app/Startup.h"
#include "platform/FileIO.h"
#include "ui/plans/Frm_imgmanager.h"

void TfrmMain::actImageManagerExecute() {
  if (!DesignMode() || !Ws.ProjectOpen()) return;
  {
    // The manager lives in this block only, so it is destroyed before the picture cache is marked
    // stale below.
    TfrmImageManager manager(this, WindowContext(TContextLink::LeftOut));
    // The folder follows from the program's path, so it does not change with the open project.
    manager.ImageLibFolder = ExtractFilePath(ProgramPath()) + "ImageLib";
    manager.Setup(*Ws.ProjectIni);
    if (RunImageManager(manager) == mrOk) Ws.PlansUploaded = false;
  }
  Ws.PictureCacheStale = true;
}
