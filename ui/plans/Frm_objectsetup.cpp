/*
 * Edits one object of a plan, or collects the values for a new one when LoadFromObject gets null.
 * Loading fills the controls and takes a snapshot; from then on LivePreview writes position, size,
 * caption and text style straight into the object, and CloseQuery puts the snapshot back on
 * closing, OK included. The chosen values leave the dialog through Collected, while the SCADA
 * fields are stored by StoreScada in the hardware list and project file. Plans, TimePrograms and
 * Graphics are read during loading, so they have to be set before it.
 */
#include "ui/plans/Frm_objectsetup.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPixmap>
#include <QVBoxLayout>

#include "lang/Fce_language.h"
#include "model/Hardware.h"
#include "model/HardwareFile.h"
#include "plans/PlanGraphics.h"
#include "plans/PlanObjectType.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "ui/common/Frm_selectio.h"
#include "ui/forms/Frm_Dialogs.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

// "<b> --- STD --- </b>" shows as bold text without the markup.
QString PlainHeader(const std::string& text) {
  QString s = Q(text);
  s.remove("<b>").remove("</b>");
  // Removing the tags leaves the blanks inside them: " --- STD --- " becomes "--- STD ---".
  return s.trimmed();
}
}  // namespace

// The controls have to exist before the type list is filled. Setting the combo's index here does
// not run cbbObjektChange, which is connected to the user's choice only; LoadFromObject does that
// later.
TfrmObjectSetup::TfrmObjectSetup(QWidget* owner, const TWindowContext& context)
    : TDialogForm(owner, "frmObjectSetup", context.Language), HardwareList(context.Hardware), FQuestions(*context.Questions) {
  setWindowTitle("Object setup");
  SetDesignedSize(406, 482);
  BuildControls();
  BuildHiddenPages();
  FillPageTexts();
  FillTypeList();
  cbbObjekt->setCurrentIndex(0);
  ShowPoint(TIOAddress());
  PickIO = [this](TIOAddress& address, int32_t filter) {
    TfrmSelectIO picker(this, Language());
    if (!picker.Setup(HardwareList, filter, &address, false, false)) return false;
    const TModalResult r = picker.ShowModal();
    // Both mrOk and mrNo take over SelectedIO. Any other result returns false, and
    // btnJednotkaVytapeniClick then drops its copy of the address.
    if (r != mrOk && r != mrNo) return false;
    address = picker.SelectedIO;
    return true;
  };
  BindModalResult(btnOK_GlobalLang, mrOk);
  BindModalResult(btnCancel_GlobalLang, mrCancel);
  SetDefaultButton(btnOK_GlobalLang);
  SetOnCloseQuery([this](TModalResult& result) { return CloseQuery(result); });
}

