// The manager-mode menus of plan objects: the switch actuator's and the dimmer's block commands,
// the dimmer's limits, the value slider and the heating commands. What each sends is planned in
// online/LiveControl; this file asks what the commands need and runs the plan.
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <cstdio>
#include <cstring>

#include "app/Frm_main.h"
#include "model/FBType.h"
#include "online/LiveControl.h"
#include "platform/ByteOrder.h"
#include "ui/automation/Frm_eventactionsetup.h"
#include "ui/common/Frm_scroll.h"
#include "ui/online/Frm_simulateobject.h"

namespace {

// Copies the fields the planning functions look at, so that a plan is made from plain values and
// not from the plan object itself.
TLiveObject LiveObjectOf(const TMyOXR_Image& o) {
  TLiveObject live;
  live.ObjType = o.ObjType;
  live.Address = o.Address;
  live.GUID = o.GUID;
  live.ObjEnabled = o.ObjEnabled;
  live.EventActionType = o.EventActionType;
  live.State = o.State;
  return live;
}

// The link's state is taken at the moment of the call and does not follow later changes, which is
// why callers build a new context after a prompt. Without a thread the state is csNoComm and the
// flags read from the thread are false. Hardware and the block lookup point into the workspace, so
// a context must not outlive it.
TLiveContext LiveContextOf(const TWorkspace& ws, bool design) {
  TLiveContext c;
  c.DesignMode = design;
  const TPLCCommThread* thread = ws.CommThread.get();
  c.HasThread = thread != nullptr;
  c.State = thread ? thread->CommState() : csNoComm;
  c.SoftwareController = thread && thread->IsSoftwareController();
  c.Terminating = thread && thread->Terminated();
  c.Hardware = &ws.HardwareList;
  // The program's live block, as the build placed it.
  c.TimeProgramBlock = [&ws](const std::string& guid) {
    // A GUID that matches no time program gives -1 in place of a block address.
    const TCasovyProgram* program = TimeProg_FindByGUID(&ws.TimePrograms, guid);
    return program ? program->Position[0] : int32_t(-1);
  };
  return c;
}

// The event-action editor's code for the commands that take a parameter, 0 for the others.
int32_t PromptCode(int32_t blockType, int command) {
  // These numbers must stay in step with the menu tables in ConnectLiveMenus: mniImpuls is command
  // 3 and gives 259, mniInSTEP is 8 and gives 521, mniInRSTEP is 9 and gives 522.
  if (blockType == fbSA && command == 3) return 259;
  if (blockType == fbDMR && command == 8) return 521;
  if (blockType == fbDMR && command == 9) return 522;
  return 0;
}

}  // namespace

// Ties the menu entries to their handlers by object name and sets the two default prompts. The
// menus must exist by then, since their entries are looked up here, and a second call would
// connect each entry twice.
void TfrmMain::ConnectLiveMenus() {
  auto item = [](QMenu* menu, const char* name, std::function<void()> run) {
    // An entry the menu does not hold is skipped without a message. The menu is the connection's
    // context, so the connection ends with it.
    if (QAction* a = menu->findChild<QAction*>(name)) QObject::connect(a, &QAction::triggered, menu, run);
  };
  const std::pair<const char*, int> switchItems[] = {
      {"mniRozsvitit", 0}, {"mniZhasnout", 1}, {"mniPrepnout", 2}, {"mniImpuls", 3}};
  // The command number is copied into the lambda, which runs long after the loop variable is gone.
  for (const auto& [name, command] : switchItems) item(pmSA, name, [this, c = command] { OnBlockClick(fbSA, c); });
  const std::pair<const char*, int> dimmerItems[] = {
      {"mniInON", 1},   {"mniInOFF", 2},  {"mniInRON", 3},   {"mniInROFF", 4},  {"mniInUP", 5},   {"mniInDOWN", 6},
      {"mniInSTOP", 7}, {"mniInSTEP", 8}, {"mniInRSTEP", 9}, {"mniInAOFF", 10}, {"mniInTOFF", 11}};
  for (const auto& [name, command] : dimmerItems) item(pmDMR, name, [this, c = command] { OnBlockClick(fbDMR, c); });
  item(pmDMR, "mniMinOut", [this] { OnSetValue(false); });
  item(pmDMR, "mniMaxOut", [this] { OnSetValue(true); });
  item(pmDMR, "mniSetValue", [this] { mniSetValueClick(); });
  const std::pair<const char*, int> heatingItems[] = {{"mniHeatPRE", 0}, {"mniHeatKOM", 1}, {"mniHeatVM", 2},
                                                      {"mniHeatVU", 3},  {"mniHeatVN", 4},  {"mniHeatVK", 5},
                                                      {"mniHeatRES", 6}, {"mniHeatNOVU", 7}};
  for (const auto& [name, command] : heatingItems) item(pmTP4, name, [this, c = command] { OnTPxClick(c); });

  AskBlockParameter = [this](int32_t code, TIOAddress address, int32_t& value, float& level) {
    // On cancel both outputs keep the caller's values. After OK both are filled whatever the code,
    // and the caller picks the one that belongs to it.
    TfrmEventActionSetup editor(this, WindowContext());
    editor.SetPromptMode();
    editor.Setup(&Ws.HardwareList, nullptr, nullptr, code, address);
    if (editor.ShowModal() != mrOk) return false;
    value = editor.ResultValue;
    level = editor.ResultLevel;
    return true;
  };
  RunSlider = [](TfrmScroll& slider) { return slider.ShowModal(); };
}

