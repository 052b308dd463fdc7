/*
 * Builds the main window and runs the program from it: the commands, the tool bars, the plan with
 * its list, the status bar, and the project and connection they act on. The windows and commands
 * share the workspace Ws, which holds the project, the plans, the access level and the
 * communication thread. Construction only assembles; the first show posts FirstActivation, which
 * runs the connection dialog and then opens a project. From then on the thread's notices arrive in
 * WndProc, which shows the state and refreshes the live objects. Commands change Ws first and then
 * call ShowProjectState or ApplyAccessLevelToUi to bring the controls in line. Windows that use
 * the thread are released before it ends.
 */
#include "app/Frm_main.h"

#include "ui/iosetup/Frm_iosetup.h"
#include "ui/iosetup/IOSetupFirstOpen.h"

#include <QAbstractItemModel>
#include <QActionGroup>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdlib>

#include "app/BusyStatus.h"
#include "app/CommThreads.h"
#include "app/RemoteController.h"
#include "app/SplashTexts.h"
#include "app/TimeProgramBlock.h"
#include "app/VersionCheck.h"
#include "link/ControllerMapAccess.h"
#include "link/IDInfo.h"
#include "link/Synplccom.h"
#include "app/ConnectSettings.h"
#include "app/Frm_connect.h"
#include "app/BackupDialogFolder.h"
#include "app/Frm_openproject.h"
#include "app/Frm_splashscreen.h"
#include "app/MainCommands.h"
#include "app/MainFrame.h"
#include "app/PlanView.h"
#include "app/LiveRefresh.h"
#include "app/ProjectFromController.h"
#include "app/ProjectLifecycle.h"
#include "app/Startup.h"
#include "common/FileVersion.h"
#include "common/Globals.h"
#include "common/SpecialFolders.h"
#include "deploy/ProjectRestore.h"
#include "deploy/DeployFiles.h"
#include "deploy/Projectbackup.h"
#include "deploy/web/WebPageSet.h"
#include "lang/Fce_language.h"
#include "online/LiveValues.h"
#include "plans/ObjectHint.h"
#include "plans/PlanObjectType.h"
#include "platform/DebugOut.h"
#include "platform/FileIO.h"
#include "platform/LocalTime.h"
#include "platform/Log.h"
#include "platform/Shell.h"
#include "platform/TextUtils.h"
#include "platform/Tick.h"
#include "ui/common/Frm_info.h"
#include "ui/forms/Frm_Dialogs.h"
#include "ui/forms/Frm_InputBox.h"
#include "ui/forms/Frm_language.h"
#include "ui/forms/Mnemonics.h"
#include "ui/automation/Frm_timeactionsetup.h"
#include "ui/deploy/Frm_options.h"
#include "ui/online/Frm_iolog.h"
#include "ui/online/Frm_logview.h"
#include "ui/online/Frm_monitor.h"
#include "app/MonitorHider.h"
#include "ui/online/Frm_systemsetup.h"
#include "ui/automation/Frm_timeprograms.h"
#include "ui/forms/WindowOpeners.h"
#include "ui/forms/Questions.h"
#include "ui/automation/EventsManagerFirstOpen.h"
#include "ui/automation/Frm_eventsmanager.h"
#include "ui/devices/DeviceManagerFirstOpen.h"
#include "ui/devices/Frm_spravcezarizeni.h"
#include "ui/lang/Frm_langsetup.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
// The wait between the end of the first activation and PrepareFirstOpens, which leaves the first
// plan time to be painted.
constexpr int kPrepareFirstOpensDelayMs = 500;
}  // namespace

// The order of the building steps matters: tool bars and menus look commands up by name, the
// language menu needs the scanned language list, and applying the access level writes to the
// status bar. The message target exists from the initialiser list on, but a thread gets it only
// through the connection dialog.
TfrmMain::TfrmMain(std::vector<std::string> args, TQuestions* questions)
    : TWindowForm(nullptr, "frmMain"),
      FArgs(std::move(args)),
      FMainTarget(this, [this](const TMessage& m) { return WndProc(m); }) {
  LogMessage("TfrmMain::TfrmMain", " - - START - - ");
  ProgramVersion = GetFileVersionText(ProgramPath(), true, true);
  LogMessage("TfrmMain::TfrmMain", ProgramVersion);
  setWindowTitle("OXR");
  // The smallest that still shows the menus, the plan list and the status bar; the plan scrolls.
  // It fits 1024 x 768 and the available area at 150 % scale.
  SetDesignedSize(kMainMinWidth, kMainMinHeight);
  // The language service comes first: every form the window opens translates itself with it.
  Ws.Language = std::make_unique<TLanguage>("", "", NewLangMode != 0);
  SetLanguage(Ws.Language.get());
  // The window owns a question service only when the caller gave none. FQuestions is a plain
  // pointer in both cases, so a service passed in must outlive the window.
  if (!questions) FOwnQuestions = std::make_unique<TQtQuestions>(Ws.Language.get());
  FQuestions = questions ? questions : FOwnQuestions.get();
  Ws.Language->AvailableLanguages = ScanLanguageFiles(Ws.Language->ProgramFolder() + "lang");
  BuildMenus();
  BuildToolBars();
  BuildClient();
  FillLanguageMenu();
  FillWindowOpeners();

  ForceDirectories(JoinPath(GetSpecialDir(CSIDL_COMMON_APPDATA), "\\OXR\\"));
  DocumentsDir = JoinPath(GetSpecialDir(CSIDL_COMMON_DOCUMENTS), "\\OXR\\");
  // The folder must exist before the first activation, which tests with a probe whether it can be
  // written to and closes the program otherwise.
  ForceDirectories(DocumentsDir);
  // Hand-written POSITION keys place the window unless a stored placement does (restored when shown).
  {
    const QRect g = geometry();
    const QSize room = AvailableClientSize(*this);
    // The size starts from the larger of the current and the designed one, stored keys replace it,
    // and the room on the screen caps it last. With room for 1900 x 1000, a stored 2400 x 900
    // becomes 1900 x 900.
    int width = std::max(g.width(), kMainDesignedWidth), height = std::max(g.height(), kMainDesignedHeight);
    int left = g.left(), top = g.top();
    if (GlobalIni) {
      left = GlobalIni->ReadInteger("POSITION", "Left", left);
      top = GlobalIni->ReadInteger("POSITION", "Top", top);
      width = GlobalIni->ReadInteger("POSITION", "Width", width);
      height = GlobalIni->ReadInteger("POSITION", "Height", height);
    }
    setGeometry(left, top, std::min(width, room.width()), std::min(height, room.height()));
  }
  // This is only the language the window starts with. The connection dialog can set another one,
  // and actConnectExecute then translates the window again by calling actLangExecute with 0.
  Ws.Language->LoadFallbackLanguage(1033);
  Ws.Language->SetLanguage(1029);
  if (TfrmLangSetup* editor = LangEditorWindow(*Ws.Language)) editor->show();

  // The two dialogs are run through replaceable functions, so a caller can put its own in place
  // between construction and the first activation. The callers act on the modal result alone and
  // on what the form holds afterwards.
  RunPicker = [](TfrmOpenProject& picker) { return picker.ShowModal(); };
  RunConnect = [](TfrmConnect& form) { return form.ShowModal(); };
  // The plan's live behaviour follows the connection the workspace holds at the moment it is asked.
  ControllerRunning = [this] { return Ws.CommThread && Ws.CommThread->CommState() == csRun; };
  Connected = [this] { return Ws.CommThread && IsConnectedState(Ws.CommThread->CommState()); };
  ReadTimeProgramBlock = [this](int32_t address) { return QueueTimeProgramBlock(Ws.CommThread.get(), address); };
  // Every way of closing the window passes CloseQuery, which saves and closes the project and ends
  // the connection; false keeps the window open.
  SetOnCloseQuery([this](TModalResult&) { return CloseQuery(); });
  RegisterHotKeys();
  // The last part built: the status bar measures a text, and the font list it needs is read
  // meanwhile.
  BuildStatusBar();
  // Runs after the status bar is built, because it ends in ShowProjectState, which writes to the
  // third status panel. No connection exists yet, so the off line rules apply.
  ApplyAccessLevelToUi();
  // The hider gets a function that looks the monitor up, not a pointer: the monitor is destroyed
  // whenever a connection is released and may be made anew later.
  FMonitorHider = std::make_unique<TMonitorHider>([this]() -> QWidget* { return Monitor.get(); });
}

// The windows that use the workspace go first, then the openers, then the threads. The hider goes
// before the monitor because it reaches the monitor through this window's member.
TfrmMain::~TfrmMain() {
  LogMessage("TfrmMain::FormDestroy", "");
  IOSetup.reset();
  LogView.reset();
  FMonitorHider.reset();
  Monitor.reset();
  // The openers reach the windows through this one's workspace, so none may outlive it.
  WindowOpeners() = {};
  // A thread's notices go to this window: it ends before the window's message target does.
  Ws.CommThread.reset();
  Ws.DroppedThreads.clear();
}

void TfrmMain::FillWindowOpeners() {
  // Each large window that another area opens is set here once it exists: the events manager, the
  // week programs and the time actions. Until then its opener stays empty and callers say so.
  WindowOpeners().OpenEventsManager = [this](QWidget* owner, const TEventsManagerRequest& request) {
    // Without a project the caller gets the same answer as from a cancelled window, so it needs no
    // case of its own.
    if (!Ws.ProjectOpen()) return TEventsManagerResult{mrCancel, {}};
    return ShowEventsManager(owner, EventsManagerMain(), request, WindowContext());
  };
  WindowOpeners().OpenTimeActions = [this](QWidget* owner, const TTimeActionsRequest& request) {
    ShowTimeActions(owner, request);
  };
  WindowOpeners().ConfirmRemotePLC = [this](const std::string& address) { return ConfirmRemotePLC(address); };
  WindowOpeners().OpenWeekPrograms = [this](QWidget* owner, const std::string& preselectedGuid,
                                            std::optional<uint32_t> kindFilter) {
    // A caller that gives no filter sees the programs of all kinds.
    return ShowWeekPrograms(owner, preselectedGuid, kindFilter.value_or(TimeProgAllKinds));
  };
}

