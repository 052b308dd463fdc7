#pragma once
// The main window: menus reached through the menu tool bar, the command tool bars, the plan view
// with the plan list, the status bar; it owns the project workspace.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <optional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/FirstPaintPreload.h"
#include "app/PlanPanel.h"
#include "app/ProjectFromController.h"
#include "app/QtTranslations.h"
#include "app/Workspace.h"
#include "app/WindowContext.h"
#include "platform/HttpsGet.h"
#include "platform/QtMessagePump.h"
#include "platform/QtMessages.h"
#include "ui/forms/Frm_Form.h"
#include "ui/forms/WindowOpeners.h"

class TfrmIOSetup;
class TPaletteImage;
class TfrmObjectSetup;
class TfrmPlansSetup;
class TfrmImageManager;
class TfrmScroll;
struct TPaletteEntry;
class TfrmOpenProject;
class TfrmSpravceZarizeni;
class TfrmConnect;
class TfrmLogView;
class TfrmMonitor;
class TMonitorHider;
class TQuestions;
struct TEventsManagerMain;
struct TNewProject;

// The main window's smallest client size, and the size it starts with where the screen allows.
constexpr int kMainMinWidth = 600, kMainMinHeight = 400;
constexpr int kMainDesignedWidth = 1000, kMainDesignedHeight = 750;

class TfrmMain : public TWindowForm {
  Q_OBJECT

  // Started before the window is built, which it overlaps.
  TFirstPaintPreload FPreload;
  // First of the other members: the windows this one keeps ask through them until their end.
  std::unique_ptr<TQuestions> FOwnQuestions;
  TQuestions* FQuestions = nullptr;

 public:
  // questions: what this window and every window it makes ask through (a test's scripted ones,
  // which outlive the window); null: the program's modal dialogs.
  explicit TfrmMain(std::vector<std::string> args = {}, TQuestions* questions = nullptr);
  ~TfrmMain() override;

  TWorkspace Ws;
  // What a window is created with: the workspace as it stands, the program's questions.
  TWindowContext WindowContext(TContextLink link = TContextLink::Included);
  TQuestions& Questions() { return *FQuestions; }
  // The common documents folder + "/OXR/".
  std::string DocumentsDir;
  // The outcome of the last project command, for the commands that chain them.
  TModalResult LastResult = mrNone;