// Plans the command twice: once to see whether it is possible at all, and again with the user's
// parameter and the link's state after the prompt. For mniImpuls the code is 259, so the answer
// goes into pulseTime and level stays unset.
void TfrmMain::OnBlockClick(int32_t blockType, int command) {
  TMyOXR_Image* o = MenuObject();
  if (!o || !Ws.CommThread) return;
  const TLiveObject live = LiveObjectOf(*o);
  const TLiveContext context = LiveContextOf(Ws, DesignMode());
  // The menu belongs to one block type; the point may have changed since it opened.
  if (PointBlockType(live, context) != blockType || PlanBlockMenu(live, context, command).Action == TLiveAction::None)
    return;
  std::optional<int32_t> pulseTime;
  std::optional<float> level;
  if (const int32_t code = PromptCode(blockType, command)) {
    int32_t value = 0;
    float chosenLevel = 0;
    if (!AskBlockParameter(code, o->Address, value, chosenLevel)) return;
    if (code == 259)
      pulseTime = value;
    else
      level = chosenLevel;
  }
  // The prompt is modal and handles events while it is open, so the connection can end meanwhile;
  // the thread is dereferenced below.
  if (!Ws.CommThread) return;
  const TLivePlan plan = PlanBlockMenu(live, LiveContextOf(Ws, DesignMode()), command, pulseTime, level);
  if (plan.Action != TLiveAction::None && !RunLivePlan(*Ws.CommThread, plan)) TellLiveFailure(*o);
}

// Reads the limit's four bytes from the controller, offers them as text and writes the user's
// number back to the same address.
void TfrmMain::OnSetValue(bool highest) {
  TMyOXR_Image* o = MenuObject();
  if (!o || !Ws.CommThread) return;
  const int32_t address = DimmerLimitAddress(LiveObjectOf(*o), LiveContextOf(Ws, DesignMode()), highest);
  // A negative address means there is no limit to edit. It must stop here, because the cast to
  // uint16_t below would turn -1 into 65535.
  if (address < 0) return;
  uint8_t bytes[4];
  if (!Ws.CommThread->ReadArea(paR, uint16_t(address), 4, bytes)) {
    TellLiveFailure(*o);
    return;
  }
  // The bytes hold a 32-bit float, lowest byte first: 00 00 80 3F gives 0x3F800000, which is 1.0.
  // Copying with memcpy keeps the bits as they are, where a cast would convert the number.
  const uint32_t bits = LittleDWord(bytes);
  float value;
  std::memcpy(&value, &bits, 4);
  std::string typed = DimmerLimitProposal(value);
  // The prompt is the same in every language.
  if (!AskText("Nova hodnota", typed)) return;
  const std::optional<float> parsed = ParseDimmerLimit(typed);
  // Text that does not parse ends the command without a write or a message. The thread is tested
  // again because the prompt may have outlasted the connection.
  if (!parsed || !Ws.CommThread) return;
  uint32_t out;
  std::memcpy(&out, &*parsed, 4);
  PutLE32(bytes, out);
  if (!Ws.CommThread->WriteArea(paR, uint16_t(address), 4, bytes)) TellLiveFailure(*o);
}

void TfrmMain::mniSetValueClick() { ShowValueSlider(MenuObject()); }

// The object the popup opened on comes first, since the pointer can move over another one on its
// way to a menu entry. The result can be null, so users of it test for that.
TMyOXR_Image* TfrmMain::MenuObject() const { return Ws.PopupObject ? Ws.PopupObject : Ws.ObjectUnderMouse; }

