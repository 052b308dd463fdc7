// The IO editor's lighting page and the group menu of the lighting and binary groups, thin over
// automation/LightingPointEdit and automation/OutputGroups.
#include <QCursor>
#include <QEvent>
#include <QFormLayout>
#include <QItemSelectionModel>
#include <QSignalBlocker>

#include "automation/AnalogPointEdit.h"
#include "automation/LightingPointEdit.h"
#include "automation/OutputGroups.h"
#include "lang/Fce_language.h"
#include "ui/forms/Frm_Dialogs.h"
#include "ui/iosetup/Frm_iosetup.h"
#include "ui/iosetup/PointPageHelpers.h"

using namespace iosetup_pages;

namespace {
// Each 9 demands a digit, and the 0 after the semicolon is the blank character, so an untouched
// field reads 00:00:00.000.
constexpr const char* kTimeMask = "99:99:99.999;0";

// A focused edit reports leaving it.
class TExitFilter : public QObject {
 public:
  // The edit is passed as parent and owns the filter. onExit may therefore hold a plain pointer to
  // that edit.
  TExitFilter(QObject* parent, std::function<void()> onExit) : QObject(parent), FOnExit(std::move(onExit)) {}
  // The base class's result is returned, so the event still reaches the edit, which needs it for
  // its own focus handling and for editingFinished.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusOut) FOnExit();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> FOnExit;
};
}  // namespace

// Besides making the lighting controls, this connects some made before it: the two event combos,
// both group lists and btnBinarGroupAction. They must exist when it runs, as must the page looked
// up by its object name.
void TfrmIOSetup::BuildLightingDetails() {
  QWidget* light = findChild<QWidget*>("lvSeznamOsvetleni_Settings_NoLang");
  grpNastaveniOsvetleni = AddSettingsBox(light, "grpNastaveniOsvetleni");
  auto* form = new QFormLayout(grpNastaveniOsvetleni);
  // Tight rows, so that the groups below still fit a 1024 x 768 screen at a large font.
  form->setVerticalSpacing(2);
  NEW_CONTROL(edtOsvetleniPopis, grpNastaveniOsvetleni);
  form->addRow(edtOsvetleniPopis);
  // Makes one labelled edit. With time set, it gets the mask and is shown afresh from the stored
  // values when editing ends.
  auto edit = [&](QLineEdit*& member, const char* name, const char* label, bool time) {
    member = NewControl<QLineEdit>(grpNastaveniOsvetleni, name);
    if (time) member->setInputMask(kTimeMask);
    // The label's name is the edit's without its prefix: four letters are cut from medtRON to give
    // lblRON, three from edtUrovenMIN to give lblUrovenMIN.
    form->addRow(NewControl<QLabel>(grpNastaveniOsvetleni, ("lbl" + std::string(name).substr(time ? 4 : 3)).c_str(), label),
                 member);
    // member is a reference parameter that ends with this call, so the handler captures a copy of
    // the pointer. textChanged also fires on setText, which is why OnOsvetleniChange tests
    // State.Updating.
    QLineEdit* e = member;
    connect(e, &QLineEdit::textChanged, this, [this, e] { OnOsvetleniChange(e); });
    // a time past its limits (75 minutes) shows what was stored once it is left
    if (time) connect(e, &QLineEdit::editingFinished, this, [this] { lvSeznamOsvetleniChange(); });
  };
  edit(edtUrovenMIN, "edtUrovenMIN", "Minimum level [%]", false);
  edit(edtUrovenMAX, "edtUrovenMAX", "Maximum level [%]", false);
  for (QLineEdit* e : {edtUrovenMIN, edtUrovenMAX}) e->installEventFilter(new TExitFilter(e, [this, e] { edtUrovenMAXExit(e); }));
  edit(medtRON, "medtRON", "Ramp on", true);
  edit(medtROFF, "medtROFF", "Ramp off", true);
  edit(medtBRG, "medtBRG", "Level ramp", true);
  edit(medtAOFF, "medtAOFF", "Automatic off", true);
  edit(medtTOFF, "medtTOFF", "Delayed off", true);
  NEW_CONTROL(cbbAOutType, grpNastaveniOsvetleni);
  // The row index itself is passed on as OutputType and used to show it again, so the order of
  // these two entries carries meaning.
  cbbAOutType->addItems({QStringLiteral("0 - 10V"), QStringLiteral("1 - 10V")});
  NEW_CONTROL(lblAOutType, grpNastaveniOsvetleni, "Output type");
  form->addRow(lblAOutType, cbbAOutType);
  connect(cbbAOutType, &QComboBox::currentIndexChanged, this, [this] { OnOsvetleniChange(cbbAOutType); });
  connect(edtOsvetleniPopis, &QLineEdit::textChanged, this, [this] { OnOsvetleniChange(edtOsvetleniPopis); });
  for (const char* n : {"cbbAOutAct", "cbbAOutDeact"}) {
    QComboBox* combo = EventCombo(n);
    connect(combo, &QComboBox::currentIndexChanged, this, [this, combo] { OnOsvetleniChange(combo); });
  }
  NEW_CONTROL(lblSkupinyOsvetleni, light, "Groups of continuous control");
  NEW_CONTROL(btnAnalogGroupAction, light, "Analog groups");
  // Inserted before the form's present last row: with 5 rows the new one takes index 4 and the old
  // last row moves to 5.
  FormOf(light)->insertRow(FormOf(light)->rowCount() - 1, lblSkupinyOsvetleni, btnAnalogGroupAction);

  // One menu serves both kinds of group. Which kind is meant is worked out from the shown page
  // when the menu opens and again when an action runs, not from the button or list that opened it.
  pmSkupiny_NoLang = new QMenu(this);
  pmSkupiny_NoLang->setObjectName("pmSkupiny_NoLang");
  mniGroupAdd = pmSkupiny_NoLang->addAction(QStringLiteral("Add group"));
  mniGroupAdd->setObjectName("mniGroupAdd");
  mniGroupDelete = pmSkupiny_NoLang->addAction(QStringLiteral("Delete group"));
  mniGroupDelete->setObjectName("mniGroupDelete");
  mniGroupEdit = pmSkupiny_NoLang->addAction(QStringLiteral("Edit Name of group"));
  mniGroupEdit->setObjectName("mniGroupEdit");
  for (QAction* a : {mniGroupAdd, mniGroupDelete, mniGroupEdit})
    connect(a, &QAction::triggered, this, [this, a] { mniGroupAddClick(a); });
  connect(pmSkupiny_NoLang, &QMenu::aboutToShow, this, [this] { pmSkupiny_NoLangPopup(); });
  for (QPushButton* b : {btnAnalogGroupAction, btnBinarGroupAction})
    connect(b, &QPushButton::clicked, this, [this] { pmSkupiny_NoLang->popup(QCursor::pos()); });
  for (QListWidget* l : {chklstSkupinyOsvetleni, chklstBinarniSkupiny}) {
    l->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in the coordinates of its viewport, so the viewport must
    // do the mapping; mapping from the list itself would be off by its frame.
    connect(l, &QWidget::customContextMenuRequested, this,
            [this, l](const QPoint& p) { pmSkupiny_NoLang->popup(l->viewport()->mapToGlobal(p)); });
  }
  // itemChanged also fires when code sets a check state. Code that fills or shows the checks has
  // to block the list's signals or set State.Updating, or it would edit memberships.
  connect(chklstSkupinyOsvetleni, &QListWidget::itemChanged, this,
          [this](QListWidgetItem* item) { chklstSkupinyOsvetleniClickCheck(item); });
  connect(chklstBinarniSkupiny, &QListWidget::itemChanged, this,
          [this](QListWidgetItem* item) { chklstBinarniSkupinyClickCheck(item); });
}