// Returns the chosen program's GUID and kind, or an empty choice when no project is open or the
// dialog did not end with OK. The choice is read from the form's presenter while the form still
// exists.
TWeekProgramChoice TfrmMain::ShowWeekPrograms(QWidget* owner, const std::string& preselectedGuid, uint32_t kindFilter) {
  if (!Ws.ProjectOpen()) return {};
  TfrmTimePrograms form(owner, WindowContext());
  // Connected, the state column follows the controller.
  form.Setup(WindowContext(), preselectedGuid, kindFilter);
  if (form.ShowModal() != mrOk) return {};
  return {form.Presenter.SelectedGUID, form.Presenter.SelectedKind};
}

void TfrmMain::actTimeProgramsSetupExecute() {
  (void)ShowWeekPrograms(this, "", TimeProgAllKinds);
  // The list is loaded again whatever the dialog returned, since the choice is ignored here and
  // changes may have been stored before it closed.
  ReloadTimePrograms(Ws);
}

// The dialog works directly on the program's and the project's settings, and its modal result is
// ignored. The block ends the form before the caption and the plan are taken from those settings
// again.
void TfrmMain::actProjectOptionExecute() {
  if (!Ws.ProjectOpen()) return;
  {
    TfrmOptions form(this, WindowContext());
    form.Setup(GlobalIni.get(), Ws.ProjectIni.get());
    (void)form.ShowModal();
  }
  // Whatever the dialog ended with: the name may have changed, and the plan size with it.
  Ws.Caption = Ws.ProjectIni->ReadString("SETUP", "NAME", "OXR") + (Ws.ProjectFromController ? " {FROM CPU}" : "");
  std::vector<std::string> messages;
  // The shown index is negative while no plan is shown; the maximum turns -1 into 0, so the first
  // plan is tried instead.
  ShowPlan(Ws, std::max(Ws.ShownPlanIndex, 0), &messages);
  ShowProjectState();
  imgFloor->update();
}

void TfrmMain::ShowTimeActions(QWidget* owner, const TTimeActionsRequest& request) {
  if (!Ws.ProjectOpen()) return;
  TfrmTimeActionSetup form(owner, WindowContext());
  form.Groups = request;
  form.Setup(WindowContext());
  (void)form.ShowModal();
}

void TfrmMain::actTimeActionSetupExecute() {
  ShowTimeActions(this);
  ReloadTimePrograms(Ws);
}

TWindowContext TfrmMain::WindowContext(TContextLink link) { return MakeWindowContext(Ws, *FQuestions, link); }

// The name is passed in and out: what it holds on entry is proposed in the box, and the typed text
// comes back in it. False means the user cancelled.
bool TfrmMain::AskProjectName(std::string& name) {
  return FQuestions->AskText(this, GlobalText(GlobalKey("textMSG_ProjectCaption"), "popis projektu"), name);
}

// Returns an empty string when the user cancels, and actActualBackupExecute stops on that. The
// folder helper is called in both cases and so gets the empty string too.
std::string TfrmMain::ChooseBackupTarget(const std::string& proposed) {
  const auto pick = FQuestions->PickFile(this, {TFilePickKind::Save, {}, BackupDialogStart(GlobalIni.get(), proposed),
                                                BackupFileFilter(Ws.Language.get())});
  const std::string chosen = pick ? pick->File() : std::string();
  RememberBackupDialogFolder(GlobalIni.get(), chosen);
  return chosen;
}

void TfrmMain::ShowMessage(const std::string& text, bool error) { FQuestions->Tell(this, text, error); }

TModalResult TfrmMain::Ask(const std::string& text, TMsgDlgButtons buttons) { return FQuestions->Ask(this, text, buttons); }

TEventsManagerMain TfrmMain::EventsManagerMain() {
  // Connected, the count takes the controller's own data-space totals; off line the map's defaults.
  return {&Ws.HardwareList, Ws.ProjectFile, Ws.CommThread.get()};
}

// The one place that creates the editor, used both by the command and by the preparation in the
// background. Later calls give the same window, so its context must be set again before it is
// shown.
TfrmIOSetup& TfrmMain::IOSetupEditor() {
  // Made at its first use, not with the main window: it is most of a start's work.
  if (!IOSetup) {
    IOSetup = std::make_unique<TfrmIOSetup>(this, WindowContext());
    IOSetup->PlansUploaded = &Ws.PlansUploaded;
    IOSetup->ProgramPath = ProgramPath();
  }
  return *IOSetup;
}

// Shows the editor modally and afterwards loads again what it may have changed: the hardware list
// and the time programs. The editor itself stays alive for the next opening.
void TfrmMain::actIOSetupExecute() {
  if (!Ws.ProjectOpen()) return;
  IOSetupEditor();
  // Connected, the editor shows live values and writes to the controller; off line it edits only.
  IOSetup->Setup(WindowContext());
  // The editor takes the screen; the log viewer (the monitor's hider covers the monitor) waits.
  const bool logShown = LogView && LogView->isVisible();
  if (logShown) LogView->hide();
  (void)IOSetup->ShowModal();
  // Not when the connection ended meanwhile: the viewer closed with it.
  if (logShown && LogView && Ws.CommThread) LogView->show();
  std::vector<std::string> messages;
  ReloadHardwareList(Ws, &messages);
  ReloadTimePrograms(Ws);
  if (!messages.empty()) {
    std::string text;
    // The line break goes in front of each message except the first, so the text neither starts
    // nor ends with an empty line.
    for (const std::string& m : messages) text += (text.empty() ? "" : "\n") + m;
    ShowMessage(text, false);
  }
}

void TfrmMain::actShowEventManagerExecute() {
  if (!Ws.ProjectOpen()) return;
  (void)ShowEventsManager(this, EventsManagerMain(), {}, WindowContext());
  ReloadTimePrograms(Ws);
}

std::string TfrmMain::GlobalText(const char* key, const char* def) {
  return GlobalTextOr(Ws.Language.get(), key, def);
}

// The name serves as the object name and as the key for Command, so it must be unique: a second
// command of the same name would replace the first in the map. Adding the action to the window as
// well lets its shortcut work when no menu holds it, as with the log viewer's Ctrl+L.
QAction* TfrmMain::AddCommand(const char* name, const char* caption, QKeySequence shortcut) {
  auto* a = new QAction(QString::fromUtf8(caption), this);
  a->setObjectName(name);
  if (!shortcut.isEmpty()) a->setShortcut(shortcut);
  addAction(a);
  FCommands[name] = a;
  return a;
}

// Gives null for an unknown name. Most callers use the result at once, so a name listed in a menu,
// a tool bar or a connection must have been added before.
QAction* TfrmMain::Command(const std::string& name) const {
  auto it = FCommands.find(name);
  return it == FCommands.end() ? nullptr : it->second;
}