void TfrmObjectSetup::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  NEW_CONTROL(pgcSetup, this);
  layout->addWidget(pgcSetup, 1);

  NEW_CONTROL(tsObject, pgcSetup);
  pgcSetup->addTab(tsObject, "Object");
  auto* object = new QVBoxLayout(tsObject);
  NEW_CONTROL(cbbObjekt, tsObject);
  cbbObjekt->setMaxVisibleItems(32);
  object->addWidget(cbbObjekt);

  NEW_CONTROL(grpSTD_Setup_NoLang, tsObject);
  auto* std = new QGridLayout(grpSTD_Setup_NoLang);
  NEW_CONTROL(imgNahled_NoLang, grpSTD_Setup_NoLang);
  imgNahled_NoLang->setAlignment(Qt::AlignCenter);
  imgNahled_NoLang->setMinimumSize(60, 60);
  std->addWidget(imgNahled_NoLang, 0, 0, 1, 3);
  NEW_CONTROL(lblJednotkaVytapeni, grpSTD_Setup_NoLang, "Point");
  NEW_CONTROL(edtJednotkaVytapeni, grpSTD_Setup_NoLang);
  edtJednotkaVytapeni->setReadOnly(true);
  NEW_CONTROL(btnJednotkaVytapeni, grpSTD_Setup_NoLang, "*");
  std->addWidget(lblJednotkaVytapeni, 1, 0);
  std->addWidget(edtJednotkaVytapeni, 1, 1);
  std->addWidget(btnJednotkaVytapeni, 1, 2);
  NEW_CONTROL(lblCaption, grpSTD_Setup_NoLang, "Caption");
  NEW_CONTROL(edtCaption, grpSTD_Setup_NoLang);
  std->addWidget(lblCaption, 2, 0);
  std->addWidget(edtCaption, 2, 1, 1, 2);
  NEW_CONTROL(lblWEB_HREF, grpSTD_Setup_NoLang, "Link");
  NEW_CONTROL(edtWEB_HREF, grpSTD_Setup_NoLang);
  NEW_CONTROL(btnSelectPlans_NoLang, grpSTD_Setup_NoLang, "...");
  std->addWidget(lblWEB_HREF, 3, 0);
  std->addWidget(edtWEB_HREF, 3, 1);
  std->addWidget(btnSelectPlans_NoLang, 3, 2);
  std->setColumnStretch(1, 1);
  object->addWidget(grpSTD_Setup_NoLang);
  NEW_CONTROL(pmSelectPlan_NoLang, this);

  NEW_CONTROL(grpSetupTP4_NoLang, tsObject);
  auto* tp4 = new QHBoxLayout(grpSetupTP4_NoLang);
  NEW_CONTROL(lblTP4, grpSetupTP4_NoLang, "Time program");
  NEW_CONTROL(cbbTP4, grpSetupTP4_NoLang);
  tp4->addWidget(lblTP4);
  tp4->addWidget(cbbTP4, 1);
  object->addWidget(grpSetupTP4_NoLang);
  // Both groups stay hidden until cbbObjektChange shows the one that fits the type.
  grpSTD_Setup_NoLang->hide();
  grpSetupTP4_NoLang->hide();

  NEW_CONTROL(chkNegLogic, tsObject, "Inverted logic");
  NEW_CONTROL(chkEnabledObject, tsObject, "May be operated");
  NEW_CONTROL(chkSetDefaultSize, tsObject, "Default size");
  NEW_CONTROL(edtObjName, tsObject);
  // Never shown: it carries the object's name from LoadFromObject to Collected.
  edtObjName->hide();
  for (QWidget* w : {static_cast<QWidget*>(chkNegLogic), static_cast<QWidget*>(chkEnabledObject),
                     static_cast<QWidget*>(chkSetDefaultSize)})
    object->addWidget(w);
  chkEnabledObject->setChecked(true);
  object->addStretch(1);

  NEW_CONTROL(tsPosition, pgcSetup);
  pgcSetup->addTab(tsPosition, "Position");
  auto* position = new QFormLayout(tsPosition);
  // Takes the members by reference and assigns them, so the pointers are valid once it returns.
  // The range is set here, ahead of the starting values below, because a spin box clamps a value
  // to the range it has at that moment.
  auto spin = [&](QSpinBox*& box, const char* name, QLabel*& label, const char* labelName, const char* text, int low,
                  int high) {
    label = NewControl<QLabel>(tsPosition, labelName, text);
    box = NewControl<QSpinBox>(tsPosition, name);
    box->setRange(low, high);
    position->addRow(label, box);
  };
  spin(edtTop_NoLang, "edtTop_NoLang", lblTop, "lblTop", "Top", 0, 65535);
  spin(edtLeft_NoLang, "edtLeft_NoLang", lblLeft, "lblLeft", "Left", 0, 65535);
  // Sizes outside 15 to 800 are clamped on loading: an object 1000 wide shows 800, and Collected
  // returns 800.
  spin(edtHeight_NoLang, "edtHeight_NoLang", lblHeight, "lblHeight", "Height", 15, 800);
  spin(edtWidth_NoLang, "edtWidth_NoLang", lblWidth, "lblWidth", "Width", 15, 800);
  edtTop_NoLang->setValue(40);
  edtLeft_NoLang->setValue(40);
  edtHeight_NoLang->setValue(15);
  edtWidth_NoLang->setValue(40);

  NEW_CONTROL(tsSCADA, pgcSetup);
  pgcSetup->addTab(tsSCADA, "SCADA");
  auto* scada = new QFormLayout(tsSCADA);
  NEW_CONTROL(chkUseForSCADA, tsSCADA, "Publish for SCADA");
  NEW_CONTROL(lblNameForSCADA, tsSCADA, "SCADA name");
  NEW_CONTROL(edtNameForSCADA, tsSCADA);
  scada->addRow(chkUseForSCADA);
  scada->addRow(lblNameForSCADA, edtNameForSCADA);

  auto* strip = new QHBoxLayout;
  NEW_CONTROL(btnPrev, this, "<");
  NEW_CONTROL(btnNext, this, ">");
  NEW_CONTROL(btnOK_GlobalLang, this, "OK");
  NEW_CONTROL(btnCancel_GlobalLang, this, "Cancel");
  strip->addWidget(btnPrev);
  strip->addWidget(btnNext);
  strip->addStretch(1);
  for (QPushButton* b : {btnOK_GlobalLang, btnCancel_GlobalLang}) {
    b->setMinimumWidth(75);
    strip->addWidget(b);
  }
  layout->addLayout(strip);

  // The activated signal comes from the user alone, not from setCurrentIndex, so code that sets
  // the index must call cbbObjektChange(false) itself.
  connect(cbbObjekt, &QComboBox::activated, this, [this] { cbbObjektChange(true); });
  connect(btnJednotkaVytapeni, &QPushButton::clicked, this, [this] { btnJednotkaVytapeniClick(); });
  connect(btnSelectPlans_NoLang, &QPushButton::clicked, this,
          [this] { pmSelectPlan_NoLang->popup(btnSelectPlans_NoLang->mapToGlobal(QPoint(0, btnSelectPlans_NoLang->height()))); });
  connect(btnPrev, &QPushButton::clicked, this, [this] { btnPrevClick(-1); });
  connect(btnNext, &QPushButton::clicked, this, [this] { btnPrevClick(1); });
  // Unlike activated, textChanged and valueChanged also fire when code sets a value; LivePreview
  // therefore checks FLoading.
  connect(edtCaption, &QLineEdit::textChanged, this, [this] { LivePreview(); });
  for (QSpinBox* s : {edtTop_NoLang, edtLeft_NoLang, edtHeight_NoLang, edtWidth_NoLang})
    connect(s, &QSpinBox::valueChanged, this, [this] { LivePreview(); });
}