  // Project commands. withPicker: the open command shows the picker first; without, it opens
  // Ws.ProjectFile.
  void actProjectOpenExecute(bool withPicker);
  void actProjectNewExecute();
  bool actProjectCloseExecute();
  bool actProjectSaveExecute();
  void actActualBackupExecute();
  // The events manager over the open project; the time programs are read again after it.
  void actShowEventManagerExecute();
  // Saves and closes the open project as closing the program does (a failed save asks whether to
  // close without saving); false when the project stays open.
  bool CloseProjectAsked();
  void actTimeActionSetupExecute();
  // The IO editor over the open project; the hardware list and the time programs are read again
  // after it, whatever its result, so that edits not saved are dropped.
  void actIOSetupExecute();
  // The IO editor, made at the first IO configuration command or when its first open is prepared,
  // and kept for the program's run.
  std::unique_ptr<TfrmIOSetup> IOSetup;
  TfrmIOSetup& IOSetupEditor();
  void actTimeProgramsSetupExecute();
  // The event log viewer (one, left open, over the window's right side), the IO archive window and
  // the system setup dialog of the connected controller.
  void actLogViewExecute();
  void actIOLogExecute();
  void actSystemSetupExecute();
  // Windows that hold the thread's notices let them go (and the log viewer closes) before the
  // thread ends.
  void ReleaseThreadWindows();
  std::unique_ptr<TfrmLogView> LogView;
  // The monitor (one, on top, over the window's right side); it closes with the connection and is
  // hidden while a dialog is open.
  void actShowMonitorExecute();
  std::unique_ptr<TfrmMonitor> Monitor;
  // The project options; afterwards the caption and the shown plan follow what they hold.
  void actProjectOptionExecute();
  // The device manager over the open project; the hardware is loaded again after it, whatever
  // happened in it.
  void actSpravceZarizeniExecute();
  // Applies a language (0: the active one again) to the window.
  void actLangExecute(int lcid);
  // The language menu: one checkable entry per language on offer; choosing one keeps it for the
  // next start.
  void FillLanguageMenu();
  void actSetDesignModeExecute();
  void mniKatalogClick(const std::string& item);
  void btnHelp_GlobalLangClick();
  void miNapovedaOaplikaciClick();
  void ApplyAccessLevelToUi();
  // The connection dialog and what follows it; fromMenu is false on the first activation.
  void actConnectExecute(bool fromMenu);
  void actDisConnectExecute();
  // RUN (true) or HALT of the controller, after the user agrees.
  void OnChangePLCModeClick(bool run);
  // "Save configuration to controller": build, exports, web pages and file store in one run with
  // the link held and the controller halted (the system setup dialog runs it after new software).
  void actSaveConfigToSYSExecute();
  // Before an action on a controller: asks when it seems to lie outside this computer's network.
  bool ConfirmRemotePLC(const std::string& address);
  // Warns when the connected controller holds another project than the open one.
  void CheckProjectIdentity();
  // Reads the connected controller's project back into the restore folder under the progress popup.
  TControllerProject LoadProjectFromController();
  // Loads the controller's project and opens it; when none is obtained says so and ends the program
  // (false).
  bool OpenProjectFromController();
  // Offers a newer version when the maker's version file names one; fromMenu: also says when none.
  void actFindNewVersionExecute(bool fromMenu);
  // This program's file version, a.b.c.d.
  std::string ProgramVersion;
  THttpsGetter VersionGetter = [](const std::string& url) { return HttpsGet(url); };
  // The controller's own web pages in the desktop's browser.
  void actShowWebBrowserExecute();
  // A communication thread's loop ended (WM_COMM_THREAD_END).
  void OnThreadTerminate(uintptr_t thread);
  // The window's messages from the communication thread.
  intptr_t WndProc(const TMessage& message);
  TMessageTarget* MainTarget() { return &FMainTarget; }
  // Shows the indicator for the state.
  void ShowCommState(TCommState state, bool softwareController);
  // The first activation: the write probe, the (off-line) connection, the project.
  void FirstActivation();
  // Once the first project is open and shown: what the first open of a large window pays once per
  // process, paid a while later, when nobody waits for it.
  void PrepareFirstOpens();
  void ShowPlanButton(int index);
  // The plan commands.
  void btngrpPlansButtonClicked(int index);
  void actPlansDelExecute();
  void btngrpPlansReorderButton(int oldIndex, int newIndex);
  void actDuplicatePlanExecute();
  void actClearAllObjectsExecute();
  // Writes the shown plan's file, then the project's web pages into the web work folder; names
  // every file that failed.
  void actMakeWebExecute();
  // Plan editing: the object mouse handlers of the plan panel, the palette and the object commands.
  // A press at (x, y) inside the object (null: on the plan itself).
  void imgObjectTempMouseDown(TMyOXR_Image* object, Qt::MouseButton button, QPoint inside, QPoint global);
  void imgObjectTempMouseUp(TMyOXR_Image* object);
  void cbbSelectObjectTypeChange();
  // A palette image let go with its icon's top left on the plan panel.
  void OnObjectEndDrag(const TPaletteEntry& entry, QPoint iconTopLeft);
  void actObjectSetupExecute();
  void actObjectAddExecute();
  void actObjectDelExecute();
  void actObjectDuplicateExecute();
  void actSetDefaultSizeExecute();
  void actObjectTransparentExecute();
  bool DesignMode() const;
  // Copies the dialog's values into the object, draws it (in its type's size when asked) and
  // stores it.
  void ApplyObjectSetup(TMyOXR_Image* object, const TfrmObjectSetup& dialog);
  // Runs the object setup dialog modally; tests drive it instead.
  std::function<TModalResult(TfrmObjectSetup& dialog)> RunObjectSetupDialog;
  std::function<TModalResult(TfrmPlansSetup& dialog)> RunPlansSetupDialog;
  // The project's image library (design mode): after OK the plans image is uploaded again; the
  // library pictures are read anew when next drawn either way.
  void actImageManagerExecute();
  std::function<TModalResult(TfrmImageManager& manager)> RunImageManager;
  // A new plan from the plan setup dialog, and the shown plan's setup.
  void actPlansAddExecute();
  void actPlansSetupExecute();
  // The IO picker over the project's modules with the group filter; false when it was cancelled.
  std::function<bool(TIOAddress& address, int32_t filter)> PickIO;
  // Opens a popup menu at the screen point; tests record it instead.
  std::function<void(QMenu* menu, QPoint global)> ShowPopup;
  // The controller is connected and runs (the manager's block menus appear only then).
  std::function<bool()> ControllerRunning;
  // Asks a text with the input box (title: the window's caption); false when cancelled.
  bool AskText(const std::string& prompt, std::string& text);
  // The manager-mode menus on Ws.ObjectUnderMouse: a switch actuator's (fbSA) or dimmer's (fbDMR)
  // block command, a dimmer's lowest or highest output, the value slider, a heating command.
  void OnBlockClick(int32_t blockType, int command);
  void OnSetValue(bool highest);
  void mniSetValueClick();
  void OnTPxClick(int command);
  // A left click on a plan object in manager mode: what the object's point does live (a write, the
  // value slider, the push-button simulator), or the status bar says why nothing happened.
  void OnPlanObjectClick(TMyOXR_Image* object);
  // A menu's command that did not reach the controller: the status bar says so, as for a click.
  void TellLiveFailure(const TMyOXR_Image& object);
  // The event-action editor as the prompt of a pulse (code 259: the pulse time in value) or a
  // dimmer level (521, 522: level); false when cancelled. Tests answer it.
  std::function<bool(int32_t code, TIOAddress address, int32_t& value, float& level)> AskBlockParameter;
  std::function<TModalResult(TfrmScroll& slider)> RunSlider;
  QMenu* pmDesignObjectSetup = nullptr;
  QMenu* pmSA = nullptr;
  QMenu* pmDMR = nullptr;
  QMenu* pmTP4 = nullptr;
  QWidget* pnlObjects_STD_NoLang = nullptr;
  QWidget* pnlObjects_EXT_NoLang = nullptr;
  QWidget* pnlObjects_SIM_NoLang = nullptr;
  std::vector<TPaletteImage*> PaletteImages;