// Works in three passes: create the commands, place them in menus, connect them. The first pass
// must be complete before the others, because both find the commands by name. BuildMenuBar runs
// last, when the menus are filled.
void TfrmMain::BuildMenus() {
  AddCommand("actProjectNew", "New project", QKeySequence("Ctrl+N"));
  AddCommand("actProjectOpen", "Open project", QKeySequence("Ctrl+O"));
  AddCommand("actProjectClose", "Close project");
  AddCommand("actProjectOption", "Project options", QKeySequence("Shift+Ctrl+F11"));
  AddCommand("actActualBackup", "Backup project");
  AddCommand("actProjectSave", "Save project");
  AddCommand("actImageManager", "Image library");
  AddCommand("miProjektKonec", "Exit");
  AddCommand("actSpravceZarizeni", "Device manager", QKeySequence("Shift+F11"));
  AddCommand("actIOSetup", "IO configuration", QKeySequence("F11"));
  AddCommand("actShowEventManager", "Events manager");
  AddCommand("actSystemSetup", "System setup", QKeySequence("Ctrl+F11"));
  AddCommand("actTimeActionSetup", "Time actions");
  AddCommand("actTimeProgramsSetup", "Time programs");
  AddCommand("btnHelp_GlobalLang", "Help");
  AddCommand("mniOnlineDoc", "Online documentation");
  AddCommand("mniManual", "Manual");
  AddCommand("mniKatalog", "Catalogue");
  AddCommand("mniReliance", "Building automation");
  AddCommand("mniForum", "Forum");
  AddCommand("actFindNewVersion", "Find a new version");
  AddCommand("miNapovedaOaplikaci", "About");
  AddCommand("mniPLC_RUN_NoLang", "RUN");
  AddCommand("mniPLC_HALT_NoLang", "HALT");
  AddCommand("actConnect", "Connect", QKeySequence("Ctrl+Alt+C"));
  AddCommand("actDisConnect", "Disconnect", QKeySequence("Ctrl+Alt+D"));
  AddCommand("mniErrors", "Error codes");
  AddCommand("actLogView", "Event log", QKeySequence("Ctrl+L"));
  AddCommand("actShowMonitor", "Monitor", QKeySequence("Ctrl+M"));
  AddCommand("actSaveConfigToSYS", "Save configuration to controller");
  AddCommand("actShowWebBrowser", "Controller web page");
  AddCommand("actIOLog", "IO archive");
  AddCommand("actObjectAdd", "Add object", QKeySequence(Qt::Key_Insert));
  AddCommand("actObjectDel", "Delete object", QKeySequence(Qt::Key_Delete));
  AddCommand("actPlansDel", "Delete plan");
  AddCommand("actDuplicatePlan", "Duplicate plan");
  AddCommand("actClearAllObjects", "Delete all objects");
  AddCommand("actMakeWeb", "Make web pages");

  NEW_CONTROL(miProjekt, this, "Project");
  for (const char* n : {"actProjectNew", "actProjectOpen", "actProjectClose", "actProjectOption", "actActualBackup",
                        "actProjectSave", "actImageManager"})
    miProjekt->addAction(Command(n));
  miProjekt->addSeparator();
  miProjekt->addAction(Command("miProjektKonec"));
  NEW_CONTROL(miNastaveni, this, "Settings");
  for (const char* n : {"actSpravceZarizeni", "actIOSetup", "actShowEventManager", "actSystemSetup",
                        "actTimeActionSetup", "actTimeProgramsSetup"})
    miNastaveni->addAction(Command(n));
  miNastaveni->addSeparator();
  NEW_CONTROL(miNastaveniJazyk, miNastaveni, "Language");
  miNastaveni->addMenu(miNastaveniJazyk);
  NEW_CONTROL(miNapoveda, this, "Help");
  for (const char* n : {"btnHelp_GlobalLang", "mniOnlineDoc", "mniManual", "mniKatalog", "mniReliance", "mniForum",
                        "actFindNewVersion", "miNapovedaOaplikaci"})
    miNapoveda->addAction(Command(n));
  NEW_CONTROL(pmCommunication, this);
  for (const char* n : {"mniPLC_RUN_NoLang", "mniPLC_HALT_NoLang"}) pmCommunication->addAction(Command(n));
  pmCommunication->addSeparator();
  for (const char* n : {"actConnect", "actDisConnect", "mniErrors"}) pmCommunication->addAction(Command(n));
  // Hidden at start, as the menus were designed.
  for (const char* n : {"actProjectClose", "btnHelp_GlobalLang", "mniOnlineDoc", "mniManual", "mniForum"})
    Command(n)->setVisible(false);

  connect(Command("actProjectNew"), &QAction::triggered, this, [this] { actProjectNewExecute(); });
  // Called with true, the open command shows the project picker; with false it would open the
  // workspace's current file again.
  connect(Command("actProjectOpen"), &QAction::triggered, this, [this] { actProjectOpenExecute(true); });
  connect(Command("actProjectClose"), &QAction::triggered, this, [this] { actProjectCloseExecute(); });
  connect(Command("actProjectSave"), &QAction::triggered, this, [this] { actProjectSaveExecute(); });
  connect(Command("actActualBackup"), &QAction::triggered, this, [this] { actActualBackupExecute(); });
  connect(Command("actShowEventManager"), &QAction::triggered, this, [this] { actShowEventManagerExecute(); });
  connect(Command("actIOSetup"), &QAction::triggered, this, [this] { actIOSetupExecute(); });
  connect(Command("actTimeActionSetup"), &QAction::triggered, this, [this] { actTimeActionSetupExecute(); });
  connect(Command("actSpravceZarizeni"), &QAction::triggered, this, [this] { actSpravceZarizeniExecute(); });
  connect(Command("actTimeProgramsSetup"), &QAction::triggered, this, [this] { actTimeProgramsSetupExecute(); });
  connect(Command("actProjectOption"), &QAction::triggered, this, [this] { actProjectOptionExecute(); });
  connect(Command("miProjektKonec"), &QAction::triggered, this, [this] { close(); });
  // These four share one handler, which receives the command's name and derives the document from
  // it. The captured pointer refers to a string literal and stays valid for the program's life.
  for (const char* n : {"mniKatalog", "mniManual", "mniReliance", "mniErrors"})
    connect(Command(n), &QAction::triggered, this, [this, n] { mniKatalogClick(n); });
  connect(Command("btnHelp_GlobalLang"), &QAction::triggered, this, [this] { btnHelp_GlobalLangClick(); });
  connect(Command("miNapovedaOaplikaci"), &QAction::triggered, this, [this] { miNapovedaOaplikaciClick(); });
  connect(Command("actPlansDel"), &QAction::triggered, this, [this] { actPlansDelExecute(); });
  connect(Command("actDuplicatePlan"), &QAction::triggered, this, [this] { actDuplicatePlanExecute(); });
  connect(Command("actClearAllObjects"), &QAction::triggered, this, [this] { actClearAllObjectsExecute(); });
  connect(Command("actMakeWeb"), &QAction::triggered, this, [this] { actMakeWebExecute(); });
  connect(Command("actConnect"), &QAction::triggered, this, [this] { actConnectExecute(true); });
  connect(Command("actShowWebBrowser"), &QAction::triggered, this, [this] { actShowWebBrowserExecute(); });
  connect(Command("actFindNewVersion"), &QAction::triggered, this, [this] { actFindNewVersionExecute(true); });
  connect(Command("mniOnlineDoc"), &QAction::triggered, this, [] { ShellOpen(std::string(kMakerWebSite) + "/doc/"); });
  connect(Command("mniForum"), &QAction::triggered, this, [] { ShellOpen(std::string(kMakerWebSite) + "/forum/"); });
  connect(Command("actDisConnect"), &QAction::triggered, this, [this] { actDisConnectExecute(); });
  connect(Command("actLogView"), &QAction::triggered, this, [this] { actLogViewExecute(); });
  connect(Command("actShowMonitor"), &QAction::triggered, this, [this] { actShowMonitorExecute(); });
  connect(Command("actIOLog"), &QAction::triggered, this, [this] { actIOLogExecute(); });
  connect(Command("actSystemSetup"), &QAction::triggered, this, [this] { actSystemSetupExecute(); });
  connect(Command("actSaveConfigToSYS"), &QAction::triggered, this, [this] { actSaveConfigToSYSExecute(); });
  connect(Command("mniPLC_RUN_NoLang"), &QAction::triggered, this, [this] { OnChangePLCModeClick(true); });
  connect(Command("mniPLC_HALT_NoLang"), &QAction::triggered, this, [this] { OnChangePLCModeClick(false); });
  BuildMenuBar();

}

// Builds the connection label, the command bar, the mode switch and the design bar. It runs before
// BuildClient, so nothing here may touch the plan or the side panels yet.
void TfrmMain::BuildToolBars() {
  // The connection state stands at the menu bar's right end; a click on it offers RUN, HALT and
  // the connection, as the controller menu does.
  NEW_CONTROL(lblCommunation_NoLang, menuBar(), " NOComm ");
  // Silver within the state sheets' padding, by palette and margins: a first style sheet would cost
  // the start its parse and a style of the label's own.
  lblCommunation_NoLang->setAutoFillBackground(true);
  // Its own role: it would take the menu bar's.
  lblCommunation_NoLang->setBackgroundRole(QPalette::Window);
  QPalette silver = lblCommunation_NoLang->palette();
  silver.setColor(QPalette::Window, QColor(192, 192, 192));
  lblCommunation_NoLang->setPalette(silver);
  lblCommunation_NoLang->setContentsMargins(6, 2, 6, 2);
  lblCommunation_NoLang->setContextMenuPolicy(Qt::CustomContextMenu);
  // This serves the request for a context menu, usually the right button; the event filter
  // installed below opens the same menu on a left press.
  connect(lblCommunation_NoLang, &QLabel::customContextMenuRequested, this,
          [this](const QPoint& at) { pmCommunication->popup(lblCommunation_NoLang->mapToGlobal(at)); });
  lblCommunation_NoLang->installEventFilter(this);
  menuBar()->setCornerWidget(lblCommunation_NoLang);

  NEW_CONTROL(tlbToolBar, this);
  addToolBar(tlbToolBar);
  // An empty name in the list stands for a separator.
  for (const char* n : {"actSpravceZarizeni", "actSystemSetup", "actProjectOption", "", "actIOSetup",
                        "actShowEventManager", "actSaveConfigToSYS", "", "actTimeActionSetup", "actTimeProgramsSetup",
                        "actLogView", "actShowMonitor", "actIOLog"}) {
    if (*n)
      tlbToolBar->addAction(Command(n));
    else
      tlbToolBar->addSeparator();
  }

  NEW_CONTROL(tlbSwitchMD, this);
  addToolBar(tlbSwitchMD);
  NEW_CONTROL(btnSetModeManager, tlbSwitchMD);
  NEW_CONTROL(btnSetModeDesign, tlbSwitchMD);
  btnSetModeManager->setText("Manager");
  btnSetModeDesign->setText("Designer");
  // Auto-exclusive buttons with the same parent release each other, so exactly one of the two
  // modes is checked at a time.
  for (QToolButton* b : {btnSetModeManager, btnSetModeDesign}) {
    b->setCheckable(true);
    b->setAutoExclusive(true);
    tlbSwitchMD->addWidget(b);
  }
  btnSetModeManager->setChecked(true);
  // Connected after the first setChecked, so checking Manager here does not run the mode change
  // while the plan and the panels do not exist. Both buttons report a switch, and only the one
  // turned on reacts, which runs the change once.
  for (QToolButton* b : {btnSetModeManager, btnSetModeDesign})
    connect(b, &QToolButton::toggled, this, [this](bool on) {
      if (on) actSetDesignModeExecute();
    });
  tlbSwitchMD->addSeparator();
  tlbSwitchMD->addAction(Command("actShowWebBrowser"));

  // A row of its own in design mode: with the web command its Czech texts outgrow the command row.
  addToolBarBreak();
  NEW_CONTROL(tlbDesignMode, this);
  addToolBar(tlbDesignMode);
  // The web command first: what does not fit at a large font folds into the overflow, and the
  // plan commands are in the menus too.
  tlbDesignMode->addAction(Command("actMakeWeb"));
  tlbDesignMode->addSeparator();
  tlbDesignMode->addAction(Command("actPlansDel"));
  tlbDesignMode->addAction(Command("actObjectAdd"));
  tlbDesignMode->addAction(Command("actObjectDel"));
  // The tool bar makes this button itself for the action, so it is fetched afterwards to be given
  // a name; the cast gives null if the widget is of another type.
  btnMakeWeb = qobject_cast<QToolButton*>(tlbDesignMode->widgetForAction(Command("actMakeWeb")));
  if (btnMakeWeb) btnMakeWeb->setObjectName("btnMakeWeb");
  tlbDesignMode->hide();
  BuildCommandBars();
}