// Headers get a combo row as well, so that row n of the combo is FTypes[n]; LoadFromObject uses an
// index into FTypes as the combo index. Without a language the list stays empty and ChosenType
// returns 0.
void TfrmObjectSetup::FillTypeList() {
  FTypes.clear();
  if (TLanguage* language = Language()) FTypes = ObjectSetupTypeRows(*language);
  cbbObjekt->clear();
  QFont bold = cbbObjekt->font();
  bold.setBold(true);
  for (const TObjectTypeRow& row : FTypes) {
    cbbObjekt->addItem(row.Header ? PlainHeader(row.Text) : Q(row.Text), row.Type);
    if (row.Header) cbbObjekt->setItemData(cbbObjekt->count() - 1, bold, Qt::FontRole);
  }
}

int32_t TfrmObjectSetup::ChosenType() const {
  return cbbObjekt->currentIndex() < 0 ? 0 : cbbObjekt->currentData().toInt();
}

// Sets the address and its text together. The edit is read-only and for display; Collected takes
// the address from FAddress.
void TfrmObjectSetup::ShowPoint(TIOAddress address) {
  FAddress = address;
  edtJednotkaVytapeni->setText(Q(ObjectSetupPointText(HardwareList, address)));
}

// Adapts the page to the chosen type and resets what depends on it. Only a change by the user sets
// Changed, which makes CloseQuery ask before closing without OK.
void TfrmObjectSetup::cbbObjektChange(bool byUser) {
  if (byUser) Changed = true;
  if (cbbObjekt->currentIndex() < 0) return;
  const int32_t type = ChosenType();
  if (Graphics)
    if (const QImage* picture = Graphics->Icon(ObjectSetupPictureName(type)))
      imgNahled_NoLang->setPixmap(QPixmap::fromImage(*picture));
  const TObjectTypeControls c = ObjectSetupControls(type);
  imgNahled_NoLang->setVisible(c.Picture);
  lblJednotkaVytapeni->setVisible(c.Point);
  edtJednotkaVytapeni->setVisible(c.Point);
  btnJednotkaVytapeni->setVisible(c.Point);
  lblCaption->setVisible(c.Caption);
  edtCaption->setVisible(c.Caption);
  lblWEB_HREF->setVisible(c.Link);
  edtWEB_HREF->setVisible(c.Link);
  btnSelectPlans_NoLang->setVisible(c.Link);
  chkNegLogic->setVisible(c.NegLogic);
  grpSetupTP4_NoLang->setVisible(c.TimeProgram);
  // Exactly one of the two groups is visible. For a time program type the controls of the standard
  // group vanish with it, whatever their own flags say.
  grpSTD_Setup_NoLang->setVisible(!c.TimeProgram);
  // A new object follows the size of each type chosen, an existing one keeps its own. During
  // loading EditedObject is null too, so the type's size lands in the boxes first and
  // LoadFromObject must set the stored one afterwards.
  if (!EditedObject && Graphics) {
    const QSize size = NewObjectSetupSize(type, *Graphics);
    edtHeight_NoLang->setValue(size.height());
    edtWidth_NoLang->setValue(size.width());
  }
  // The point is dropped because the filter for picking one depends on the type. A stored address
  // therefore has to be shown after this call, not before.
  ShowPoint(TIOAddress());
}