// Sorts the caller's list in place and then fills the rows in the same order, so row i is
// groups[i]; mniGroupAddClick indexes by that. All the checks come back empty, and the caller must
// show the focused point again to restore them.
void TfrmIOSetup::FillGroupList(QListWidget* list, TGroupList& groups, int selected) {
  SortGroups(groups);
  const QSignalBlocker block(list);
  list->clear();
  for (const TGroupItem& g : groups) {
    auto* item = new QListWidgetItem(Q(g.Name), list);
    // The ID travels with the item, so a membership edit does not depend on the row a group was
    // sorted to.
    item->setData(Qt::UserRole, g.ID);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  // clear() left no current row. A selected of -1, or one past the end, keeps it so.
  if (selected >= 0 && selected < list->count()) list->setCurrentRow(selected);
}

// Fills the editors from the focused lighting row. It runs again when a time edit is left, so it
// must stay free of side effects on the stored values; the guard sees to that by making
// OnOsvetleniChange return at once.
void TfrmIOSetup::lvSeznamOsvetleniChange() {
  TPointRowsModel* model = PointListModel(TPointList::Lighting);
  grpNastaveniOsvetleni->setVisible(model->RowCount() > 0);
  const int focused = lvSeznamOsvetleni->currentIndex().row();
  if (focused < 0 || focused >= model->RowCount()) return;
  TUpdatingGuard guard(State);
  // The IDs are gathered in list order, so that GroupChecks[i] belongs to item i below.
  std::vector<int> numbers;
  for (int i = 0; i < chklstSkupinyOsvetleni->count(); ++i)
    numbers.push_back(chklstSkupinyOsvetleni->item(i)->data(Qt::UserRole).toInt());
  const TLightingShown shown = ShowLighting(State.Hardware, model->Rows[static_cast<std::size_t>(focused)], numbers);
  edtOsvetleniPopis->setText(Q(shown.Values.Description));
  edtUrovenMIN->setText(Q(shown.Values.LevelMin));
  edtUrovenMAX->setText(Q(shown.Values.LevelMax));
  // The events are emptied before the record is tested, so a point without a record does not show
  // those of the point before it.
  ShowEvent("cbbAOutAct", "");
  ShowEvent("cbbAOutDeact", "");
  lblAOutType->setEnabled(shown.OutputTypeEnabled);
  cbbAOutType->setEnabled(shown.OutputTypeEnabled);
  if (!shown.HasRecord) return;
  QLineEdit* times[] = {medtRON, medtROFF, medtBRG, medtAOFF, medtTOFF};
  for (int i = 0; i < 5; ++i) times[i]->setText(Q(shown.Values.Times[static_cast<std::size_t>(i)]));
  // A stored type outside 0 and 1 is shown as the first entry: 5 gives index 0.
  cbbAOutType->setCurrentIndex(shown.Values.OutputType >= 0 && shown.Values.OutputType < 2 ? shown.Values.OutputType : 0);
  {
    const QSignalBlocker block(chklstSkupinyOsvetleni);
    for (int i = 0; i < chklstSkupinyOsvetleni->count(); ++i)
      chklstSkupinyOsvetleni->item(i)->setCheckState(shown.GroupChecks[static_cast<std::size_t>(i)] ? Qt::Checked
                                                                                                    : Qt::Unchecked);
  }
  ShowEvent("cbbAOutAct", shown.Values.ActEvent);
  ShowEvent("cbbAOutDeact", shown.Values.DeactEvent);
}

// Common handler of the lighting editors. It finds which control the sender is, gathers the values
// of all of them and lets EditLighting apply the edit to the selected rows, with control telling
// it which one was touched.
void TfrmIOSetup::OnOsvetleniChange(QObject* sender) {
  if (State.Updating) return;
  State.Modified = true;
  // Description is the default and stands for edtOsvetleniPopis, which the table leaves out. A new
  // editor needs its own entry, or its edits would be taken for a change of the description.
  TLightingControl control = TLightingControl::Description;
  const std::pair<QObject*, TLightingControl> senders[] = {
      {edtUrovenMIN, TLightingControl::LevelMin},   {edtUrovenMAX, TLightingControl::LevelMax},
      {medtRON, TLightingControl::RampOn},          {medtROFF, TLightingControl::RampOff},
      {medtBRG, TLightingControl::RampLevel},       {medtAOFF, TLightingControl::AutoOff},
      {medtTOFF, TLightingControl::DelayedOff},     {cbbAOutType, TLightingControl::OutputType},
      {EventCombo("cbbAOutAct"), TLightingControl::ActEvent}, {EventCombo("cbbAOutDeact"), TLightingControl::DeactEvent}};
  for (const auto& [object, which] : senders)
    if (object == sender) control = which;
  TLightingControls c;
  c.Description = S(edtOsvetleniPopis->text());
  c.LevelMin = S(edtUrovenMIN->text());
  c.LevelMax = S(edtUrovenMAX->text());
  // displayText is needed because text() drops the mask's blank character, which here is 0: for
  // 00:01:30.000 it would return ":1:3.".
  c.Times = {S(medtRON->displayText()), S(medtROFF->displayText()), S(medtBRG->displayText()), S(medtAOFF->displayText()), S(medtTOFF->displayText())};
  c.OutputType = cbbAOutType->currentIndex();
  c.ActEvent = ComboGUID("cbbAOutAct");
  c.DeactEvent = ComboGUID("cbbAOutDeact");
  TUpdatingGuard guard(State);
  TPointRowsModel* model = PointListModel(TPointList::Lighting);
  EditLighting(State.Hardware, model->Rows, PointSelection(TPointList::Lighting), control, c);
  // The selection model is silenced while the rows are refreshed, so that the refresh is not taken
  // for a change of selection in the middle of typing.
  const QSignalBlocker block(lvSeznamOsvetleni->selectionModel());
  model->RowsEdited();
}

// Serves both level edits. A corrected text raises textChanged and so is stored through
// OnOsvetleniChange; a text that needs no correction is not set again, which keeps its undo
// history.
void TfrmIOSetup::edtUrovenMAXExit(QLineEdit* edit) {
  const std::string text = LevelExitText(S(edit->text()));
  if (text != S(edit->text())) edit->setText(Q(text));
}

// The checked state is applied to all the selected lighting points, although the boxes show the
// focused one. The group is found by the ID stored in the item.
void TfrmIOSetup::chklstSkupinyOsvetleniClickCheck(QListWidgetItem* item) {
  if (State.Updating || !item) return;
  State.Modified = true;
  TPointRowsModel* model = PointListModel(TPointList::Lighting);
  SetGroupMembership(TPointList::Lighting, State.Hardware, model->Rows, PointSelection(TPointList::Lighting),
                     item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked);
  const QSignalBlocker block(lvSeznamOsvetleni->selectionModel());
  model->RowsEdited();
}

void TfrmIOSetup::chklstBinarniSkupinyClickCheck(QListWidgetItem* item) {
  if (State.Updating || !item) return;
  State.Modified = true;
  TPointRowsModel* model = PointListModel(TPointList::Outputs);
  SetGroupMembership(TPointList::Outputs, State.Hardware, model->Rows, PointSelection(TPointList::Outputs),
                     item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked);
  const QSignalBlocker block(lvSeznamVystupu->selectionModel());
  model->RowsEdited();
}

// Only adding depends on the number of groups. The other two actions stay enabled and test for a
// current row when they run.
void TfrmIOSetup::pmSkupiny_NoLangPopup() {
  const bool lighting = CurrentView().SubOf(TIOMainPage::Outputs) == tsOsvetleni;
  const TGroupList& groups = lighting ? State.LightingGroups : State.BinaryGroups;
  mniGroupAdd->setEnabled(groups.size() < kMaxOutputGroups);
}

// Add, delete and rename for both kinds of group. The list's row is used directly as the index
// into groups, which holds because FillGroupList sorted both alike; each change must therefore end
// in another fill.
void TfrmIOSetup::mniGroupAddClick(QAction* sender) {
  const TIOPageView view = CurrentView();
  if (view.Main != TIOMainPage::Outputs) return;
  const bool lighting = view.SubOf(TIOMainPage::Outputs) == tsOsvetleni;
  TGroupList& groups = lighting ? State.LightingGroups : State.BinaryGroups;
  QListWidget* list = lighting ? chklstSkupinyOsvetleni : chklstBinarniSkupiny;
  const QLabel* label = lighting ? lblSkupinyOsvetleni : lblBinarniSkupiny;
  const int current = list->currentRow();
  if (sender == mniGroupAdd) {
    if (groups.size() >= kMaxOutputGroups) return;
    // name goes in as the proposed text and comes back as the one entered.
    std::string name = S(label->text());
    const std::string prompt = lighting ? Text(GlobalKey("textAddSkupinuOsvetleni"), "")
                                        : Text(GlobalKey("textAddBinarGroup"), "");
    if (FQuestions.AskText(this, prompt, name, S(label->text()))) {
      const std::optional<int> number = AddGroup(groups, name);
      FillGroupList(list, groups, current);
      (void)number;
      // The refill cleared every check, so the focused point is shown again to set its
      // memberships.
      if (lighting) lvSeznamOsvetleniChange();
      else lvSeznamVystupuChange();
    }
  } else if (sender == mniGroupDelete) {
    if (current >= 0 && current < static_cast<int>(groups.size())) {
      const std::string question = lighting ? Text(GlobalKey("textMSG_SmazatSkupinuOsvetleniConfirm"), "smazat?")
                                            : Text(GlobalKey("textMSG_SmazatBinarniSkupinuConfirm"), "smazat?");
      if (FQuestions.Confirm(this, question)) {
        TUpdatingGuard guard(State);
        // The kind tells DeleteGroup whose memberships are meant, analog outputs for lighting and
        // digital ones for the binary groups. The guard keeps the editors' handlers quiet
        // meanwhile.
        DeleteGroup(groups, static_cast<std::size_t>(current), State.Hardware, lighting ? ikAO : ikDO);
        FillGroupList(list, groups, -1);
      }
    }
    pgcMainSetupChange();
  } else if (sender == mniGroupEdit) {
    if (current < 0 || current >= static_cast<int>(groups.size())) return;
    std::string name = groups[static_cast<std::size_t>(current)].Name;
    const std::string prompt = lighting ? Text(GlobalKey("textEditSkupinuOsvetleni"), "")
                                        : Text(GlobalKey("textEditBinarniSkupinu"), "");
    int selected = current;
    // RenameGroup returns the row to select after the refill. If the prompt is refused, the
    // current row stays selected.
    if (FQuestions.AskText(this, prompt, name, S(label->text()))) selected = RenameGroup(groups, static_cast<std::size_t>(current), name);
    FillGroupList(list, groups, selected);
  }
  State.Modified = true;
}