// Lays three panes into the splitter: object palette, plan, plan list. The order of creation is
// their order on the screen, and the stretch factor and the sizes set at the first show rely on
// it.
void TfrmMain::BuildClient() {
  auto* layout = new QHBoxLayout(Client());
  layout->setContentsMargins(0, 0, 0, 0);
  NEW_CONTROL(Splitter1, Client());
  layout->addWidget(Splitter1);

  NEW_CONTROL(pnlLeftPanel_NoLang, Splitter1);
  auto* left = new QVBoxLayout(pnlLeftPanel_NoLang);
  NEW_CONTROL(cbbSelectObjectType, pnlLeftPanel_NoLang);
  cbbSelectObjectType->addItems({"STD", "EXT", "SIM"});
  left->addWidget(cbbSelectObjectType);
  pnlLeftPanel_NoLang->hide();

  NEW_CONTROL(pnlImage, Splitter1);
  imgFloor = new TPlanPanel(Ws, pnlImage);
  imgFloor->setObjectName("imgFloor");
  auto* plan = new QGridLayout(pnlImage);
  plan->setContentsMargins(0, 0, 0, 0);
  plan->setSpacing(0);
  plan->addWidget(imgFloor, 0, 0);
  plan->addWidget(imgFloor->VBar, 0, 1);
  plan->addWidget(imgFloor->HBar, 1, 0);
  // The panel can report null instead of an object; that is ignored, so the workspace keeps the
  // last object entered.
  imgFloor->OnObjectEnter = [this](TMyOXR_Image* o) {
    if (o) imgObjectTempMouseEnter(o);
  };
  imgFloor->hide();
  // Adds to the left pane's layout, so it must come after the type box and before the stretch that
  // pushes everything to the top.
  BuildPlanEditing(left);
  left->addStretch(1);

  NEW_CONTROL(pnlRightPanel_NoLang, Splitter1);
  auto* right = new QVBoxLayout(pnlRightPanel_NoLang);
  right->setContentsMargins(0, 0, 0, 0);
  NEW_CONTROL(btngrpPlans, pnlRightPanel_NoLang);
  right->addWidget(btngrpPlans);
  pnlRightPanel_NoLang->setMinimumWidth(kPlanListMinWidth);
  pnlRightPanel_NoLang->setMaximumWidth(kPlanListMaxWidth);
  // Index 1 is the plan: it takes the extra width when the window grows, while the side panes keep
  // theirs.
  Splitter1->setStretchFactor(1, 1);
  btngrpPlans->setDragDropMode(QAbstractItemView::InternalMove);
  // A drag moves the current button before the plan list follows it: the button's key, not its row,
  // says which plan to show.
  connect(btngrpPlans, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
    if (!item) return;
    const std::string key = item->data(Qt::UserRole).toString().toStdString();
    // The index that comes out is the plan's place in the workspace. The plan already shown is
    // skipped, so a drag that only moves the current button does not load it again.
    for (int i = 0; i < int(Ws.Plans.size()); ++i)
      if (Ws.Plans[i].Key == key && i != Ws.ShownPlanIndex) btngrpPlansButtonClicked(i);
  });
  connect(btngrpPlans->model(), &QAbstractItemModel::rowsMoved, this,
          [this](const QModelIndex&, int from, int, const QModelIndex&, int to) {
            // Qt gives the target row as it was before the moved row left its place. Moving row 0
            // behind row 2 reports 3, which becomes 2; moving row 2 to the top reports 0 and stays
            // 0.
            btngrpPlansReorderButton(from, to > from ? to - 1 : to);
          });
}

// The panels are addressed by index elsewhere: 0 the controller's time, 1 its date, 2 the
// project's origin, 3 the connection target, 4 hints and messages. Changing the order or the count
// means changing those places too.
void TfrmMain::BuildStatusBar() {
  NEW_CONTROL(statStatus_NoLang, this);
  setStatusBar(statStatus_NoLang);
  for (int width : {80, 80, 45, 100, 50}) {
    auto* panel = new QLabel(statStatus_NoLang);
    panel->setMinimumWidth(width);
    if (StatusPanels.size() < 2) panel->setAlignment(Qt::AlignCenter);
    // The panel of width 100 is the only one with a stretch factor, so the connection target takes
    // the room that is left over.
    statStatus_NoLang->addWidget(panel, width == 100 ? 1 : 0);
    StatusPanels.push_back(panel);
  }
}

// One checkable item is made for each language file found. The group keeps a single item checked,
// and ApplyLanguageTexts sets the check from the language really in use.
void TfrmMain::FillLanguageMenu() {
  miNastaveniJazyk->clear();
  auto* group = new QActionGroup(miNastaveniJazyk);
  for (const auto& l : Ws.Language->AvailableLanguages) {
    QAction* item = miNastaveniJazyk->addAction(Q(l.Name));
    item->setObjectName(QString("mniLang_%1_NoLang").arg(l.Lcid));
    item->setData(l.Lcid);
    item->setCheckable(true);
    group->addAction(item);
    // Copied, because the handler runs long after the loop variable is gone.
    const int lcid = l.Lcid;
    connect(item, &QAction::triggered, this, [this, lcid] {
      // The language is applied before it is stored: without settings, or when they cannot be
      // written, the choice still holds for this run.
      actLangExecute(lcid);
      // Kept for the next start: the connection dialog opens in it and hands it on.
      if (!GlobalIni) return;
      GlobalIni->WriteInteger("connect", "lang", lcid);
      if (!GlobalIni->UpdateFile()) LogMessage("TfrmMain::actLangExecute", GlobalIni->LastErrorText());
    });
  }
}

// Runs at each show, but the first activation is started just once. It is posted with a zero
// timer, so this function returns and the window is on the screen before the modal connection
// dialog opens.
void TfrmMain::FormShow() {
  // Set at the first show, not while the window is built: the panes' minimum sizes measure their
  // texts, and the font list they need is still being read then.
  Splitter1->setSizes({180, 640, 180});
  // The base has just translated the window.
  ApplyLanguageTexts();
  if (!FActivated) {
    FActivated = true;
    QTimer::singleShot(0, this, [this] {
      // The user sees the window before the connection dialog: where the window system has shown it
      // but not had it painted yet, that is done before the dialog is made.
      if (!FPainted && isVisible()) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      FirstActivation();
    });
  }
}

// Notes the first paint for the posted activation, which otherwise processes the waiting events
// itself, without user input, before it goes on.
bool TfrmMain::event(QEvent* event) {
  if (event->type() == QEvent::Paint) FPainted = true;
  return TWindowForm::event(event);
}

// Zero keeps the current language and only translates the window again, which is what the
// connection command needs after its dialog. The layout is fitted last, when the new texts have
// their final lengths.
void TfrmMain::actLangExecute(int lcid) {
  if (lcid) Ws.Language->SetLanguage(lcid);
  SetCaption(*Ws.Language, this);
  ApplyLanguageTexts();
  FitToLayout();
}

void TfrmMain::ApplyLanguageTexts() {
  // Clearing the box loses the selection, so its index is kept and set again. With nothing
  // selected the index is -1 and becomes 0, the first kind.
  const int kind = std::max(cbbSelectObjectType->currentIndex(), 0);
  cbbSelectObjectType->clear();
  // The fallback text is the key without its first three letters: "txtSTD" + 3 points at "STD".
  for (const char* key : {"txtSTD", "txtEXT", "txtSIM"})
    cbbSelectObjectType->addItem(Q(Ws.Language->GetText("frmMain", key, true, key + 3)));
  cbbSelectObjectType->setCurrentIndex(kind);
  ApplyPaletteTexts();
  ShowProjectState();
  FQtTexts.Apply(Ws.Language->LanguageId());
  // The check follows the service's language, so it is right as well when the language was changed
  // outside this menu.
  for (QAction* item : miNastaveniJazyk->actions()) item->setChecked(item->data().toInt() == Ws.Language->LanguageId());
  GiveMnemonics(menuBar());
  FitCommandToolBars();
}

// Brings the title, the plan list, the scroll position and the project's commands in line with the
// workspace. It only reads the workspace, so it can be called after any change, and it must be
// called when plans were added, removed or renamed.
void TfrmMain::ShowProjectState() {
  setWindowTitle(Ws.ProjectOpen() ? Q(Ws.Caption) : QStringLiteral("OXR"));
  StatusPanels[2]->setText(Q(Ws.OriginText));
  // Without the blocker, clearing the list and setting the row would report a new current item,
  // which would show a plan and come back into this function.
  QSignalBlocker block(btngrpPlans);
  btngrpPlans->clear();
  for (const auto& p : Ws.Plans) {
    btngrpPlans->addItem(Q(p.Caption));
    // The key travels with the button. It still names the right plan after a drag, when the row no
    // longer equals the index in the workspace.
    btngrpPlans->item(btngrpPlans->count() - 1)->setData(Qt::UserRole, Q(p.Key));
  }
  if (Ws.ShownPlanIndex >= 0) btngrpPlans->setCurrentRow(Ws.ShownPlanIndex);
  imgFloor->setVisible(Ws.ProjectOpen());
  imgFloor->HBar->setValue(0);
  imgFloor->VBar->setValue(0);
  imgFloor->UpdatePlanScrollBars();
  // A project keeps at least one plan: with a single one the command is off, and
  // actPlansDelExecute tests the same bound.
  Command("actPlansDel")->setEnabled(Ws.Plans.size() >= 2);
  for (const char* n : {"actDuplicatePlan", "actClearAllObjects", "actMakeWeb"}) Command(n)->setEnabled(Ws.ProjectOpen());
  for (const char* n : {"actProjectSave", "actActualBackup"}) Command(n)->setEnabled(Ws.ProjectOpen());
}

void TfrmMain::ShowPlanButton(int index) { btngrpPlansButtonClicked(index); }

// When the plan cannot be shown the function ends, and the list and the status stay as they were.
// Otherwise the first message, if there is one, goes to the last panel, and an empty list clears
// it.
void TfrmMain::btngrpPlansButtonClicked(int index) {
  std::vector<std::string> messages;
  if (!ShowPlan(Ws, index, &messages)) return;
  ShowProjectState();
  StatusPanels[4]->setText(messages.empty() ? QString() : Q(messages.front()));
}

void TfrmMain::actPlansDelExecute() {
  // Cleared before the checks, so the plans count as not uploaded even when the user then answers
  // No.
  Ws.PlansUploaded = false;
  const int index = btngrpPlans->currentRow();
  // The row is -1 while no button is current.
  if (index < 0 || Ws.Plans.size() < 2) return;
  if (Ask(GlobalText(GlobalKey("textMSG_SmazatPatroConfirm"), "smazat?"), mbYesNo) != mrYes) return;
  std::vector<std::string> messages;
  DeletePlan(Ws, index, messages);
  ShowProjectState();
  if (!messages.empty()) ShowMessage(JoinText(messages, "\n"), true);
}