void TfrmObjectSetup::ShowScadaPage() {
  const TZarizeni* group = HW_FindGroup(HardwareList, &FAddress, true);
  pgcSetup->setTabVisible(pgcSetup->indexOf(tsSCADA), ScadaPageShown(group));
  // The address may name a point beyond the group's array; the fields are then left as they are.
  if (group && FAddress.IO() < kGroupPoints) {
    chkUseForSCADA->setChecked(group->Points[FAddress.IO()].Scada);
    edtNameForSCADA->setText(Q(group->Points[FAddress.IO()].ScadaName));
  }
}

void TfrmObjectSetup::btnJednotkaVytapeniClick() {
  // The picker works on a copy, so a cancelled choice leaves FAddress untouched.
  TIOAddress address = FAddress;
  if (PickIO && PickIO(address, ObjectTypeIOFilter(ChosenType()))) {
    Changed = true;
    ShowPoint(address);
  }
  ShowScadaPage();
}

// Shows another object, or the defaults for a new one when object is null. It can run repeatedly
// in one dialog, as btnPrevClick calls it for each step, so it clears what the previous object
// left in the lists.
void TfrmObjectSetup::LoadFromObject(TMyOXR_Image* object, TMemIniFile* projectIni) {
  // Holds LivePreview back while the controls are filled; otherwise the first value set would
  // write the remaining old ones into an object.
  FLoading = true;
  FProjectIni = projectIni;
  EditedObject = nullptr;
  // The old snapshot must go before another object is taken up, or CloseQuery would write one
  // object's values into another.
  FSnapshot.reset();
  ShowPoint(TIOAddress());
  ImageDir = projectIni ? ExtractFilePath(projectIni->FileName()) + "IMGLIB/" : std::string();
  FillPictureLists(object);
  pmSelectPlan_NoLang->clear();
  // Each action keeps its index by value; clearing the menu above deleted the earlier actions
  // along with their connections.
  for (int i = 0; i < int(Plans.size()); ++i)
    connect(pmSelectPlan_NoLang->addAction(Q(Plans[i].second)), &QAction::triggered, this, [this, i] { SetPageHREF(i); });
  cbbTP4->clear();
  // FPrograms and the rows of cbbTP4 run in parallel, which ChosenProgram relies on.
  FPrograms = TimePrograms ? ObjectSetupPrograms(*TimePrograms) : std::vector<const TCasovyProgram*>{};
  int chosen = 0;
  for (int i = 0; i < int(FPrograms.size()); ++i) {
    cbbTP4->addItem(Q(FPrograms[i]->Caption));
    if (object && FPrograms[i]->GUID == object->GUID) chosen = i;
  }
  // A program that no longer resolves stays as stored, shown as such.
  if (object && BoundToTimeProgram(object->ObjType) && !object->GUID.empty() &&
      !TimeProg_FindByGUID(TimePrograms, object->GUID)) {
    cbbTP4->addItem("?????");
    chosen = cbbTP4->count() - 1;
  }
  cbbTP4->setCurrentIndex(cbbTP4->count() ? chosen : -1);
  // Hidden for a new object, which has no point yet; for an existing one ShowScadaPage decides
  // below.
  pgcSetup->setTabVisible(pgcSetup->indexOf(tsSCADA), false);
  FValues = TObjectSetupValues{};
  if (object) {
    FValues = LoadObjectSetup(*object);
    edtObjName->setText(Q(object->ObjName));
    cbbObjekt->setCurrentIndex(ObjectSetupTypeRow(FTypes, object->ObjType));
    // Has to come before the lines that follow: it clears the point and sets the type's size,
    // which the stored values then replace.
    cbbObjektChange(false);
    ShowPoint(object->Address);
    edtCaption->setText(Q(object->ObjCaption));
    edtWEB_HREF->setText(Q(object->HTTP));
    edtTop_NoLang->setValue(FValues.Top);
    edtLeft_NoLang->setValue(FValues.Left);
    edtWidth_NoLang->setValue(FValues.Width);
    edtHeight_NoLang->setValue(FValues.Height);
    object->Transparent = true;
    object->EditPreview = true;
    chkNegLogic->setChecked(object->NegLogic);
    chkEnabledObject->setChecked(object->ObjEnabled);
    LoadPages(FValues);
    ShowScadaPage();
    // A full copy, taken while FLoading still blocks LivePreview, so it holds the values from
    // before the first edit.
    FSnapshot = *object;
  } else {
    cbbObjekt->setCurrentIndex(0);
    cbbObjektChange(false);
    LoadPages(FValues);
  }
  // Set last, since a null EditedObject tells cbbObjektChange and LivePreview that there is no
  // object to respect or write to yet.
  EditedObject = object;
  FLoading = false;
}