// The object must not be null. A key left null at the end means there is nothing to tell, and the
// status bar keeps its text.
void TfrmMain::OnPlanObjectClick(TMyOXR_Image* o) {
  const TLivePlan plan = PlanObjectClick(LiveObjectOf(*o), LiveContextOf(Ws, DesignMode()));
  const char* key = nullptr;
  const char* def = nullptr;
  switch (plan.Action) {
    case TLiveAction::OpenSimulator:
      ShowSimulator(o);
      return;
    case TLiveAction::OpenSlider:
      ShowValueSlider(o);
      return;
    case TLiveAction::None:
    case TLiveAction::Select:
      // Only an object that stands for something of the installation has a reason to tell.
      if (o->Address.IsNone() && o->GUID.empty()) return;
      // The missing connection is tested before RUN, so only the first obstacle is named. With the
      // controller connected and in RUN neither branch applies and the click stays silent.
      if (!Ws.CommThread || !IsConnectedState(Ws.CommThread->CommState())) {
        key = GlobalKey("textHINT_NeedsConnection");
        def = "needs a connection to the controller";
      } else if (Ws.CommThread->CommState() != csRun) {
        key = GlobalKey("textHINT_NeedsRun");
        def = "needs the controller in RUN";
      }
      break;
    default:
      if (!RunLivePlan(*Ws.CommThread, plan)) {
        key = GlobalKey("textMSG_AlarmCommandFailed");
        def = "The command could not be sent to the controller:";
      }
      break;
  }
  if (!key) return;
  const std::string name = o->ObjCaption.empty() ? o->Name : o->ObjCaption;
  const std::string why = GlobalText(key, def);
  // A reason follows the name, as in "Lamp - needs the controller in RUN"; the failure text ends
  // with a colon, so there the name comes last.
  StatusPanels[4]->setText(QString::fromStdString(plan.Action == TLiveAction::None || plan.Action == TLiveAction::Select
                                                      ? name + " - " + why
                                                      : why + " " + name));
}

void TfrmMain::ShowSimulator(TMyOXR_Image* o) {
  if (!o) return;
  TfrmSimulateObject simulator(this, WindowContext());
  // Setup runs before the window is placed, so the size used below is the one it leaves; when it
  // fails nothing is shown.
  if (!simulator.Setup(o->Address, &Ws.HardwareList)) return;
  const QRect work = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
  const QPoint panel = imgFloor->mapToGlobal(QPoint(0, 0));
  const QPoint at = imgFloor->PanelPoint(QPoint(o->PlanLeft, o->PlanTop));
  const TScreenRect placed =
      PlaceBesideObject({panel.x(), panel.y(), width(), height()}, {at.x(), at.y(), o->Width, o->Height},
                        simulator.width(), simulator.height(), {work.x(), work.y(), work.width(), work.height()});
  simulator.move(placed.Left, placed.Top);
  (void)simulator.ShowModal();
}

void TfrmMain::ShowValueSlider(TMyOXR_Image* o) {
  if (!o || !Ws.CommThread) return;
  // The group is only looked up here and handed on to the slider's Setup untested.
  TZarizeni* group = HW_FindGroup(&Ws.HardwareList, &o->Address, true);
  TfrmScroll slider(this, WindowContext());
  const QRect work = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
  // Beside the object as the panel shows it, scrolled.
  const QPoint panel = imgFloor->mapToGlobal(QPoint(0, 0));
  const QPoint at = imgFloor->PanelPoint(QPoint(o->PlanLeft, o->PlanTop));
  const TScreenRect placed =
      PlaceBesideObject({panel.x(), panel.y(), width(), height()}, {at.x(), at.y(), o->Width, o->Height},
                        slider.width(), slider.height(), {work.x(), work.y(), work.width(), work.height()});
  slider.move(placed.Left, placed.Top);
  // A refused Setup ends the command before the slider is shown. The slider starts from the
  // object's value as the plan holds it.
  if (!slider.Setup(Ws.CommThread.get(), &Ws.HardwareList, group, o->Address, o->Value, int(Ws.AccessLevel))) return;
  (void)RunSlider(slider);
}

void TfrmMain::OnTPxClick(int command) {
  TMyOXR_Image* o = MenuObject();
  if (!o || !Ws.CommThread) return;
  // No prompt comes between planning and running, so one plan is enough here, unlike in
  // OnBlockClick.
  const TLivePlan plan = PlanHeatingMenu(LiveObjectOf(*o), LiveContextOf(Ws, DesignMode()), command);
  if (plan.Action != TLiveAction::None && !RunLivePlan(*Ws.CommThread, plan)) TellLiveFailure(*o);
}

void TfrmMain::TellLiveFailure(const TMyOXR_Image& o) {
  // An object without a caption is told by its name.
  const std::string name = o.ObjCaption.empty() ? o.Name : o.ObjCaption;
  const std::string why =
      GlobalText(GlobalKey("textMSG_AlarmCommandFailed"), "The command could not be sent to the controller:");
  StatusPanels[4]->setText(QString::fromStdString(why + " " + name));
}