// The indices are the plan's old place and its final place after the move. The list widget has
// moved the button already, so only the workspace's order has to follow.
void TfrmMain::btngrpPlansReorderButton(int oldIndex, int newIndex) {
  if (!Ws.ProjectOpen()) return;
  ReorderPlans(Ws, oldIndex, newIndex);
}

void TfrmMain::actDuplicatePlanExecute() {
  const int index = btngrpPlans->currentRow();
  if (index < 0) return;
  std::vector<std::string> messages;
  // Messages are gathered while the copy is made and told after the list was refreshed, so the
  // user sees the result behind the message.
  DuplicatePlan(Ws, index, messages);
  ShowProjectState();
  if (!messages.empty()) ShowMessage(JoinText(messages, "\n"), true);
}

void TfrmMain::actClearAllObjectsExecute() {
  if (Ask(GlobalText(GlobalKey("textMSG_QDeleteAllObjects"), "Opravdu vymazat všechny objekty z aktuálního podlaží?"),
          mbYesNo) != mrYes)
    return;
  ClearAllObjects(Ws);
  imgFloor->update();
}

// Saves the plan being edited, makes the page set in the work folder and tells the result. If the
// plan cannot be saved nothing is made. The busy text is held by a local object for the rest of
// the function.
void TfrmMain::actMakeWebExecute() {
  DebugOut("{OXR} TfrmMain::actMakeWebExecute ");
  if (!Ws.ProjectOpen()) return;
  TBusyStatus busy([this](const std::string& text) { StatusPanels[4]->setText(Q(text)); },
                   GlobalText(GlobalKey("textINFO_MakeWeb"), "Making the web pages..."));
  std::vector<std::string> messages;
  if (Ws.PlanIni && !SavePlanIni(Ws, &messages)) {
    ShowMessage(JoinText(messages, "\n"), true);
    return;
  }
  // The structure lends out pointers into the workspace and owns none of them; it must not outlive
  // this call or a change of project.
  TWebProject project;
  project.ProjectIni = Ws.ProjectIni.get();
  project.ProjectFile = Ws.ProjectFile;
  project.ProjectDir = Ws.ProjectDir;
  project.Hardware = &Ws.HardwareList;
  project.TimePrograms = &Ws.TimePrograms;
  project.Language = Ws.Language.get();
  // No publication file: only a build run has one that matches the program in the controller.
  const std::string folder = WorkFolder("WEB");
  const TWebSetResult result = MakeWebPageSet(project, folder, "");
  const std::string report =
      WebSetReport(result, GlobalText(GlobalKey("textMSG_MakeWebFailed"),
                                      "The web pages were not made; the previous pages stay in place:"),
                   GlobalText(GlobalKey("textMSG_MakeWebNotes"), "The web pages were made, but:"));
  // Made pages say where they are.
  const std::string where =
      result.Written ? GlobalText(GlobalKey("textMSG_MakeWebDone"), "The web pages were written to:") + "\n" + folder : "";
  // Three outcomes remain: pages made without remarks give only the folder, pages made with
  // remarks give both as information, and a failed run gives the report alone as an error.
  if (!report.empty())
    ShowMessage(report + (where.empty() ? "" : "\n\n" + where), !result.Written);
  else
    ShowMessage(where, false);
}