  // The pointer entered a plan object: the status bar and, in manager mode, the hint describe it.
  void imgObjectTempMouseEnter(TMyOXR_Image* object);
  // Reads a time program's block for the hint: the bytes the link mirrored (a fresh read queued),
  // none while it is not there; unset, the hint shows the stored set points.
  std::function<std::optional<std::vector<uint8_t>>(int32_t address)> ReadTimeProgramBlock;
  // The link is up (the hint describes time programs only then).
  std::function<bool()> Connected;

  // Shows the project picker modally; tests give their own.
  std::function<TModalResult(TfrmOpenProject& picker)> RunPicker;
  // The name box, the backup file, messages and questions, asked through the window's questions.
  bool AskProjectName(std::string& name);
  // The backup file chosen for the proposal; empty when cancelled.
  std::string ChooseBackupTarget(const std::string& proposed);
  void ShowMessage(const std::string& text, bool error);
  // Shows the device manager modally. Fallback: the manager's own ShowModal while it is empty.
  std::function<TModalResult(TfrmSpravceZarizeni& manager)> RunDeviceManager;
  TModalResult Ask(const std::string& text, TMsgDlgButtons buttons);
  // Shows the connection dialog modally; tests give their own.
  std::function<TModalResult(TfrmConnect& form)> RunConnect;
  // The sequence's hooks handed to every connection dialog (tests shorten its waits). Fallback: the
  // dialog's own hooks while it is empty.
  std::function<void(TfrmConnect& form)> PrepareConnect;
  // After a first activation at the user's level the controller is given this long for the re-login.
  uint32_t ReloginWaitMs = 11000;
  // The connect step asked for the end of the program (its modal result Abort).
  bool ProgramEnded = false;