TObjectSetupValues TfrmObjectSetup::Collected() const {
  // Starting from the loaded values keeps those for which no control is read here. The object
  // itself is not touched.
  TObjectSetupValues v = FValues;
  v.ObjType = ChosenType();
  v.Address = FAddress;
  v.ObjCaption = edtCaption->text().toStdString();
  v.HTTP = edtWEB_HREF->text().toStdString();
  v.NegLogic = chkNegLogic->isChecked();
  v.ObjEnabled = chkEnabledObject->isChecked();
  v.ObjName = edtObjName->text().toStdString();
  v.SetDefaultSize = chkSetDefaultSize->isChecked();
  v.Top = edtTop_NoLang->value();
  v.Left = edtLeft_NoLang->value();
  v.Width = edtWidth_NoLang->value();
  v.Height = edtHeight_NoLang->value();
  CollectPages(v);
  return v;
}

const TCasovyProgram* TfrmObjectSetup::ChosenProgram() const {
  const int i = cbbTP4->currentIndex();
  return i >= 0 && i < int(FPrograms.size()) ? FPrograms[i] : nullptr;
}

// Writes the visible properties into the edited object so that the plan shows them at once. The
// fields set here and those put back in CloseQuery must stay the same set: one added only here
// would survive a Cancel.
void TfrmObjectSetup::LivePreview() {
  if (FLoading || !EditedObject) return;
  EditedObject->PlanTop = edtTop_NoLang->value();
  EditedObject->PlanLeft = edtLeft_NoLang->value();
  EditedObject->Width = edtWidth_NoLang->value();
  EditedObject->Height = edtHeight_NoLang->value();
  EditedObject->ObjCaption = edtCaption->text().toStdString();
  // Only a carrier for the text style that CollectPages reads from the controls; its other values
  // are not used.
  TObjectSetupValues text;
  CollectPages(text);
  EditedObject->ValueTop = text.ValueTop;
  EditedObject->ValueLeft = text.ValueLeft;
  EditedObject->FontFamily = text.FontFamily;
  EditedObject->FontHeight = text.FontHeight;
  EditedObject->FontColor = text.FontColor;
  EditedObject->FontBold = text.FontBold;
  EditedObject->FontItalic = text.FontItalic;
  EditedObject->FontStrikeOut = text.FontStrikeOut;
  EditedObject->FontUnderline = text.FontUnderline;
  EditedObject->TextAlign = text.TextAlign;
  if (Preview) Preview(EditedObject);
}