// Runs when the mouse enters a plan object. The status panel gets its text in both modes; the hint
// and the hand cursor are set in manager mode, where the hand also needs an enabled object.
void TfrmMain::imgObjectTempMouseEnter(TMyOXR_Image* object) {
  DebugOut("{OXR} TfrmMain::imgObjectTempMouseEnter ");
  Ws.ObjectUnderMouse = object;
  const bool connected = Connected && Connected();
  std::optional<std::vector<uint8_t>> block;
  // Only this object type needs data read for its hint, and only while connected. A program that
  // is not found, or whose first position is -1, leaves the block empty, and the texts are made
  // without it.
  if (object->ObjType == otTP4 && connected && ReadTimeProgramBlock) {
    const TCasovyProgram* program = TimeProg_FindByGUID(&Ws.TimePrograms, object->GUID);
    if (program && program->Position[0] != -1) block = ReadTimeProgramBlock(program->Position[0]);
  }
  const QPoint at = imgFloor->PanelPoint({object->PlanLeft, object->PlanTop});
  const TObjectHintTexts texts = PlanObjectHintTexts(*object, at.x(), at.y(), &Ws.HardwareList, &Ws.TimePrograms,
                                                     connected, block, Ws.Language.get());
  StatusPanels[4]->setText(Q(texts.Status));
  if (btnSetModeManager->isChecked()) {
    object->Hint = texts.Hint;
    object->HandCursor = object->ObjEnabled;
  } else {
    object->HandCursor = false;
  }
  imgFloor->setCursor(object->HandCursor ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Sets the whole window for the access level and the connection, so it is called after a
// connection, a disconnection and the opening of a project. It first goes back to manager mode,
// because the new rules may forbid design.
void TfrmMain::ApplyAccessLevelToUi() {
  btnSetModeManager->setChecked(true);
  // Called directly, since checking a button that is checked already reports no change and the
  // mode's controls would not be set.
  actSetDesignModeExecute();
  const bool connected = Ws.CommThread != nullptr;
  for (const auto& rule : AccessRules({Ws.AccessLevel, connected, TradeFairMode != 0})) {
    // Three names mean a bar or the mode button; the others are looked up as commands, and a name
    // without a command is skipped.
    if (rule.Control == "tlbToolBar") tlbToolBar->setVisible(rule.Value);
    else if (rule.Control == "tlbSwitchMD") tlbSwitchMD->setVisible(rule.Value);
    else if (rule.Control == "btnSetModeDesign") btnSetModeDesign->setEnabled(rule.Value);
    else if (QAction* a = Command(rule.Control)) a->setEnabled(rule.Value);
  }
  // The test is isHidden, not isVisible: before the window is shown every child counts as not
  // visible, while isHidden tells whether the bar itself was hidden.
  Command("actModeDesign")->setEnabled(btnSetModeDesign->isEnabled() && !tlbSwitchMD->isHidden());
  FitCommandToolBars();
  ApplyModeCommands(connected);
  // Runs after the rules, so for the save, backup and plan commands the state of the project
  // decides, whatever a rule set before.
  ShowProjectState();
}

// A null key means the switch is allowed. The access level is tested before the connection, so an
// off line user is told about the missing right first. The reason is added to the tool tip behind
// the command's own text.
void TfrmMain::ApplyModeCommands(bool connected) {
  // Switching the controller changes the installation: a configurator's or administrator's work.
  const char* key = nullptr;
  const char* def = nullptr;
  if (Ws.AccessLevel == alUser) {
    key = GlobalKey("textHINT_NeedsConfigurator");
    def = "needs the configurator's or administrator's access";
  } else if (!connected) {
    key = GlobalKey("textHINT_NeedsConnection");
    def = "needs a connection to the controller";
  }
  for (const char* n : {"mniPLC_RUN_NoLang", "mniPLC_HALT_NoLang"}) {
    QAction* a = Command(n);
    a->setEnabled(key == nullptr);
    a->setToolTip(key ? a->iconText() + " - " + Q(GlobalText(key, def)) : a->iconText());
  }
}

// Both keys work while another window of the program is active. A shortcut of its own does not
// follow the action's state, so each handler asks the command whether it is enabled at the moment
// of the key press.
void TfrmMain::RegisterHotKeys() {
  // Alt+F2 disconnects only where the command may; Ctrl+F2 halts under the same rule as the menu.
  auto* disconnect = new QShortcut(QKeySequence("Alt+F2"), this);
  disconnect->setContext(Qt::ApplicationShortcut);
  connect(disconnect, &QShortcut::activated, this, [this] {
    if (Command("actDisConnect")->isEnabled()) actDisConnectExecute();
  });
  auto* halt = new QShortcut(QKeySequence("Ctrl+F2"), this);
  halt->setContext(Qt::ApplicationShortcut);
  connect(halt, &QShortcut::activated, this, [this] {
    if (Command("mniPLC_HALT_NoLang")->isEnabled()) OnChangePLCModeClick(false);
  });
}

// Returning true uses up the left press on the connection label. Everything else, other buttons on
// the label included, goes on to the base class.
bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lblCommunation_NoLang && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    pmCommunication->popup(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    return true;
  }
  return TWindowForm::eventFilter(watched, event);
}

// States beyond csTry are shown as a communication error, so this relies on csTry standing last
// among the states with a colour of their own in the enumeration's order.
void TfrmMain::ShowCommState(TCommState state, bool softwareController) {
  if (state > csTry) state = csCommErr;
  const char* colour = "silver";
  switch (state) {
    case csNoComm: colour = "silver"; break;
    // HALT is a stopped controller: amber, not the green of RUN.
    case csHalt: colour = "orange"; break;
    case csRun: colour = "lime"; break;
    case csTry: colour = "#ffffe1"; break;
    default: colour = "red"; break;
  }
  lblCommunation_NoLang->setText(QString::fromUtf8(CommStateText(state, softwareController)));
  // From the first call on, this sheet decides the label's look in place of the palette and the
  // margins it was built with.
  lblCommunation_NoLang->setStyleSheet(QString("background: %1; padding: 2px 6px; font-weight: bold;").arg(colour));
}

// Receives the notices of the communication thread and of the plan objects. The state is shown at
// each valid notice, while the heavier refresh of clock and objects is held to one per interval.
// Zero is returned in every case.
intptr_t TfrmMain::WndProc(const TMessage& message) {
  // Handled before the check for a current thread, because the thread that ended may already have
  // been dropped from the workspace.
  if (message.Msg == WM_COMM_THREAD_END) {
    OnThreadTerminate(message.WParam);
    return 0;
  }
  if (message.Msg == WM_OBJECT_REDRAW) {
    RedrawPostedObject(message.WParam);
    return 0;
  }
  if (message.Msg != WM_COMM_STATE) return 0;
  if (!Ws.CommThread) {
    ShowCommState(csNoComm, false);
    return 0;
  }
  TPLCCommThread& thread = *Ws.CommThread;
  // A notice can still be waiting when its thread has been replaced. The address is compared only,
  // and a notice of another thread is ignored.
  if (message.WParam != reinterpret_cast<uintptr_t>(&thread)) return 0;
  const TCommState state = thread.CommState();
  ShowCommState(state, thread.IsSoftwareController());
  const uint32_t now = GetTickCount();
  if (!IsConnectedState(state) || TicksSince(FLastRefreshTick, now) <= static_cast<uint32_t>(RefreshIntervalMs)) return 0;
  if (ShowCommDebug) DebugOut("{OXR} TfrmMain::WndProc " + std::to_string(FLastRefreshTick));
  std::array<uint8_t, SYSTEM_BLOCK_SIZE> system{};
  // When the block cannot be read, the clock texts stay as they were and the objects are refreshed
  // all the same.
  if (thread.GetSystemBlock(system)) {
    const TControllerClock clock = ControllerClockTexts(system);
    StatusPanels[0]->setText(Q(clock.Time));
    StatusPanels[1]->setText(Q(clock.Date));
  }
  RefreshLiveObjects(thread);
  // Taken after the work, so the interval counts from the end of a refresh. If the interval were
  // 500 ms and a refresh took 200 ms, the next would start more than 700 ms after this one began.
  FLastRefreshTick = GetTickCount();
  return 0;
}

// Hands the plan refresh a set of readers on the thread, then asks for the image blocks the plan
// needs next and repaints what changed. The readers hold a reference to the thread and must not be
// kept after the call.
void TfrmMain::RefreshLiveObjects(TPLCCommThread& thread) {
  // The thread waits in its notice meanwhile: its pages and mirror hold still.
  std::array<uint8_t, SYSTEM_BLOCK_SIZE> system{};
  const bool haveSystem = thread.GetSystemBlock(system);
  TLiveSource source;
  // Null tells the refresh that no system block is at hand; the array lives until the end of this
  // function, longer than its user.
  source.SystemBlock = haveSystem ? system.data() : nullptr;
  source.InputPage = [&thread](std::size_t page) { return thread.InputImage(page); };
  source.OutputPage = [&thread](std::size_t page) { return thread.OutputImage(page); };
  source.ReadRegisters = [&thread](uint32_t address, std::size_t length, uint8_t* out) {
    return thread.QueueRead(paR, address, out, length);
  };
  const TLiveRefresh refresh = RefreshPlanObjects(Ws, source);
  const TLivePass& pass = refresh.Pass;
  for (std::size_t i : pass.OutOfRange) {
    const TMyOXR_Image* o = refresh.Objects[i];
    // The set's insert reports whether the entry is new, so each pair of object and address is
    // logged once and not at every refresh. An object moved to another address is reported again.
    if (FReportedOutOfRange.insert(o->GUID + "/" + std::to_string(o->Address.FullAddress)).second)
      LogMessage("TfrmMain::WndProc", "an object's data lies beyond the controller's image: " + o->ObjCaption);
  }
  if (pass.Bound)
    thread.ReadNextImageBlocks(pass.MinAddr, pass.MaxAddr, pass.MinAddr, pass.MaxAddr, FInputPageCursor, FOutputPageCursor);
  // Only the area of the redrawn objects is repainted; when nothing changed there is no paint at
  // all.
  const QRegion dirty = imgFloor->PanelRegion(refresh.Redrawn);
  if (!dirty.isEmpty()) imgFloor->update(dirty);
}

void TfrmMain::RedrawPostedObject(uintptr_t object) {
  // Posted before the plan changed, the notice may name an object that is gone: only a shown one
  // is drawn.
  for (const auto& item : Ws.PlanObjects.Items()) {
    // The posted value is compared as a number and never followed, so a notice about a deleted
    // object is harmless and simply finds no match.
    if (reinterpret_cast<uintptr_t>(item.get()) != object) continue;
    // A drawing error is logged and ends here, so one object that cannot be drawn does not carry
    // an exception out into the message handling.
    try {
      if (item.get() == Ws.SelectedObject)
        SelectPlanObject(Ws.SelectedObject, item.get(), &Ws.PlanObjects, PlanRenderContext(Ws));
      else
        RenderPlanObject(item.get(), false, nullptr, PlanRenderContext(Ws));
      imgFloor->update();
    } catch (const std::exception& e) {
      LogMessage("TfrmMain::WndProc", std::string("an object could not be drawn: ") + e.what());
    }
    return;
  }
}

// Sorts a thread's end by what the workspace knows of it. A foreign one is ignored; for the held
// one, which ended without a disconnect, the windows let go and the rules for off line work are
// applied. A dropped one needs neither.
void TfrmMain::OnThreadTerminate(uintptr_t thread) {
  DebugOut("{OXR} [DEBUG INFO] TfrmMain::OnThreadTerminate ");
  const TThreadEnd end = TakeEndedThread(Ws, thread);
  if (end == TThreadEnd::Foreign) return;
  if (end == TThreadEnd::Held) ReleaseThreadWindows();
  // A new connection may exist by the time an old thread reports its end; its state display and
  // its software controller must then be left alone.
  if (!Ws.CommThread) {
    ShowCommState(csNoComm, false);
    StopSoftwareController();
  }
  if (end == TThreadEnd::Held) {
    // The loop ended by itself (an error inside it): the window works off line from here.
    ApplyAccessLevelToUi();
    StatusPanels[3]->setText(" ");
  }
  DebugOut("{OXR} [DEBUG INFO] TfrmMain::OnThreadTerminate END");
}

void TfrmMain::StopSoftwareController() {
  // Only the one this program started; one found running belongs to whoever started it.
  if (Ws.SoftwareController) Ws.SoftwareController->End();
  Ws.SoftwareController.reset();
}

// The viewer is made at the first use and kept after it is closed, so each opening gives it the
// present context again.
void TfrmMain::actLogViewExecute() {
  if (!Ws.CommThread) return;
  if (!LogView) LogView = std::make_unique<TfrmLogView>(this, WindowContext());
  // Over the main window's right side, as tall as its client area.
  const QRect frame = frameGeometry();
  const int clientHeight = geometry().height();
  LogView->Setup(WindowContext());
  LogView->show();
  // The viewer is lined up with the lower right corner of the main window. With a frame 800 high
  // and a client area of 770, its top stands 30 below the frame's top, and its outer width is
  // taken off the right edge.
  LogView->resize(LogView->width(), clientHeight);
  LogView->move(frame.left() + frame.width() - LogView->frameGeometry().width(),
                frame.top() + frame.height() - clientHeight);
  LogView->raise();
}

void TfrmMain::actIOLogExecute() {
  if (!Ws.ProjectOpen()) return;
  TfrmIOLog form(this, WindowContext());
  form.RefreshControls();
  (void)form.ShowModal();
}

void TfrmMain::actSystemSetupExecute() {
  if (!Ws.CommThread) return;
  // Declared outside the block because the form must be gone before the reconnect: disconnecting
  // ends the thread the form was opened for.
  TModalResult result = mrCancel;
  {
    TfrmSystemSetup form(this, WindowContext());
    TSystemSetupContext context;
    context.Extended = DebugMode != 0 || MakeSystemKeyboardState()->DebugChordHeld();
    // The setup window has the configuration saved through this window's own command, so both ways
    // do the same work.
    context.Rebuild = [this](QWidget*) { actSaveConfigToSYSExecute(); };
    form.Setup(context);
    result = form.ShowModal();
  }
  // New addresses: the controller restarts on them, and the connection follows.
  if (result == mrRetry) {
    actDisConnectExecute();
    actConnectExecute(true);
  }
}

// Must run before the thread object is destroyed. The viewer and the editor are told that it ended
// and stay for later use, while the monitor is destroyed; its hider copes with the missing window.
void TfrmMain::ReleaseThreadWindows() {
  // The viewer shows one connection's log: it lets the thread go and closes with it.
  if (LogView) {
    LogView->ThreadEnded();
    LogView->close();
  }
  // The monitor reads the thread at every notice; a new connection makes a new one.
  Monitor.reset();
  if (IOSetup) IOSetup->ThreadEnded();
}

// Also runs without a thread, from CloseQuery for example, and then just brings the display to the
// off line state. With a thread, the order is to release the windows, ask the thread to end, wait
// for it, and stop the software controller last, since the thread talks to it.
void TfrmMain::actDisConnectExecute() {
  ReleaseThreadWindows();
  if (Ws.CommThread) {
    DebugOut("{OXR} TfrmMain::actDisConnectExecute Call Terminate");
    Ws.CommThread->Terminate();
    DebugOut("{OXR} TfrmMain::actDisConnectExecute WaitFowEvent");
    // The wait is limited to 6000 ms, the 6 s of the log text. A thread that takes longer is only
    // logged, and the window goes on to its off line state.
    if (!EndCommThread(Ws, 6000)) LogMessage("TfrmMain::actDisConnectExecute", "the thread did not end within 6 s");
  }
  ShowCommState(csNoComm, false);
  StopSoftwareController();
  ApplyAccessLevelToUi();
  StatusPanels[3]->setText(" ");
}

void TfrmMain::OnChangePLCModeClick(bool run) {
  // Tested here too, whatever the state of the command that led here.
  if (!Ws.CommThread || Ws.AccessLevel == alUser) return;
  std::string text = GlobalText(GlobalKey("textMSG_ConfirmPLCMode"), "Switch the controller to %s?");
  const std::string mode = run ? "RUN" : "HALT";
  // A translation without the placeholder is used as it stands; replacing without the test would
  // throw on the position npos.
  if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, mode);
  if (Ask(text, mbYesNo) != mrYes) return;
  if (!Ws.CommThread->ChangePLCMode(run, true, true))
    ShowMessage(GlobalText(GlobalKey("textMSG_PLCModeFailed"), "The controller did not take the command.") + " " + mode, true);
}

