#pragma once
// The project state the main window owns while a project is open. Code below app/ never sees this
// object; it takes the members it needs as parameters.
#include <memory>
#include <string>
#include <vector>

#include "automation/Timeprograms.h"
#include "lang/Fce_language.h"
#include "link/Plccommthread.h"
#include "model/AccessLevel.h"
#include "model/HardwareServices.h"
#include "plans/PlanGraphics.h"
#include "plans/PlanObject.h"
#include "plans/PlanRender.h"
#include "platform/IniFile.h"
#include "platform/Process.h"

// One plan button: its key in the project file's "PLANS" and its caption.
struct TPlanEntry {
  std::string Key;
  std::string Caption;
};

class TWorkspace {
 public:
  // The open project's file and its folder (with the trailing "/"); empty while none is open.
  std::string ProjectFile;
  std::string ProjectDir;
  // The name typed for a new project, written into SETUP/NAME on its first opening.
  std::string ProjectName;
  // The project's GUID text, SETUP/PROJECTID; empty while no project is open.
  std::string ProjectID;
  // The project file in memory; its file name is the project file's path, from which the side
  // files' names are formed. Null while no project is open.
  std::unique_ptr<TMemIniFile> ProjectIni;
  // The shown plan's settings file; null while no plan is shown.
  std::unique_ptr<TMemIniFile> PlanIni;
  // The shown plan's settings file as read, so that an unchanged file is never written back.
  std::string PlanIniText;
  // The plan whose picture is shown: the shown plan's key, or the plan it borrows the picture from.
  std::string CurrentPlanKey;
  std::vector<TPlanEntry> Plans;
  // The button of the shown plan, -1 while none is shown.
  int ShownPlanIndex = -1;
  // The shown plan's picture and objects; the selected object and the one under the pointer point
  // into PlanObjects, or are null.
  QImage PlanPicture;
  TPlanObjects PlanObjects;
  TMyOXR_Image* SelectedObject = nullptr;
  TMyOXR_Image* ObjectUnderMouse = nullptr;
  // The object a plan popup menu was opened on; its items act on it after the pointer left it.
  TMyOXR_Image* PopupObject = nullptr;
  // The object icons and fonts, decoded once for the program's run.
  TPlanGraphics PlanGraphics;
  // Design mode draws the objects' key-colour background.
  bool PlanDesignMode = false;
  // The project's modules, kept with the bitmap of their IDs from opening to closing a project.
  THardwareList HardwareList;
  TModuleIDBitmap ModuleIDBitmap{};
  TTimeProgList TimePrograms;
  // The window caption (SETUP/NAME) and the origin shown in status panel 2.
  std::string Caption;
  std::string OriginText;
  bool NewProjectCreated = false;
  bool ProjectFromController = false;
  // The plans image went into the controller with the last build run.
  bool PlansUploaded = false;
  // The image library changed: its pictures are read again when next drawn.
  bool PictureCacheStale = false;
  // The project's folder cannot be written: it opens, but saving reports it.
  bool ReadOnly = false;
  // The access level of the connection.
  TAccessLevel AccessLevel = alUser;
  // The program's one localisation object; null before the main window creates it.
  std::unique_ptr<TLanguage> Language;
  // The link to the controller while connected; null off line.
  std::unique_ptr<TPLCCommThread> CommThread;
  // Threads let go without their end being awaited (a time-out, a disconnect that did not end in
  // time): kept until their end notice, since their loop still uses them.
  std::vector<std::unique_ptr<TPLCCommThread>> DroppedThreads;
  // The software controller this program started for the connection; a running one it found is
  // not its own and never ended.
  std::unique_ptr<TChildProcess> SoftwareController;

  bool ProjectOpen() const { return ProjectIni != nullptr; }
};
