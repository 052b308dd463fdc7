// The main window's plan editing: the object mouse handlers of the plan panel, the palette and the
// object commands. What they decide lives in plans/PlanEditing; this file puts it on the window.
#include <QMenu>
#include <QVBoxLayout>

#include "app/Frm_main.h"
#include "app/PaletteImage.h"
#include "app/PlanView.h"
#include "plans/PlanEditing.h"
#include "plans/PlanFile.h"
#include "plans/PlanObjectType.h"
#include "platform/TextUtils.h"
#include "ui/common/Frm_selectio.h"
#include "ui/forms/Frm_Dialogs.h"
#include "ui/forms/Frm_InputBox.h"
#include "ui/forms/Frm_language.h"
#include "ui/plans/Frm_objectsetup.h"
#include "ui/plans/Frm_imgmanager.h"
#include "ui/plans/Frm_planssetup.h"
#include "app/Startup.h"
#include "common/FileOperations.h"
#include "common/Pictures.h"
#include "plans/PlanCommands.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"

namespace {
// Puts plan editing on the main window: the palette, the popup menus, the mouse handlers of the
// plan panel and the commands for objects and plans. An edit usually changes an object in
// Ws.PlanObjects, draws it again and then writes it to the plan's settings in Ws.PlanIni. The
// workspace also keeps plain pointers to the selected, pressed and popup objects, so whatever
// removes an object has to let go of them first. BuildPlanEditing must run before the rest,
// because it creates the commands and menus and sets the callbacks that the handlers call.
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

bool TfrmMain::DesignMode() const { return btnSetModeDesign->isChecked(); }

// The design tool bar, the View menu and the plan panel must exist before this runs, as it adds to
// them. Commands are created before the lines that look them up by name.
void TfrmMain::BuildPlanEditing(QVBoxLayout* palette) {
  AddCommand("actObjectDuplicate", "Duplicate object");
  AddCommand("actSetDefaultSize", "Default size");
  AddCommand("actObjectSetup", "Object setup");
  // The modal dialogs are started through these members, so a different runner can be assigned
  // without touching the commands that open them.
  RunObjectSetupDialog = [](TfrmObjectSetup& dialog) { return dialog.ShowModal(); };
  RunPlansSetupDialog = [](TfrmPlansSetup& dialog) { return dialog.ShowModal(); };
  RunImageManager = [](TfrmImageManager& manager) { return manager.ShowModal(); };
  connect(Command("actImageManager"), &QAction::triggered, this, [this] { actImageManagerExecute(); });
  Command("actImageManager")->setEnabled(false);
  AddCommand("actPlansAdd", "Add plan");
  AddCommand("actPlansSetup", "Plan setup");
  connect(Command("actPlansAdd"), &QAction::triggered, this, [this] { actPlansAddExecute(); });
  connect(Command("actPlansSetup"), &QAction::triggered, this, [this] { actPlansSetupExecute(); });
  // insertAction places the second action in front of the first: adding a plan comes just before
  // deleting one, and plan setup just before adding an object. The menu below gets the same order.
  tlbDesignMode->insertAction(Command("actPlansDel"), Command("actPlansAdd"));
  tlbDesignMode->insertAction(Command("actObjectAdd"), Command("actPlansSetup"));
  miZobrazeni->insertAction(Command("actPlansDel"), Command("actPlansAdd"));
  miZobrazeni->insertAction(Command("actObjectAdd"), Command("actPlansSetup"));
  connect(Command("actObjectSetup"), &QAction::triggered, this, [this] { actObjectSetupExecute(); });
  connect(Command("actObjectAdd"), &QAction::triggered, this, [this] { actObjectAddExecute(); });
  connect(Command("actObjectDel"), &QAction::triggered, this, [this] { actObjectDelExecute(); });
  connect(Command("actObjectDuplicate"), &QAction::triggered, this, [this] { actObjectDuplicateExecute(); });
  connect(Command("actSetDefaultSize"), &QAction::triggered, this, [this] { actSetDefaultSizeExecute(); });

  NEW_CONTROL(pmDesignObjectSetup, this);
  tlbDesignMode->addAction(Command("actObjectSetup"));
  miZobrazeni->addAction(Command("actObjectSetup"));
  // An empty name stands for a separator.
  for (const char* n : {"actObjectAdd", "actObjectDel", "actObjectDuplicate", "actSetDefaultSize", "",
                        "actObjectSetup", "actClearAllObjects", "actDuplicatePlan"}) {
    if (*n)
      pmDesignObjectSetup->addAction(Command(n));
    else
      pmDesignObjectSetup->addSeparator();
  }
  // The items act through the live control, with the connection (Frm_mainlivemenus.cpp).
  auto menu = [this](QMenu*& m, const char* name, std::initializer_list<std::pair<const char*, const char*>> items) {
    // The member is set through the reference, so pmSA, pmDMR and pmTP4 are valid once their call
    // returns.
    m = NewControl<QMenu>(this, name);
    for (const auto& [item, text] : items) {
      QAction* a = m->addAction(QString::fromUtf8(text));
      // The object name identifies the item independently of its text, which can then be
      // translated.
      a->setObjectName(item);
    }
  };
  menu(pmSA, "pmSA",
       {{"mniRozsvitit", "Switch on"}, {"mniZhasnout", "Switch-off"}, {"mniPrepnout", "Switch over"}, {"mniImpuls", "Pulse"}});
  menu(pmDMR, "pmDMR",
       {{"mniInON", "Switch-on in one step"}, {"mniInOFF", "Switch-off in step"}, {"mniInRON", "Switch-on smoothly"},
        {"mniInROFF", "Switch-off smoothly"}, {"mniInUP", "Level up"}, {"mniInDOWN", "Level down"},
        {"mniInSTOP", "Stop level changing"}, {"mniInSTEP", "Set the level in step"},
        {"mniInRSTEP", "Set the level smoothly"}, {"mniInAOFF", "Switch-on with automatic off"},
        {"mniInTOFF", "Delayed switch-off"}, {"mniMinOut", "Setup of New Min. for output"},
        {"mniMaxOut", "Setup of New Max. for output"}, {"mniSetValue", "Set value smoothly"}});
  menu(pmTP4, "pmTP4",
       {{"mniHeatPRE", "Prezentation mode"}, {"mniHeatKOM", "Temporarity comfort mode (1h)"},
        {"mniHeatVM", "Force minimum mode"}, {"mniHeatVU", "Force inhibition mode"}, {"mniHeatVN", "Force normal mode"},
        {"mniHeatVK", "Force comfort mode"}, {"mniHeatNOVU", "Heat switch"}, {"mniHeatRES", "Use automatic control"}});
  // Comes after the three menu calls, since the menus and their named items have to exist by now.
  ConnectLiveMenus();

  // Panels, names and columns share one index, and the entry's Panel field uses it too, so that
  // field must stay within 0 to 2. Changing the order here moves palette entries to another panel.
  QWidget** panels[] = {&pnlObjects_STD_NoLang, &pnlObjects_EXT_NoLang, &pnlObjects_SIM_NoLang};
  const char* names[] = {"pnlObjects_STD_NoLang", "pnlObjects_EXT_NoLang", "pnlObjects_SIM_NoLang"};
  std::vector<QVBoxLayout*> columns;
  for (int i = 0; i < 3; ++i) {
    *panels[i] = NewControl<QWidget>(pnlLeftPanel_NoLang, names[i]);
    auto* column = new QVBoxLayout(*panels[i]);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    columns.push_back(column);
    palette->addWidget(*panels[i]);
  }
  for (const TPaletteEntry& entry : PaletteEntries()) {
    // The icon is looked up when asked for, through a temporary object that carries only the type.
    // The type is captured by value, so the callback does not depend on the loop's entry. With no
    // decoded icon it returns a null image.
    auto icon = [this, type = entry.Type] {
      TMyOXR_Image probe;
      probe.ObjType = type;
      const QImage* decoded = Ws.PlanGraphics.IconFor(probe);
      return decoded ? *decoded : QImage();
    };
    auto* image = new TPaletteImage(entry, icon, *panels[entry.Panel]);
    image->DropTarget = imgFloor;
    image->OnDrop = [this](const TPaletteEntry& e, QPoint at) { OnObjectEndDrag(e, at); };
    columns[entry.Panel]->addWidget(image, 0, Qt::AlignHCenter);
    PaletteImages.push_back(image);
  }
  // The stretch goes in after the images, which keeps them together at the top of the column.
  for (QVBoxLayout* column : columns) column->addStretch(1);
  connect(cbbSelectObjectType, &QComboBox::currentIndexChanged, this, [this] { cbbSelectObjectTypeChange(); });
  // Connecting does not report the index already set, so the first panel is chosen by a direct
  // call.
  cbbSelectObjectTypeChange();

  imgFloor->OnObjectPress = [this](TMyOXR_Image* o, Qt::MouseButton button, QPoint inside, QPoint global) {
    imgObjectTempMouseDown(o, button, inside, global);
  };
  // Only a changed size needs a new picture of the object; a plain move does not render it again.
  imgFloor->OnObjectDragged = [this](TMyOXR_Image* o, bool resized) {
    if (resized) RedrawObject(o, false);
  };
  imgFloor->OnObjectReleased = [this](TMyOXR_Image* o) { imgObjectTempMouseUp(o); };
  // The direct call would bypass the command's enabled state, so it is tested here.
  imgFloor->OnObjectDoubleClick = [this](TMyOXR_Image*) {
    if (Command("actObjectSetup")->isEnabled()) actObjectSetupExecute();
  };

  // The caller's address changes only when this returns true. Both mrOk and mrNo count as an
  // answer and take over the picker's SelectedIO; any other result, or a failed Setup, leaves the
  // address as it was.
  PickIO = [this](TIOAddress& address, int32_t filter) {
    TfrmSelectIO picker(this, Ws.Language.get());
    if (!picker.Setup(&Ws.HardwareList, filter, &address, false, false)) return false;
    const TModalResult r = picker.ShowModal();
    if (r != mrOk && r != mrNo) return false;
    address = picker.SelectedIO;
    return true;
  };
  // popup() returns at once, before an item is chosen. What the items need, such as
  // Ws.PopupObject, must therefore be set before the call and stay valid after it.
  ShowPopup = [](QMenu* m, QPoint global) { m->popup(global); };
}

bool TfrmMain::AskText(const std::string& prompt, std::string& text) { return Questions().AskText(this, prompt, text); }

void TfrmMain::ApplyPaletteTexts() {
  for (TPaletteImage* image : PaletteImages) {
    // The fallback caption is the key without its first three characters, so a key "lblLamp" would
    // give "Lamp". A key shorter than three characters would make substr throw.
    const std::string key = ObjectTypeCaptionKey(image->Entry.Type);
    image->Caption = Q(Ws.Language->GetText("frmMain", key, true, key.substr(3)));
    image->update();
  }
}

// One panel at most is visible: if PalettePanelForIndex gives 1, the EXT panel shows and the other
// two hide. A result outside 0 to 2 hides all three.
void TfrmMain::cbbSelectObjectTypeChange() {
  const int shown = PalettePanelForIndex(cbbSelectObjectType->currentIndex());
  pnlObjects_STD_NoLang->setVisible(shown == 0);
  pnlObjects_EXT_NoLang->setVisible(shown == 1);
  pnlObjects_SIM_NoLang->setVisible(shown == 2);
}

void TfrmMain::RedrawObject(TMyOXR_Image* object, bool resize) {
  RenderPlanObject(object, resize, nullptr, PlanRenderContext(Ws));
  // The marks are drawn into the picture: a redraw of the selected object draws them again.
  if (object == Ws.SelectedObject) SelectPlanObject(Ws.SelectedObject, object, &Ws.PlanObjects, PlanRenderContext(Ws));
  imgFloor->update();
}

// Without an open plan file nothing is written and nothing is reported. A failed save interrupts
// with a message box, while remarks from a successful one go to the status bar.
void TfrmMain::StoreObject(TMyOXR_Image* object) {
  if (!Ws.PlanIni) return;
  std::vector<std::string> messages;
  if (!SaveObjectToPlan(Ws.PlanIni.get(), object, &messages))
    ShowMessage(JoinText(messages, "\n"), true);
  else if (!messages.empty())
    StatusPanels[4]->setText(Q(JoinText(messages, " ")));
}

// Used for an object the plan does not hold yet, where StoreObject updates one. Messages are
// reported in the same way.
void TfrmMain::AddToShownPlan(TMyOXR_Image* object) {
  if (!Ws.PlanIni) return;
  std::vector<std::string> messages;
  if (!AddObjectToPlan(Ws.PlanIni.get(), object, &messages))
    ShowMessage(JoinText(messages, "\n"), true);
  else if (!messages.empty())
    StatusPanels[4]->setText(Q(JoinText(messages, " ")));
}

// The object is null when the press hit none. Design mode selects the object and offers its menu;
// otherwise an enabled web link is followed first, then a left click operates the object, and a
// right click opens the menu for its kind.
void TfrmMain::imgObjectTempMouseDown(TMyOXR_Image* object, Qt::MouseButton button, QPoint, QPoint global) {
  const bool design = DesignMode();
  int32_t blockType = 0;
  if (design && object) {
    // In design mode a press beside the objects keeps the earlier object here, and
    // actObjectDuplicateExecute prefers it to the selection. Outside design mode such a press
    // clears it.
    Ws.ObjectUnderMouse = object;
    SelectPlanObject(Ws.SelectedObject, object, &Ws.PlanObjects, PlanRenderContext(Ws));
    imgFloor->update();
  }
  if (!design) Ws.ObjectUnderMouse = object;
  if (object && !design && object->ObjType == otWEB_HREF && object->ObjEnabled) {
    if (object->HTTP == kCloseApplicationLink) {
      close();
      return;
    }
    // The keys are collected in the order of Ws.Plans, so the index found is also the row of the
    // plan list. A negative index means the link names no plan, and handling goes on below.
    std::vector<std::string> keys;
    for (const TPlanEntry& p : Ws.Plans) keys.push_back(p.Key);
    const int index = WebLinkPlanIndex(object->HTTP, keys);
    if (index >= 0) {
      // Showing the plan frees the pressed object.
      btngrpPlans->setCurrentRow(index);
      // The handler is called directly after the row is set, and the return follows because the
      // object may not be used any more.
      btngrpPlansButtonClicked(index);
      return;
    }
  } else if (object && !design) {
    // The block type stays 0 in design mode and for enabled web links. ControllerRunning is tested
    // before it is called, so an unset callback counts as not running.
    blockType = ObjectBlockType(*object, &Ws.HardwareList, ControllerRunning && ControllerRunning());
  }
  if (object && !design && button == Qt::LeftButton && object->ObjType != otWEB_HREF) {
    OnPlanObjectClick(object);
    return;
  }
  if (button != Qt::RightButton) return;
  // The positions must match the values of PlanPopupFor: 0 opens nothing, 1 is the design menu,
  // then pmSA, pmDMR and pmTP4. A new value there needs a new entry here.
  QMenu* menus[] = {nullptr, pmDesignObjectSetup, pmSA, pmDMR, pmTP4};
  if (QMenu* m = menus[int(PlanPopupFor(design, object, blockType))]) {
    Ws.PopupObject = object;
    ShowPopup(m, global);
  }
}

// The plan file is written once, on release, and not during the drag.
void TfrmMain::imgObjectTempMouseUp(TMyOXR_Image* object) {
  if (Ws.PlanIni && DesignMode()) StoreObject(object);
}

// The object is created, drawn and selected before its binding is asked for, so the user sees it
// on the plan behind the question. What is asked depends on the type: a label's text, the setup
// dialog for a time program, or an I/O point.
void TfrmMain::OnObjectEndDrag(const TPaletteEntry& entry, QPoint iconTopLeft) {
  if (!Ws.ProjectOpen() || !DesignMode()) return;
  TMyOXR_Image* o = CreatePlanObject(Ws.PlanObjects, Ws.PlanGraphics, "", entry.Type);
  if (!o) return;
  // The strip height is taken off before the conversion to plan coordinates: an icon dropped at y
  // 100 with a strip of 10 is converted from y 90.
  const QPoint plan = imgFloor->PlanPoint(iconTopLeft - QPoint(0, entry.Strip));
  o->PlanLeft = plan.x();
  o->PlanTop = plan.y();
  o->Address = TIOAddress();
  RedrawObject(o, false);
  SelectPlanObject(Ws.SelectedObject, o, &Ws.PlanObjects, PlanRenderContext(Ws));
  if (entry.Type == otLabel) {
    // The question works on a copy, so declining it keeps the caption the object was created with.
    std::string caption = o->ObjCaption;
    if (AskText(GlobalText(GlobalKey("textLabelCaption"), "Label text"), caption)) o->ObjCaption = caption;
  } else if (BoundToTimeProgram(entry.Type)) {
    // The setup command works on the selected object, which is why the new one was selected above.
    if (Command("actObjectSetup")->isEnabled()) actObjectSetupExecute();
  } else {
    TIOAddress address = o->Address;
    if (!PickIO(address, ObjectTypeIOFilter(entry.Type))) {
      // a cancelled pick places nothing: an object bound to no point is the clear button's
      SelectPlanObject(Ws.SelectedObject, nullptr, &Ws.PlanObjects, PlanRenderContext(Ws));
      // The selection and this pointer are cleared before Remove, so neither refers to an object
      // that is gone.
      if (Ws.ObjectUnderMouse == o) Ws.ObjectUnderMouse = nullptr;
      Ws.PlanObjects.Remove(o);
      imgFloor->update();
      return;
    }
    o->Address = address;
  }
  // Drawn again because the caption or address may have changed since the first drawing.
  RedrawObject(o, false);
  SelectPlanObject(Ws.SelectedObject, o, &Ws.PlanObjects, PlanRenderContext(Ws));
  AddToShownPlan(o);
}

// Serves both the dialog's Apply callback and its OK. The picture is drawn before the object is
// stored, with the default size if the dialog asks for it.
void TfrmMain::ApplyObjectSetup(TMyOXR_Image* object, const TfrmObjectSetup& dialog) {
  const TObjectSetupValues values = dialog.Collected();
  ApplyObjectSetupValues(*object, values, dialog.ChosenProgram());
  RedrawObject(object, values.SetDefaultSize);
  StoreObject(object);
}

// A null object means a new one is to be made. It is created only after OK, so cancelling leaves
// no trace on the plan.
void TfrmMain::RunObjectSetup(TMyOXR_Image* object) {
  TfrmObjectSetup dialog(this, WindowContext(TContextLink::LeftOut));
  dialog.TimePrograms = &Ws.TimePrograms;
  dialog.Graphics = &Ws.PlanGraphics;
  dialog.PlanObjects = &Ws.PlanObjects;
  for (const TPlanEntry& p : Ws.Plans) dialog.Plans.push_back({p.Key, p.Caption});
  // These callbacks belong to the dialog, so capturing it by reference in Apply is valid for as
  // long as they can be called.
  dialog.Preview = [this](TMyOXR_Image* o) { RedrawObject(o, false); };
  dialog.Apply = [this, &dialog](TMyOXR_Image* o) { ApplyObjectSetup(o, dialog); };
  dialog.Select = [this](TMyOXR_Image* o) {
    SelectPlanObject(Ws.SelectedObject, o, &Ws.PlanObjects, PlanRenderContext(Ws));
    imgFloor->update();
  };
  dialog.PickIO = PickIO;
  dialog.LoadFromObject(object, Ws.ProjectIni.get());
  if (object) {
    // The position is limited to the plan picture: with one of 1024 by 768, the top goes up to 768
    // and the left up to 1024.
    dialog.edtTop_NoLang->setMaximum(std::max(Ws.PlanPicture.height(), 0));
    dialog.edtLeft_NoLang->setMaximum(std::max(Ws.PlanPicture.width(), 0));
  }
  const TModalResult result = RunObjectSetupDialog(dialog);
  // The dialog can select objects itself, so the result is applied to its EditedObject and not to
  // the parameter.
  TMyOXR_Image* edited = dialog.EditedObject;
  if (edited) {
    // The preview ends on cancel as well, so this comes before the result is tested.
    edited->EditPreview = false;
    RedrawObject(edited, false);
  }
  if (result != mrOk) return;
  if (edited) {
    ApplyObjectSetup(edited, dialog);
    return;
  }
  TMyOXR_Image* made = CreatePlanObject(Ws.PlanObjects, Ws.PlanGraphics, "", dialog.ChosenType());
  if (!made) {
    ShowMessage(GlobalText(GlobalKey("textMSG_ObjectNotMade"), "The object could not be made."), true);
    return;
  }
  made->Address = dialog.Collected().Address;
  ApplyObjectSetup(made, dialog);
  AddToShownPlan(made);
}

void TfrmMain::actObjectSetupExecute() {
  if (!DesignMode() || !Ws.SelectedObject) return;
  RunObjectSetup(Ws.SelectedObject);
}

void TfrmMain::actObjectAddExecute() {
  if (!DesignMode() || !Ws.ProjectOpen()) return;
  RunObjectSetup(nullptr);
}

// The object leaves the selection, the plan file, the other workspace pointers and a running drag
// before it is removed. Its Name is needed for the plan file, so Remove must stay last.
void TfrmMain::actObjectDelExecute() {
  if (!Ws.PlanIni || !DesignMode() || !Ws.SelectedObject) return;
  if (Ask(GlobalText(GlobalKey("textMSG_QDeleteObject"), "Opravdu vymazat vybraný objekt?"), mbYesNo) == mrNo) return;
  TMyOXR_Image* o = Ws.SelectedObject;
  SelectPlanObject(Ws.SelectedObject, nullptr, &Ws.PlanObjects, PlanRenderContext(Ws));
  RemoveObjectFromPlan(*Ws.PlanIni, o->Name);
  if (Ws.ObjectUnderMouse == o) Ws.ObjectUnderMouse = nullptr;
  if (Ws.PopupObject == o) Ws.PopupObject = nullptr;
  if (imgFloor->Dragged() == o) imgFloor->EndDrag();
  Ws.PlanObjects.Remove(o);
  imgFloor->update();
}

void TfrmMain::actObjectDuplicateExecute() {
  // The object last pressed wins over the selected one; without either, nothing is copied.
  const TMyOXR_Image* source = Ws.ObjectUnderMouse ? Ws.ObjectUnderMouse : Ws.SelectedObject;
  if (!source || !Ws.ProjectOpen()) return;
  TMyOXR_Image* copy = DuplicatePlanObject(Ws.PlanObjects, Ws.PlanGraphics, *source);
  if (!copy) return;
  AddToShownPlan(copy);
  RenderPlanObject(copy, false, nullptr, PlanRenderContext(Ws));
  SelectPlanObject(Ws.SelectedObject, copy, &Ws.PlanObjects, PlanRenderContext(Ws));
  imgFloor->update();
}

void TfrmMain::actSetDefaultSizeExecute() {
  if (!Ws.SelectedObject) return;
  // The resize flag makes the drawing set the size, so the object is stored only afterwards.
  RedrawObject(Ws.SelectedObject, true);
  StoreObject(Ws.SelectedObject);
}

// Brings the whole plan in line with the current mode. The mode is set and leftover previews are
// cleared before all objects are rendered.
void TfrmMain::actObjectTransparentExecute() {
  Ws.PlanDesignMode = DesignMode();
  if (!Ws.PlanDesignMode)
    for (const auto& o : Ws.PlanObjects.Items()) o->EditPreview = false;
  RenderAllPlanObjects(Ws);
  // Rendering replaced the pictures that carry the selection marks, so the same object is selected
  // again.
  if (Ws.SelectedObject) SelectPlanObject(Ws.SelectedObject, Ws.SelectedObject, &Ws.PlanObjects, PlanRenderContext(Ws));
  imgFloor->update();
}

namespace {
std::vector<std::pair<std::string, std::string>> KeysAndCaptions(const TWorkspace& ws) {
  std::vector<std::pair<std::string, std::string>> plans;
  for (const TPlanEntry& p : ws.Plans) plans.push_back({p.Key, p.Caption});
  return plans;
}

// Red goes in the lowest byte and blue in the third: red 0x12, green 0x34, blue 0x56 gives
// 0x563412. QColor's own rgb() value has red and blue the other way round.
uint32_t WindowsColourValue(QColor c) { return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16; }

// The dialog's options into the plan's "SETUP"; the borrowed plan's key only when one is chosen.
void StorePlanOptions(TMemIniFile& plan, const TfrmPlansSetup& dialog, const TWorkspace& ws) {
  // An index outside the plan list leaves the stored name untouched.
  const int chosen = dialog.ChosenPlanIndex();
  if (chosen >= 0 && chosen < int(ws.Plans.size())) plan.WriteString("SETUP", "ImageFromPlanName", ws.Plans[chosen].Key);
  // The check marks are stored as 0 or 1; actPlansSetupExecute reads any other value than 0 as
  // checked.
  plan.WriteInteger("SETUP", "WithOutMenuAndTitle", dialog.chkWithOutMenuAndTitle->isChecked());
  plan.WriteInteger("SETUP", "OpenInNewWindow", dialog.chkOpenInNewWindow->isChecked());
  plan.WriteInteger("SETUP", "ImageFromPlan", dialog.chkImageFromPlan->isChecked());
  plan.WriteInteger("SETUP", "OnlyColor", dialog.chkOnlyColor->isChecked());
  plan.WriteInteger("SETUP", "BkColor", int32_t(WindowsColourValue(dialog.Colour())));
}
}  // namespace

// Nothing is added to the project until the dialog is confirmed. Later problems are collected and
// shown together at the end, without stopping the remaining steps.
void TfrmMain::actPlansAddExecute() {
  if (!Ws.ProjectOpen()) return;
  Ws.PlansUploaded = false;
  TfrmPlansSetup dialog(this, WindowContext(TContextLink::LeftOut));
  dialog.SetDemoFolder(ExtractFilePath(ProgramPath()) + "Plans");
  dialog.FillPlanPictureList(PlanPictureChoices(Ws.ProjectDir, KeysAndCaptions(Ws), ""));
  if (RunPlansSetupDialog(dialog) != mrOk) return;
  // The key is taken before the new entry is written to "PLANS".
  const std::string key = NextPlanKey(*Ws.ProjectIni);
  const std::string caption = dialog.lbledtPlanCaption->text().toStdString();
  std::vector<std::string> messages;
  ForceDirectories(Ws.ProjectDir);
  Ws.Plans.push_back({key, caption});
  Ws.ProjectIni->WriteString("PLANS", key, caption);
  // Showing the new plan first makes it the current one, which the picture name and the options
  // below rely on. With three plans before, the new one has index 3.
  ShowPlan(Ws, int(Ws.Plans.size()) - 1, &messages);
  const std::string picture = Ws.ProjectDir + Ws.CurrentPlanKey + ".jpg";
  if (!dialog.Picture.isNull() && !SaveImageAsJpeg(picture, &dialog.Picture))
    messages.push_back(picture + ": " + GlobalText(GlobalKey("textMSG_PictureNotSaved"), "the picture could not be saved"));
  if (Ws.PlanIni) {
    // Starts with no borrowed plan, since StorePlanOptions writes this name only when one is
    // chosen.
    Ws.PlanIni->WriteString("SETUP", "ImageFromPlanName", "");
    StorePlanOptions(*Ws.PlanIni, dialog, Ws);
  }
  SavePlanIni(Ws, &messages);
  // Shown a second time because the picture and options were stored after the first showing.
  ShowPlan(Ws, int(Ws.Plans.size()) - 1, &messages);
  ShowProjectState();
  if (!messages.empty()) ShowMessage(JoinText(messages, "\n"), true);
}

// Needs a shown plan with its settings loaded. The dialog is filled from them, and nothing is
// written back unless it is confirmed.
void TfrmMain::actPlansSetupExecute() {
  const int index = Ws.ShownPlanIndex;
  if (!Ws.ProjectOpen() || index < 0 || index >= int(Ws.Plans.size()) || !Ws.PlanIni) return;
  Ws.PlansUploaded = false;
  TfrmPlansSetup dialog(this, WindowContext(TContextLink::LeftOut));
  dialog.SetDemoFolder(ExtractFilePath(ProgramPath()) + "Plans");
  // The picture stays null when the plan has no file of its own, and a null picture is not saved
  // below.
  dialog.Picture = QImage();
  dialog.PicturePath = Ws.ProjectDir + Ws.CurrentPlanKey + ".jpg";
  if (FileExists(dialog.PicturePath)) dialog.LoadPicture(dialog.PicturePath);
  TMemIniFile& plan = *Ws.PlanIni;
  dialog.lbledtPlanCaption->setText(Q(Ws.Plans[index].Caption));
  dialog.chkWithOutMenuAndTitle->setChecked(plan.ReadInteger("SETUP", "WithOutMenuAndTitle", 0) != 0);
  dialog.chkOpenInNewWindow->setChecked(plan.ReadInteger("SETUP", "OpenInNewWindow", 0) != 0);
  dialog.chkImageFromPlan->setChecked(plan.ReadInteger("SETUP", "ImageFromPlan", 0) != 0);
  dialog.chkOnlyColor->setChecked(plan.ReadInteger("SETUP", "OnlyColor", 0) != 0);
  // The default 0xFFFFFF is white, the same in either byte order.
  dialog.SetColour(WindowsColour(uint32_t(plan.ReadInteger("SETUP", "BkColor", 0xFFFFFF))));
  dialog.FillPlanPictureList(
      PlanPictureChoices(Ws.ProjectDir, KeysAndCaptions(Ws), plan.ReadString("SETUP", "ImageFromPlanName", "")));
  if (RunPlansSetupDialog(dialog) != mrOk) return;
  std::vector<std::string> messages;
  const std::string own = Ws.ProjectDir + Ws.Plans[index].Key + ".jpg";
  // A plan that borrows its picture gives up its own file; otherwise the dialog's picture is
  // written over it. A failure only adds a message, and the caption and options are still stored.
  if (dialog.chkImageFromPlan->isChecked()) {
    if (FileExists(own) && !mini_DeleteFile(own, false))
      messages.push_back(own + ": " + GlobalText(GlobalKey("textMSG_PictureNotDeleted"), "the picture could not be deleted"));
  } else if (!dialog.Picture.isNull() && !SaveImageAsJpeg(own, &dialog.Picture)) {
    messages.push_back(own + ": " + GlobalText(GlobalKey("textMSG_PictureNotSaved"), "the picture could not be saved"));
  }
  // The caption is kept in the plan list and in the project file, so both are changed together.
  Ws.Plans[index].Caption = dialog.lbledtPlanCaption->text().toStdString();
  Ws.ProjectIni->WriteString("PLANS", Ws.Plans[index].Key, Ws.Plans[index].Caption);
  // The options are stored before the plan is shown again, so that the new display can use them.
  StorePlanOptions(plan, dialog, Ws);
  ShowPlan(Ws, index, &messages);
  ShowProjectState();
  if (!messages.empty()) ShowMessage(JoinText(messages, "\n"), true);
}