// Answers true without a question for the software controller and for a controller in this
// computer's own network. When the local address cannot be found the user is asked, so doubt leads
// to the question.
bool TfrmMain::ConfirmRemotePLC(const std::string& address) {
  if (Ws.CommThread && Ws.CommThread->IsSoftwareController()) return true;
  // An empty argument means the present connection, whose address is read from the status panel;
  // it stands there behind a blank, which the trim removes.
  std::string controller = Trim(address.empty() ? StatusPanels[3]->text().toStdString() : address);
  std::string local;
  TSynPlcCom probe;
  probe.GetLocalIP(local, controller);
  if (!local.empty() && SameNetworkAddress(local, controller)) return true;
  const std::string text = GlobalText(GlobalKey("msgRemoteInfo"),
                                      "You are connected to remote CU probably. Do you realy want to perform the action?");
  return Ask(text, mbYesNo) == mrYes;
}

// Compares the project in the controller with the open one and warns when they differ. It needs a
// connection and a project, and ends silently when the controller's entry cannot be read.
void TfrmMain::CheckProjectIdentity() {
  if (!Ws.CommThread || !Ws.ProjectOpen()) return;
  TIDInfo entry;
  if (!GetTIDInfo(Ws.CommThread.get(), &entry)) return;
  const std::optional<std::string> foreign = ForeignProjectName(entry, Ws.ProjectID);
  if (!foreign) return;
  // One warning for a pair of projects, however often the check runs for them.
  const std::string pair = Ws.ProjectID + "|" + *foreign;
  // Only the latest pair is kept, so a repeated check stays quiet until either project changes.
  if (pair == FWarnedProjects) return;
  FWarnedProjects = pair;
  ShowMessage(GlobalText(GlobalKey("textMSG_ProjectWarning"), "Another project") + "\n" +
                  GlobalText(GlobalKey("textMSG_ProjectWarning2"), "The controller holds the project") + " '" + *foreign +
                  "'",
              false);
}

// From the menu, the user also hears that nothing newer exists. At the start only a newer version
// is mentioned, and a check that failed is silent in both cases.
void TfrmMain::actFindNewVersionExecute(bool fromMenu) {
  const TVersionCheck check = CheckNewVersion(VersionGetter, ProgramVersion);
  if (check.Outcome == TVersionOutcome::Newer) {
    const std::string text = VersionOfferText(
        GlobalText(GlobalKey("UpgradeNewVersionAvailable"), "A newer version of OXR is available. Download now?"),
        check.Current, check.Latest);
    if (Ask(text, mbYesNo) == mrYes) ShellOpen(DownloadPageAddress());
  } else if (check.Outcome == TVersionOutcome::NotNewer && fromMenu) {
    ShowMessage(GlobalText(GlobalKey("UpgradeNewVersionNotAvailable"), "No updates are currently available."), false);
  }
}

void TfrmMain::actShowWebBrowserExecute() {
  if (!Ws.CommThread) return;
  std::string address = Ws.CommThread->ConnectionTarget();
  NormalizeIPText(address);
  ShellOpen("http://" + address + "/index.xml");
}

// The flag is set before closing, because the call usually comes from inside the first activation,
// which tests it to stop instead of opening a project.
void TfrmMain::EndProgram() {
  ProgramEnded = true;
  close();
}

// Runs the connection dialog, then takes over the access level, the language and the target it
// ended with. At the start (fromMenu false) anything but OK ends the program; from the menu the
// window stays. An exception anywhere in it is logged and told, and the program goes on.
void TfrmMain::actConnectExecute(bool fromMenu) {
  try {
    StatusPanels[3]->setText("");
    TfrmConnect form(this, Ws, GlobalIni.get(), WindowContext());
    // The new thread will send its notices to this target, where WndProc receives them.
    form.Hooks.MainWnd = &FMainTarget;
    form.Hooks.SoftwareControllerPort = SoftwareControllerPort(std::getenv("OXR_CONTROLLER_PORT"));
    form.btnFirmware->setVisible(EnableFlashCU != 0);
    // Runs after the window's own settings, so a caller can still change them before the dialog is
    // shown.
    if (PrepareConnect) PrepareConnect(form);
    DebugOut("{OXR} next: frmConnect->ShowModal();");
    const TModalResult result = RunConnect(form);
    Ws.AccessLevel = form.ChosenLevel();
    if (!fromMenu && result != mrOk) {
      EndProgram();
      return;
    }
    if (Ws.CommThread)
      StatusPanels[3]->setText(Ws.CommThread->IsSoftwareController() ? QString(" VirtuPLC")
                                                                      : " " + form.edtIPAdresa->currentText());
    // Work without a connection is open to an administrator, or to whoever chose off line in the
    // dialog. In the other cases a connection was wanted and none came about, so the program ends.
    if (!Ws.CommThread && Ws.AccessLevel != alAdmin && !form.rbOffLine->isChecked()) {
      EndProgram();
      return;
    }
    // A configurator or user works on the controller's own project (the first activation loads it
    // itself).
    if (fromMenu && Ws.CommThread && Ws.AccessLevel != alAdmin && !OpenProjectFromController()) return;
    // The dialog may have changed the language, so the window is translated again before the
    // access level refreshes its controls.
    actLangExecute(0);
    ApplyAccessLevelToUi();
    if (fromMenu) CheckProjectIdentity();
  } catch (const std::exception& e) {
    LogMessage("TfrmMain::actConnectExecute", std::string("catch: ") + e.what());
    ShowMessage(GlobalText(GlobalKey("textMSG_ConnectFailed"), "The connection could not be made:") + std::string(" ") +
                    e.what(),
                true);
  }
}

// Despite its name it serves both modes: it reads which button is checked and shows or hides the
// design controls to match. The scroll position returns to the corner and the selection is
// dropped, so no object stays marked in manager mode.
void TfrmMain::actSetDesignModeExecute() {
  Ws.PlansUploaded = false;
  const bool design = btnSetModeDesign->isChecked();
  tlbDesignMode->setVisible(design);
  Command("actImageManager")->setEnabled(design);
  pnlLeftPanel_NoLang->setVisible(design);
  imgFloor->HBar->setValue(0);
  imgFloor->VBar->setValue(0);
  imgFloor->UpdatePlanScrollBars();
  SelectPlanObject(Ws.SelectedObject, nullptr, &Ws.PlanObjects, PlanRenderContext(Ws));
  actObjectTransparentExecute();
}

// The first work after the window appears: test the documents folder, connect, open a project,
// then schedule the preparation of the large windows. Each step that fails or is refused ends the
// sequence.
void TfrmMain::FirstActivation() {
  if (!WriteProbe(DocumentsDir)) {
    ShowMessage(GlobalText(GlobalKey("textMSG_NoPrivileg"),
                           "Je nám to líto, ale nemáte dostatečná práva ke spuštění programu. Kontaktujte Vašeho spravce."),
                true);
    close();
    return;
  }
  actConnectExecute(false);
  // The dialog may have asked for the end of the program; without this test a project would be
  // opened in a closing window.
  if (ProgramEnded) return;
  // An administrator chooses a project with the picker; the other levels get the one in the
  // controller and go no further when it cannot be opened.
  if (Ws.AccessLevel == alAdmin) {
    actProjectOpenExecute(true);
  } else if (!OpenProjectFromController()) {
    return;
  }
  if (Ws.CommThread && Ws.AccessLevel == alUser) {
    // The controller takes the user's session a while to settle; the window keeps answering meanwhile.
    TfrmInfo wait(Ws.Language.get());
    wait.ShowText(GlobalKey("textINFO_Logout"));
    SleepWithMessages(ReloginWaitMs, wait.Target(), &FPump);
  }
  // After the first plan's paint, while the user looks at it.
  QTimer::singleShot(kPrepareFirstOpensDelayMs, this, [this] { PrepareFirstOpens(); });
  if (GlobalIni && GlobalIni->ReadInteger("MainSetup", "CheckVersionWithStart", 0) != 0) actFindNewVersionExecute(false);
}

// Prepares three windows in turn, so that their first opening is quicker. Each is a step of its
// own in the event loop and tests again whether a project is open and no modal window stands in
// front.
void TfrmMain::PrepareFirstOpens() {
  // Not over a window the user has opened meanwhile.
  auto mayPrepare = [this] { return Ws.ProjectOpen() && !ProgramEnded && !QApplication::activeModalWidget(); };
  if (!mayPrepare()) return;
  PrepareDeviceManagerFirstOpen(WindowContext(TContextLink::LeftOut), Ws.HardwareList, Ws.ModuleIDBitmap);
  // The editor's own turn of the event loop later: each wait a click may meet stays short.
  QTimer::singleShot(0, this, [this, mayPrepare] {
    // An existing editor means it was opened meanwhile, so it needs no preparation; the chain ends
    // here and the events manager's step is not reached.
    if (!mayPrepare() || IOSetup) return;
    PrepareIOSetupFirstOpen(IOSetupEditor(), WindowContext(TContextLink::LeftOut));
    QTimer::singleShot(0, this, [this, mayPrepare] {
      if (mayPrepare()) PrepareEventsManagerFirstOpen(EventsManagerMain(), WindowContext(TContextLink::LeftOut));
    });
  });
}

// With the picker, the loop goes on until a file is chosen, a new project is made or the user
// cancels. The picker's result decides: mrRetry loads from the controller, mrAbort makes a new
// project, mrOk takes the selected file. Without it the workspace's current file is opened again.
void TfrmMain::actProjectOpenExecute(bool withPicker) {
  Ws.PlansUploaded = false;
  std::string file = Ws.ProjectFile;
  if (withPicker) {
    Ws.ProjectFromController = false;
    for (;;) {
      Ws.NewProjectCreated = false;
      TfrmOpenProject picker(this, WindowContext(TContextLink::LeftOut));
      picker.Setup(GlobalIni ? GlobalIni->ReadString("MainSetup", "LastProject", "") : "");
      picker.btnLoadFromPLC->setEnabled(Ws.CommThread != nullptr);
      picker.btnNewProject->setEnabled(!TradeFairMode && Ws.AccessLevel == alAdmin);
      // The first picker has no close box, as there is no project to go back to; quitting it is a
      // decision of its own.
      picker.SetCloseBox(!FFirstProjectPicker);
      picker.OpenProjectFile = Ws.ProjectOpen() ? Ws.ProjectFile : std::string();
      picker.CloseOpenProject = [this] { return CloseProjectAsked(); };
      picker.MaxRestoreSize = RestoreSizeLimit(GlobalIni.get());
      LastResult = RunPicker(picker);
      if (LastResult == mrCancel) {
        // The first picker closes only when the user said to quit: nothing is left to work on.
        if (FFirstProjectPicker) close();
        return;
      }
      file = picker.SelectedFile();
      if (LastResult == mrRetry) {
        Ws.ProjectFromController = true;
        TControllerProject loaded = LoadProjectFromController();
        if (!loaded.Ok()) {
          ProjectLoadFailed(loaded);
          return;
        }
        file = loaded.ProjectFile;
        break;
      }
      if (LastResult == mrAbort) {
        actProjectNewExecute();
        // actProjectNewExecute overwrites LastResult, so this tests what became of the new project
        // and not how the picker ended.
        if (LastResult == mrOk) return;  // the new command opened it
        continue;                         // name box cancelled: the picker again
      }
      // OK without a file name does not leave the loop; the picker is shown again.
      if (LastResult == mrOk && !file.empty()) break;
    }
  }
  OpenProjectFile(file);
}