  // The menu bar: project, settings, controller, view and help.
  QMenu* miProjekt = nullptr;
  QMenu* miNastaveni = nullptr;
  QMenu* miRidiciSystem = nullptr;
  QMenu* miZobrazeni = nullptr;
  QMenu* miNapoveda = nullptr;
  QMenu* miNastaveniJazyk = nullptr;
  QMenu* pmCommunication = nullptr;
  QLabel* lblCommunation_NoLang = nullptr;
  QToolBar* tlbToolBar = nullptr;
  QToolBar* tlbSwitchMD = nullptr;
  QToolBar* tlbDesignMode = nullptr;
  QToolButton* btnMakeWeb = nullptr;
  QToolButton* btnSetModeManager = nullptr;
  QToolButton* btnSetModeDesign = nullptr;
  QSplitter* Splitter1 = nullptr;
  QWidget* pnlLeftPanel_NoLang = nullptr;
  QComboBox* cbbSelectObjectType = nullptr;
  QWidget* pnlImage = nullptr;
  TPlanPanel* imgFloor = nullptr;
  QWidget* pnlRightPanel_NoLang = nullptr;
  QListWidget* btngrpPlans = nullptr;
  QStatusBar* statStatus_NoLang = nullptr;
  std::vector<QLabel*> StatusPanels;

  // Every command by its name (actProjectNew, mniKatalog, ...).
  QAction* Command(const std::string& name) const;

 protected:
  void FormShow() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QAction* AddCommand(const char* name, const char* caption, QKeySequence shortcut = {});
  std::string NewProjectFailureText(const TNewProject& made);
  void OpenProjectFile(const std::string& file);
  void ProjectLoadFailed(const TControllerProject& loaded);
  void BuildMenus();
  void BuildToolBars();
  // The menu bar with every command, F10 for it, and the icons of the command tool bars.
  void BuildMenuBar();
  void BuildCommandBars();
  // The command tool bars show their texts beside the icons where the row holds them, else the
  // icons alone (the texts are the tool tips).
  void FitCommandToolBars();
  void BuildClient();
  void BuildStatusBar();
  void BuildPlanEditing(QVBoxLayout* palette);
  void ConnectLiveMenus();
  void ApplyPaletteTexts();
  // Adds the new object to the shown plan's file; failures go to the message box.
  void AddToShownPlan(TMyOXR_Image* object);
  void StoreObject(TMyOXR_Image* object);
  // The setup dialog for the object, or for a new one (null).
  void RunObjectSetup(TMyOXR_Image* object);
  void RedrawObject(TMyOXR_Image* object, bool resize);
  // The object the live menus act on: the one their popup opened on.
  TMyOXR_Image* MenuObject() const;
  void ShowValueSlider(TMyOXR_Image* object);
  void ShowSimulator(TMyOXR_Image* object);
  void FillWindowOpeners();
  TEventsManagerMain EventsManagerMain();
  void ShowTimeActions(QWidget* owner, const TTimeActionsRequest& request = {});
  TWeekProgramChoice ShowWeekPrograms(QWidget* owner, const std::string& preselectedGuid, uint32_t kindFilter);
  void ShowProjectState();
  void ApplyLanguageTexts();
  bool CloseQuery();
  std::string GlobalText(const char* key, const char* def);

  std::vector<std::string> FArgs;
  std::map<std::string, QAction*> FCommands;
  // Qt's own dialogs in the window's language.
  TQtTranslations FQtTexts;
  void StopSoftwareController();
  void EndProgram();
  // The live state of the shown plan's objects and the next image pages.
  void RefreshLiveObjects(TPLCCommThread& thread);
  // WM_OBJECT_REDRAW: draws the object again when it is one of the shown plan's.
  void RedrawPostedObject(uintptr_t object);
  void ApplyModeCommands(bool connected);
  void RegisterHotKeys();
  bool FFirstProjectPicker = true;
  // The command row's width with its texts beside the icons, and what it was measured for: its
  // font and the texts of the commands it showed.
  QString FCommandRowKey;
  int FCommandRowTextWidth = 0;
  TQtMessageTarget FMainTarget;
  TQtMessagePump FPump;
  int32_t FInputPageCursor = 0;
  int32_t FOutputPageCursor = 0;
  // Objects already reported as lying beyond the image, so that each is logged once.
  std::set<std::string> FReportedOutOfRange;
  std::string FWarnedProjects;
  // The tick of the last object refresh.
  uint32_t FLastRefreshTick = 0;
  bool FActivated = false;
  bool FPainted = false;
  std::unique_ptr<TMonitorHider> FMonitorHider;
};