// Replaces both caption and link. Setting the caption also runs LivePreview through textChanged.
void TfrmObjectSetup::SetPageHREF(int planIndex) {
  if (planIndex < 0 || planIndex >= int(Plans.size())) return;
  const TPlanLink link = PlanLinkFor(Plans[planIndex].first, Plans[planIndex].second);
  edtCaption->setText(Q(link.Caption));
  edtWEB_HREF->setText(Q(link.HTTP));
}

void TfrmObjectSetup::btnPrevClick(int step) {
  if (!PlanObjects) return;
  // Stays -1 when the edited object is not in the plan, as with a new one; StepObjectIndex answers
  // with a negative number when there is nowhere to go.
  int index = -1;
  for (int i = 0; i < int(PlanObjects->size()); ++i)
    if (PlanObjects->Items()[i].get() == EditedObject) index = i;
  const int next = StepObjectIndex(index, step, int(PlanObjects->size()));
  if (next < 0) return;
  // The values have to be applied before LoadFromObject overwrites the controls. Loading also
  // replaces the snapshot, so a later Cancel restores the object shown last, not the ones stepped
  // past.
  if (EditedObject && Apply) {
    Apply(EditedObject);
    EditedObject->EditPreview = false;
    if (Preview) Preview(EditedObject);
  }
  TMyOXR_Image* target = PlanObjects->Items()[next].get();
  if (Select) Select(target);
  LoadFromObject(target, FProjectIni);
}

bool TfrmObjectSetup::CloseQuery(TModalResult& result) {
  // Undoes the preview for OK too: the object goes back to its loaded state, and the new values
  // are to be had from Collected.
  if (EditedObject && FSnapshot) {
    TMyOXR_Image& o = *EditedObject;
    o.PlanTop = FSnapshot->PlanTop;
    o.PlanLeft = FSnapshot->PlanLeft;
    o.Width = FSnapshot->Width;
    o.Height = FSnapshot->Height;
    o.ValueLeft = FSnapshot->ValueLeft;
    o.ValueTop = FSnapshot->ValueTop;
    o.FontFamily = FSnapshot->FontFamily;
    o.FontHeight = FSnapshot->FontHeight;
    o.FontColor = FSnapshot->FontColor;
    o.FontBold = FSnapshot->FontBold;
    o.FontItalic = FSnapshot->FontItalic;
    o.FontStrikeOut = FSnapshot->FontStrikeOut;
    o.FontUnderline = FSnapshot->FontUnderline;
    o.TextAlign = FSnapshot->TextAlign;
    o.ObjCaption = FSnapshot->ObjCaption;
    if (Preview) Preview(EditedObject);
  }
  // Cancel keeps the dialog open, Yes turns the result into mrOk, No leaves it. For example,
  // closing with mrCancel after a change and answering Yes ends as mrOk and goes on to StoreScada.
  if (result != mrOk && Changed) {
    const TModalResult answer = FQuestions.Ask(this, "", mbYesNoCancel);
    if (answer == mrCancel) return false;
    if (answer == mrYes) result = mrOk;
  }
  if (result == mrOk) return StoreScada();
  return true;
}

// Returns false only when saving fails, which keeps the dialog open. Having no group, no point
// within the group or no project counts as nothing to store and lets it close.
bool TfrmObjectSetup::StoreScada() {
  TZarizeni* group = HW_FindGroup(HardwareList, &FAddress, true);
  if (!group || FAddress.IO() >= kGroupPoints || !FProjectIni) return true;
  group->Points[FAddress.IO()].Scada = chkUseForSCADA->isChecked();
  group->Points[FAddress.IO()].ScadaName = edtNameForSCADA->text().toStdString();
  int index = -1;
  // The module and its index are what the save below needs; without them the new flag and name
  // stay in the hardware list alone.
  THardware_Module* module = HW_FindModule(HardwareList, &FAddress, &index);
  if (!module || index < 0) return true;
  if (HW_SaveToFile(FProjectIni, module, false, index)) return true;
  FQuestions.Tell(this, FProjectIni->FileName() + ": SCADA", true);
  return false;
}