void TfrmMain::OpenProjectFile(const std::string& file) {
  // Cleared before the opening is tried, so later pickers can be closed without ending the
  // program, even if this file fails to open.
  FFirstProjectPicker = false;
  LastResult = mrOk;
  TLifecycleResult r = OpenProject(Ws, file, GlobalIni.get());
  // It ends in showing the project's state, which draws the plan's objects once more.
  ApplyAccessLevelToUi();
  if (!r.Messages.empty()) {
    std::string text;
    for (const auto& m : r.Messages) text += (text.empty() ? "" : "\n") + m;
    // Messages can come with success as well; they are then shown as information, and as an error
    // only when the opening failed.
    ShowMessage(text, !r.Ok);
  }
  CheckProjectIdentity();
}

// Asks for a name until a project is created, the user cancels or the creation fails. LastResult
// carries the outcome to the picker's loop: mrOk when a project was made, mrAbort otherwise.
void TfrmMain::actProjectNewExecute() {
  Ws.PlansUploaded = false;
  // Declared outside the loop, so after a refused name the box offers what the user typed and not
  // the first proposal.
  std::string name = ProposedProjectName(GlobalText(GlobalKey("txtNewProjectName"), "project"));
  for (;;) {
    if (!AskProjectName(name)) {
      LastResult = mrAbort;
      return;
    }
    TNewProject made = CreateNewProject(name);
    if (made.Outcome == TNewProjectOutcome::Created) {
      LastResult = mrOk;
      FFirstProjectPicker = false;
      // The mark is true just while the new project is being opened and is taken back right after,
      // so later openings are not treated as new ones.
      Ws.NewProjectCreated = true;
      Ws.ProjectName = name;
      TLifecycleResult r = OpenProject(Ws, made.ProjectFile, GlobalIni.get());
      Ws.NewProjectCreated = false;
      ShowProjectState();
      ApplyAccessLevelToUi();
      if (!r.Ok)
        ShowMessage(r.Messages.empty() ? made.ProjectFile : r.Messages.front(), true);
      else
        actPlansSetupExecute();
      return;
    }
    if (made.Outcome == TNewProjectOutcome::Failed) {
      ShowMessage(NewProjectFailureText(made), true);
      LastResult = mrAbort;
      return;
    }
    // A name that leaves no folder, or the folder of a project that exists: ask again.
    ShowMessage(made.Outcome == TNewProjectOutcome::Exists
                    ? made.ProjectFile + ": " + GlobalText(GlobalKey("textMSG_ProjectExists"), "this project exists already")
                    : name + ": " + GlobalText(GlobalKey("textMSG_NameNotFolder"), "this name cannot be a folder name"),
                true);
  }
}

// Without a key the raw error text is used. Otherwise the parts are joined by colons, subject,
// translated text and reason, and an empty subject or reason leaves out its colon as well.
std::string TfrmMain::NewProjectFailureText(const TNewProject& made) {
  if (!made.ErrorKey) return made.Error;
  std::string text = made.Subject.empty() ? "" : made.Subject + ": ";
  text += GlobalText(made.ErrorKey, made.ErrorDefault);
  if (!made.Reason.empty()) text += ": " + made.Reason;
  return text;
}

void TfrmMain::actSpravceZarizeniExecute() {
  if (!Ws.ProjectOpen()) return;
  // The keys are read before the window is built, while the user still holds them from giving the
  // command.
  const bool showAddresses = MakeSystemKeyboardState()->DebugChordHeld();
  std::vector<std::string> notes;
  // The manager works on a copy of the loaded units; the list is loaded again whatever came of it.
  try {
    TfrmSpravceZarizeni manager(nullptr, WindowContext());
    manager.ShowAddresses = showAddresses;
    manager.Setup(Ws.ProjectIni.get(), Ws.HardwareList, Ws.ModuleIDBitmap);
    LastResult = RunDeviceManager ? RunDeviceManager(manager) : manager.ShowModal();
  } catch (...) {
    // The list is loaded again on this path too, so the workspace matches the stored project
    // before the exception goes on to the caller. The notes are not shown then.
    ReloadHardwareList(Ws, &notes);
    throw;
  }
  ReloadHardwareList(Ws, &notes);
  for (const std::string& note : notes) ShowMessage(note, false);
}

// Leaves design mode first, which drops the selection while the plan's objects still exist. The
// result tells whether everything could be written.
bool TfrmMain::actProjectCloseExecute() {
  btnSetModeManager->setChecked(true);
  actSetDesignModeExecute();
  // Without a project there is nothing to set up or to look at; opening applies the access level again.
  tlbToolBar->hide();
  for (const char* n : {"actIOSetup", "actSpravceZarizeni", "actSystemSetup", "actShowWebBrowser"})
    Command(n)->setEnabled(false);
  TLifecycleResult r = CloseProject(Ws);
  ShowProjectState();
  // Relies on a failed result carrying at least one message.
  if (!r.Ok) ShowMessage(r.Messages.front(), true);
  return r.Ok;
}

bool TfrmMain::actProjectSaveExecute() {
  TLifecycleResult r = SaveProject(Ws);
  if (!r.Ok) ShowMessage(r.Messages.front(), true);
  return r.Ok;
}

void TfrmMain::actActualBackupExecute() {
  if (!Ws.ProjectOpen()) return;
  // The proposal gets the clock as a function and asks for the time itself.
  const std::string target = ChooseBackupTarget(ProposedBackupFile(Ws.Caption, [] { return LocalNow(); }));
  if (target.empty()) return;
  // Declared outside the block, so the busy status has ended before the message about the outcome
  // waits for the user.
  TBackupFileResult r;
  {
    TBusyStatus busy([this](const std::string& t) { StatusPanels[3]->setText(QString::fromStdString(t)); },
                     GlobalText(GlobalKey("textINFO_BackupRunning"), "Backing up the project..."));
    r = WriteProjectBackupFile(Ws.ProjectFile, target);
  }
  // The key is also its own fallback: a language without this text shows the key instead of
  // nothing.
  std::string text = Ws.Language->GetGlobalText(r.MessageKey, r.MessageKey);
  if (!r.Ok && !r.Reason.empty()) text += "\n" + r.Reason;
  ShowMessage(text, !r.Ok);
}

// Saves first, and asks only if that failed, so the usual close needs no question. False means the
// user kept the project open, or it is still open after the attempt; the picker uses this as its
// permission to go on.
bool TfrmMain::CloseProjectAsked() {
  if (!Ws.ProjectOpen()) return true;
  TLifecycleResult saved = SaveProject(Ws);
  if (!saved.Ok) {
    std::string text = saved.Messages.front() + "\n" + GlobalText(GlobalKey("textMSG_CloseUnsaved"), "Close without saving?");
    if (Ask(text, mbYesNo) != mrYes) return false;
  }
  (void)actProjectCloseExecute();  // says itself what could not be written; the project is closed
  return !Ws.ProjectOpen();
}

// Settles the project before the connection: a No to the question returns while the thread still
// runs, so the window goes on working as before.
bool TfrmMain::CloseQuery() {
  if (Ws.ProjectOpen()) {
    TLifecycleResult saved = SaveProject(Ws);
    if (!saved.Ok) {
      std::string text = saved.Messages.front() + "\n" + GlobalText(GlobalKey("textMSG_CloseUnsaved"), "Close without saving?");
      if (Ask(text, mbYesNo) != mrYes) return false;  // No keeps the window and the project open
    }
    (void)CloseProject(Ws);
  }
  // Read before the disconnect, which takes the thread out of the workspace; afterwards the stored
  // state would say off line.
  const bool connected = Ws.CommThread != nullptr;
  actDisConnectExecute();
  if (GlobalIni) StoreClosingState(*GlobalIni, connected);
  return true;
}

// The document depends on the command's name and on the language's abbreviation; a language
// without one ends the command silently. A missing file and a file that no program opens get
// different messages.
void TfrmMain::mniKatalogClick(const std::string& item) {
  const std::string abbreviation = GetLanguageName(Ws.Language->LanguageId());
  if (abbreviation.empty()) return;
  const std::string document =
      DocumentPath(item, abbreviation, JoinPath(GetSpecialDir(CSIDL_COMMON_APPDATA), "\\OXR\\doc\\"));
  if (!FileExists(document)) {
    ShowMessage(GlobalText(GlobalKey("textMSG_DocumentMissing"), "This document is not installed:") + "\n" + document, true);
    return;
  }
  if (!ShellOpen(document))
    ShowMessage(GlobalText(GlobalKey("textMSG_DocumentNotOpened"), "No program could open this document:") + "\n" + document,
                true);
}

void TfrmMain::btnHelp_GlobalLangClick() {
  ShowHtmlHelp(HelpFilePath(GetLanguageName(Ws.Language->LanguageId())), "");
}

// The start screen's form serves as the about box. It has no owner, and the debug keys held while
// the command is given add the system information.
void TfrmMain::miNapovedaOaplikaciClick() {
  TfrmSplashScreen about(nullptr, FArgs, Ws.Language.get());
  about.ShowSystemInfo = MakeSystemKeyboardState()->DebugChordHeld();
  about.AboutPanel(ProgramPath());
  (void)about.ShowModal();
}
