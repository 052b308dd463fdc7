// The IO editor's room-module pages: a Tamik module's voice commands and messages, the IR codes and
// their events, the light levels, and the Ptv modules' thermometers, over
// automation/RoomModuleEdit; the IR test and the voice commands go to the controller through
// online/RoomModuleWrites at the configurator or administrator level, after a Yes.
#include <QHBoxLayout>
#include <QListWidget>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "automation/RoomModuleEdit.h"
#include "lang/Fce_language.h"
#include "platform/TextUtils.h"
#include "link/CommAccess.h"
#include "link/LinkFailure.h"
#include "online/RoomModuleWrites.h"
#include "ui/forms/Frm_Dialogs.h"
#include "ui/iosetup/Frm_iosetup.h"
#include "ui/iosetup/PointPageHelpers.h"

using namespace iosetup_pages;

namespace {
constexpr int kCommandRole = Qt::UserRole;
// The language identifiers offered for a module's voice. Each is shown by its display name and
// stored as the number. ShowTamikModule falls back on 1029, so that one should stay in the list.
constexpr int kLanguages[] = {1033, 1029, 1031, 1049};
// A command refused for want of the link: busy, or the thread ending.
bool WithoutLink(const TFailure& failure) {
  // Failures are compared by key alone, so the wording of the message plays no part.
  return failure.Key == LinkBusy().Key || failure.Key == LinkNotConnected().Key;
}
}  // namespace

// Completes the pages of the room modules and connects their controls. The pages themselves, their
// lists and the event combos exist already and are fetched by index or by name.
void TfrmIOSetup::BuildRoomModuleDetails() {
  QWidget* tree = PageControl1->widget(0);
  // A widget takes one layout, so this page must come without one, unlike the command, IR and
  // light pages, whose existing layouts are extended below.
  auto* tl = new QVBoxLayout(tree);
  NEW_CONTROL(tvTamikUzivatele, tree);
  tvTamikUzivatele->setHeaderHidden(true);
  tl->addWidget(tvTamikUzivatele, 1);
  auto* tb = new QHBoxLayout;
  NEW_CONTROL(btnAddCommand, tree, "Add");
  NEW_CONTROL(btnDeleteCommand, tree, "Delete");
  tb->addWidget(btnAddCommand);
  tb->addWidget(btnDeleteCommand);
  tb->addStretch(1);
  tl->addLayout(tb);
  pmTamikCommands = new QMenu(this);
  pmTamikCommands->setObjectName("pmTamikCommands");
  mniAddTamikCommand = pmTamikCommands->addAction(QStringLiteral("Add voice command"));
  mniAddTamikCommand->setObjectName("mniAddTamikCommand");
  mniAddTamikNestedCommand = pmTamikCommands->addAction(QStringLiteral("Add nested voice command"));
  mniAddTamikNestedCommand->setObjectName("mniAddTamikNestedCommand");
  // btnAddCommand gets no clicked handler of its own: the two actions of the menu carry the choice
  // between a top-level and a nested command.
  btnAddCommand->setMenu(pmTamikCommands);
  NEW_CONTROL(grpTamikComandSetup, tree);
  auto* cs = new QFormLayout(grpTamikComandSetup);
  NEW_CONTROL(edtTamikComandName, grpTamikComandSetup);
  edtTamikComandName->setMaxLength(32);
  cs->addRow(NewControl<QLabel>(grpTamikComandSetup, "lblTamikComandName", "Name"), edtTamikComandName);
  NEW_CONTROL(cbbTamikComandNumber, grpTamikComandSetup);
  cs->addRow(NewControl<QLabel>(grpTamikComandSetup, "lblTamikComandNumber", "Message"), cbbTamikComandNumber);
  tl->addWidget(grpTamikComandSetup);

  QWidget* command = PageControl1->widget(1);
  // The cast is not checked, so the page has to have been made with a QFormLayout.
  auto* cf = static_cast<QFormLayout*>(command->layout());
  NEW_CONTROL(cbbTamikLanguage, command);
  cf->addRow(NewControl<QLabel>(command, "lblTamikLanguage", "Language"), cbbTamikLanguage);
  // Each tuple holds the address of a slider member, so the loop can assign the member itself. The
  // ranges start at 1, and QSlider clamps what it is given: a value of 0 is shown as 1, and a
  // first threshold of 9 is shown as 5.
  for (auto [member, name, label, top] : {std::tuple{&trckbrTresh1, "trckbrTresh1", "lblTresh1", 5},
                                          {&trckbrTresh2, "trckbrTresh2", "lblTresh2", 255}}) {
    *member = NewControl<QSlider>(command, name);
    (*member)->setOrientation(Qt::Horizontal);
    (*member)->setRange(1, top);
    cf->addRow(NewControl<QLabel>(command, label, label), *member);
  }
  NEW_CONTROL(lstVoiceComand, command);
  cf->addRow(lstVoiceComand);
  auto* mb = new QHBoxLayout;
  NEW_CONTROL(btnAddMessage, command, "Add");
  NEW_CONTROL(btnDeleteMessage, command, "Delete");
  NEW_CONTROL(btnTamikEraseAll, command, "Delete all");
  for (QPushButton* b : {btnAddMessage, btnDeleteMessage, btnTamikEraseAll}) mb->addWidget(b);
  mb->addStretch(1);
  cf->addRow(mb);
  NEW_CONTROL(grpVoiceComand, command);
  auto* vf = new QFormLayout(grpVoiceComand);
  NEW_CONTROL(edtTamikCommandName, grpVoiceComand);
  edtTamikCommandName->setMaxLength(32);
  vf->addRow(NewControl<QLabel>(grpVoiceComand, "lblTamikCommandName", "Text"), edtTamikCommandName);
  NEW_CONTROL(btnStartTraining, grpVoiceComand, "Train");
  vf->addRow(btnStartTraining);
  // Hidden until a message becomes current; lstVoiceComandClick shows it.
  grpVoiceComand->hide();
  cf->addRow(grpVoiceComand);
  NEW_CONTROL(btnPlayMessage, command, "Play");
  cf->addRow(btnPlayMessage);

  QWidget* ir = pgcTamikSetup->widget(tsTamikIR);
  QComboBox* irEvent = EventCombo("cbbTamikIRAct");
  NEW_CONTROL(pnlIRSetup_NoLang, ir);
  auto* pf = new QFormLayout(pnlIRSetup_NoLang);
  NEW_CONTROL(edtTamikIRNazev, pnlIRSetup_NoLang);
  edtTamikIRNazev->setMaxLength(16);
  pf->addRow(NewControl<QLabel>(pnlIRSetup_NoLang, "lblTamikIRNazev_Prijem", "Name"), edtTamikIRNazev);
  NEW_CONTROL(edtTamikIRKod, pnlIRSetup_NoLang);
  edtTamikIRKod->setMaxLength(16);
  // Hex in pairs: an odd count is refused when the field is left (the validator keeps it
  // intermediate) and never sent.
  edtTamikIRKod->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("([0-9A-Fa-f]{2})*[0-9A-Fa-f]?")),
                                                              edtTamikIRKod));
  NEW_CONTROL(btnTamikIRKod_Read, pnlIRSetup_NoLang, "Read");
  auto* codeRow = new QHBoxLayout;
  codeRow->addWidget(edtTamikIRKod, 1);
  codeRow->addWidget(btnTamikIRKod_Read);
  pf->addRow(NewControl<QLabel>(pnlIRSetup_NoLang, "lblTamikIRKod", "Code"), codeRow);
  auto* ib = new QHBoxLayout;
  NEW_CONTROL(btnAddNewIRCode, ir, "Add");
  NEW_CONTROL(btnDeleteIRCode, ir, "Delete");
  NEW_CONTROL(btnIRTest, ir, "Send");
  for (QPushButton* b : {btnAddNewIRCode, btnDeleteIRCode, btnIRTest}) ib->addWidget(b);
  ib->addStretch(1);
  auto* il = static_cast<QVBoxLayout*>(ir->layout());
  il->addLayout(ib);
  il->addWidget(pnlIRSetup_NoLang);
  // Off until ShowTamikModule finds a module whose transmitter can be used.
  btnIRTest->setEnabled(false);

  QWidget* osv = pgcTamikSetup->widget(tsTamikOsvetleni);
  auto* of = static_cast<QFormLayout*>(osv->layout());
  for (auto [member, name, label, detect, detectName] :
       {std::tuple{&edtUrovenLO, "edtUrovenLO", "lblUrovenLO", &btnNizkaDetekovat, "btnNizkaDetekovat"},
        {&edtUrovenHI, "edtUrovenHI", "lblUrovenHI", &btnVysokaDetekovat, "btnVysokaDetekovat"}}) {
    *member = NewControl<QSpinBox>(osv, name);
    (*member)->setRange(0, 255);
    *detect = NewControl<QPushButton>(osv, detectName, "Detect");
    auto* levelRow = new QHBoxLayout;
    levelRow->addWidget(*member, 1);
    levelRow->addWidget(*detect);
    // Both passes insert at row 0, so the later one ends up on top: the edtUrovenHI row stands
    // above the edtUrovenLO row, and both above what the form held before.
    of->insertRow(0, NewControl<QLabel>(osv, label, label), levelRow);
  }
  // Toggles: the live values fill the edit beside while one is down.
  for (QPushButton* b : {btnTamikIRKod_Read, btnNizkaDetekovat, btnVysokaDetekovat}) b->setCheckable(true);

  connect(lvSeznamTamik, &QTreeWidget::currentItemChanged, this, [this] { lvSeznamTamikChange(true); });
  connect(lvTamikIRPrijem, &QTreeWidget::currentItemChanged, this, [this] { lvTamikIRPrijemChange(); });
  connect(tvTamikUzivatele, &QTreeWidget::currentItemChanged, this, [this] { tvTamikUzivateleChange(); });
  connect(mniAddTamikCommand, &QAction::triggered, this, [this] { mniAddTamikCommandClick(false); });
  connect(mniAddTamikNestedCommand, &QAction::triggered, this, [this] { mniAddTamikCommandClick(true); });
  connect(btnDeleteCommand, &QPushButton::clicked, this, [this] { btnDeleteCommandClick(); });
  connect(lstVoiceComand, &QListWidget::currentRowChanged, this, [this] { lstVoiceComandClick(); });
  // textEdited fires for typing but not for setText, so lstVoiceComandClick can fill this field
  // without a guard.
  connect(edtTamikCommandName, &QLineEdit::textEdited, this, [this] { edtTamikCommandNameChange(); });
  connect(btnAddMessage, &QPushButton::clicked, this, [this] { btnAddMessageClick(); });
  connect(btnDeleteMessage, &QPushButton::clicked, this, [this] { btnDeleteMessageClick(); });
  connect(btnPlayMessage, &QPushButton::clicked, this, [this] { btnPlayMessageClick(btnPlayMessage); });
  connect(btnStartTraining, &QPushButton::clicked, this, [this] { btnPlayMessageClick(btnStartTraining); });
  connect(btnTamikEraseAll, &QPushButton::clicked, this, [this] { btnPlayMessageClick(btnTamikEraseAll); });
  connect(btnAddNewIRCode, &QPushButton::clicked, this, [this] { btnAddNewIRCodeClick(); });
  connect(btnDeleteIRCode, &QPushButton::clicked, this, [this] { btnDeleteIRCodeClick(); });
  connect(btnIRTest, &QPushButton::clicked, this, [this] { btnIRTestClick(); });
  connect(edtTamikComandName, &QLineEdit::textEdited, this, [this] { OnTamikSetupChange(edtTamikComandName); });
  connect(edtTamikIRNazev, &QLineEdit::textEdited, this, [this] { OnTamikSetupChange(edtTamikIRNazev); });
  connect(edtTamikIRKod, &QLineEdit::textEdited, this, [this] { OnTamikSetupChange(edtTamikIRKod); });
  // activated fires for the user's choice and not for setCurrentIndex, so refilling these combos
  // does not reach the handler.
  for (QComboBox* c : {cbbTamikComandNumber, cbbTamikLanguage, EventCombo("cbbTamikSpeechEvent"), irEvent,
                       EventCombo("cbbTamikUrovenLO"), EventCombo("cbbTamikUrovenHI"), EventCombo("cbbTamikUrovenMI")})
    connect(c, &QComboBox::activated, this, [this, c] { OnTamikSetupChange(c); });
  // valueChanged also fires when code sets the value. For the sliders and the level boxes it is
  // therefore State.Updating that keeps a filling from being stored.
  for (QSlider* s : {trckbrTresh1, trckbrTresh2}) connect(s, &QSlider::valueChanged, this, [this, s] { OnTamikSetupChange(s); });
  for (QSpinBox* s : {edtUrovenLO, edtUrovenHI}) connect(s, &QSpinBox::valueChanged, this, [this, s] { OnTamikSetupChange(s); });
  connect(lvPTVList, &QTreeWidget::currentItemChanged, this, [this] { lvPTVListChange(); });
  for (QComboBox* c : {cbbPTVInternalThermo, cbbPTVExternalThermo})
    connect(c, &QComboBox::activated, this, [this] { OnPTVTeplomeryChange(); });
  // Several modules can be selected at once, and OnPTVTeplomeryChange gives them all the same
  // thermometers.
  lvPTVList->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

// Finds the module behind the current row. The row number is used as the index into
// State.TamikModules, so the list and the vector must keep the same order. Callers have to test
// for null, which is the answer without a current row.
THardware_Module* TfrmIOSetup::SelectedTamik() const {
  const int row = lvSeznamTamik->indexOfTopLevelItem(lvSeznamTamik->currentItem());
  if (row < 0 || row >= static_cast<int>(State.TamikModules.size())) return nullptr;
  const TIOAddress a = TIOAddress::Make(State.TamikModules[static_cast<std::size_t>(row)], 0, 0);
  return HW_FindModule(State.Hardware, &a);
}

// The row number is the index into State.IRCodes. The pointer is borrowed from that vector, so it
// must not be kept once the code has been deleted. Null means that no code is current.
TIRCode* TfrmIOSetup::SelectedIRCode() const {
  const int row = lvTamikIRPrijem->indexOfTopLevelItem(lvTamikIRPrijem->currentItem());
  return row < 0 || row >= static_cast<int>(State.IRCodes.size()) ? nullptr : State.IRCodes[static_cast<std::size_t>(row)].get();
}

// Returns the pointer that FillCommandTree put into the node. It is good just as long as the
// command exists, which is why adding or deleting a command is followed by a rebuild of the tree.
TVoiceCommand* TfrmIOSetup::SelectedCommand() const {
  QTreeWidgetItem* node = tvTamikUzivatele->currentItem();
  return node ? static_cast<TVoiceCommand*>(node->data(0, kCommandRole).value<void*>()) : nullptr;
}

void TfrmIOSetup::EnableRoomCommands() {
  // Commands to the installation are a configurator's or administrator's, as an output switch is.
  const bool allowed = FThread && FLevel != alUser;
  const QString why = FThread && FLevel == alUser
                          ? Q(Text(GlobalKey("textMSG_IOSetupRoomCommandLevel"),
                                   "Commands to a room module need the configurator or administrator level."))
                          : QString();
  for (QPushButton* b : {btnPlayMessage, btnStartTraining}) {
    b->setEnabled(allowed);
    b->setToolTip(why);
  }
  // Without a thread this button stays enabled while the two above are off, because deleting all
  // also changes the configuration, and that part needs no controller. With a thread at the alUser
  // level all three are off and the tooltip says why.
  btnTamikEraseAll->setEnabled(!FThread || allowed);
  btnTamikEraseAll->setToolTip(why);
  // Just the tooltip is set here, since enabling btnIRTest also depends on the module's
  // transmitter, which ShowTamikModule checks.
  btnIRTest->setToolTip(why);
}

// Shows the module that has become current. withItem also asks for the message list and the
// command tree to be rebuilt.
void TfrmIOSetup::lvSeznamTamikChange(bool withItem) {
  // Done before any return, so the button cannot stay enabled from the module shown earlier.
  btnIRTest->setEnabled(false);
  if (State.Updating) return;
  THardware_Module* m = SelectedTamik();
  if (!m) return;
  ShowTamikModule(*m, withItem);
  // The IR editors follow once the guard is down, as their own change would.
  lvTamikIRPrijemChange();
}

// Fills the editors from those parts of the module that exist. The voice part and the light part
// may each be missing: without voice PageControl1 is hidden, and without light the level editors
// are left alone.
void TfrmIOSetup::ShowTamikModule(THardware_Module& module, bool withItem) {
  THardware_Module* m = &module;
  TUpdatingGuard guard(State);
  TDataVOICE* voice = TamikVoice(*m);
  PageControl1->setVisible(voice != nullptr);
  if (voice) {
    cbbTamikLanguage->clear();
    for (int lcid : kLanguages) cbbTamikLanguage->addItem(Q(GetLanguageDisplayName(lcid)), lcid);
    // findData gives -1 for a language not in the combo, and the choice then moves on to the
    // program's language, to 1029 and at last to the first entry. A stored 1036 with the program
    // in 1031 selects index 2. The guard keeps this choice from being stored.
    int i = cbbTamikLanguage->findData(voice->Language);
    if (i < 0 && Language()) i = cbbTamikLanguage->findData(Language()->LanguageId());
    if (i < 0) i = cbbTamikLanguage->findData(1029);
    cbbTamikLanguage->setCurrentIndex(std::max(i, 0));
    trckbrTresh1->setValue(voice->Threshold);
    // The slider does not show the stored value as it is: SliderFromQuality converts it here, and
    // QualityFromSlider converts it back in OnTamikSetupChange.
    trckbrTresh2->setValue(SliderFromQuality(voice->QualityInv));
  }
  if (TDataLight* light = TamikLight(*m)) {
    edtUrovenLO->setValue(light->LowLevel);
    edtUrovenHI->setValue(light->HighLevel);
    ShowEvent("cbbTamikUrovenLO", light->LowEvent);
    ShowEvent("cbbTamikUrovenHI", light->HighEvent);
    ShowEvent("cbbTamikUrovenMI", light->MiddleEvent);
  }
  // The group pointer may be empty, so it is tested first. The button then needs a group in use
  // with an address other than -1, a thread and a sufficient level.
  const TZarizeni* transmitter = m->Groups[kTamikIROutGroup].get();
  btnIRTest->setEnabled(transmitter && transmitter->Used && transmitter->Address != -1 && FThread && FLevel != alUser);
  EnableRoomCommands();
  // Rebuilding the list and the tree loses the current message and command, so it is done on
  // request and not with each refresh of the editors.
  if (voice && withItem) {
    lstVoiceComand->clear();
    for (const TVoiceMessage& msg : voice->Messages) {
      auto* item = new QListWidgetItem(Q(msg.Text), lstVoiceComand);
      item->setData(Qt::UserRole, msg.Number);
      QFont f = item->font();
      // A number with the kNoNumber bit set is shown in italics. ShowVoiceMessages applies the
      // same rule when numbers change later.
      f.setItalic(msg.Number & TVoiceCommand::kNoNumber);
      item->setFont(f);
    }
    // The order matters: the numbers are read from lstVoiceComand, which has just been filled, and
    // filling the tree selects the first command's number in this combo, so the entries must be
    // there by then.
    FillCommandNumbers();
    FillCommandTree(*voice);
  }
}

// Rebuilds the choice of messages for a command from the message list. The first entry stands for
// no message and has the code 0xFFFF; after it comes one entry for each message with that
// message's number.
void TfrmIOSetup::FillCommandNumbers() {
  const QSignalBlocker block(cbbTamikComandNumber);
  cbbTamikComandNumber->clear();
  cbbTamikComandNumber->addItem(Q(Text("lblNotAssigned", "Voice command not set")), 0xFFFF);
  for (int i = 0; i < lstVoiceComand->count(); ++i)
    cbbTamikComandNumber->addItem(lstVoiceComand->item(i)->text(), lstVoiceComand->item(i)->data(Qt::UserRole));
}

void TfrmIOSetup::FillCommandTree(TDataVOICE& voice) {
  // Clearing and filling the tree would emit currentItemChanged on the way, while old nodes may
  // still point to a command that btnDeleteCommandClick has already removed. The signals are
  // blocked, and the handler is called once at the end.
  const QSignalBlocker block(tvTamikUzivatele);
  tvTamikUzivatele->clear();
  auto node = [](QTreeWidgetItem* item, TVoiceCommand* c) {
    item->setText(0, Q(c->Caption));
    // The node borrows the command from the voice data and does not own it. It is stored as void*
    // and has to be cast back to exactly TVoiceCommand*, as SelectedCommand does.
    item->setData(0, kCommandRole, QVariant::fromValue<void*>(c));
    QFont f = item->font(0);
    f.setItalic(c->Number & TVoiceCommand::kNoNumber);
    item->setFont(0, f);
  };
  // The tree has two levels: a top node for each command, with its nested commands as children.
  for (const TVoiceTreeNode& n : VoiceCommandTree(voice)) {
    auto* top = new QTreeWidgetItem(tvTamikUzivatele);
    node(top, n.Command);
    for (TVoiceCommand* c : n.Children) node(new QTreeWidgetItem(top), c);
  }
  tvTamikUzivatele->expandAll();
  // The earlier choice is not restored; after a rebuild the first top-level command is current.
  if (tvTamikUzivatele->topLevelItemCount() > 0) tvTamikUzivatele->setCurrentItem(tvTamikUzivatele->topLevelItem(0));
  tvTamikUzivateleChange();
}

// Shows the current command in its editors, or hides them when the tree has no current node.
void TfrmIOSetup::tvTamikUzivateleChange() {
  QTreeWidgetItem* node = tvTamikUzivatele->currentItem();
  grpTamikComandSetup->setVisible(node != nullptr);
  // A command that still has nested ones cannot be deleted with the button; its children have to
  // go first.
  btnDeleteCommand->setEnabled(node && node->childCount() == 0);
  TVoiceCommand* c = SelectedCommand();
  if (!c) return;
  // The flag is saved and put back instead of being cleared, because FillCommandTree calls this
  // while ShowTamikModule's guard may be up. Clearing it would let the rest of that filling be
  // stored as edits.
  const bool updating = State.Updating;
  State.Updating = true;
  edtTamikComandName->setText(Q(c->Caption));
  ShowEvent("cbbTamikSpeechEvent", c->Event);
  SelectCode(cbbTamikComandNumber, c->Number);
  State.Updating = updating;
}

// Stores an edit from the light, IR or voice page in the selected module. The sender picks the
// field. The light and voice parts also require their own tab to be open, while the IR part goes
// by the sender and the current code.
void TfrmIOSetup::OnTamikSetupChange(QObject* sender) {
  // Nothing is stored while the editors are being filled, and every edit asks to be saved.
  if (State.Updating) return;
  THardware_Module* m = SelectedTamik();
  if (!m) return;
  State.Modified = true;
  TUpdatingGuard guard(State);
  const int sub = pgcTamikSetup->currentIndex();
  if (sub == tsTamikOsvetleni)
    if (TDataLight* light = TamikLight(*m)) {
      if (sender == edtUrovenLO) LightEdit(*light, TLightField::LowLevel, edtUrovenLO->value(), {});
      if (sender == edtUrovenHI) LightEdit(*light, TLightField::HighLevel, edtUrovenHI->value(), {});
      if (sender == EventCombo("cbbTamikUrovenLO")) LightEdit(*light, TLightField::LowEvent, 0, ComboGUID("cbbTamikUrovenLO"));
      if (sender == EventCombo("cbbTamikUrovenHI")) LightEdit(*light, TLightField::HighEvent, 0, ComboGUID("cbbTamikUrovenHI"));
      if (sender == EventCombo("cbbTamikUrovenMI")) LightEdit(*light, TLightField::MiddleEvent, 0, ComboGUID("cbbTamikUrovenMI"));
    }
  if (TIRCode* code = SelectedIRCode()) {
    QTreeWidgetItem* row = lvTamikIRPrijem->currentItem();
    if (sender == edtTamikIRNazev) code->Caption = Trim(S(edtTamikIRNazev->text()));
    // The text is stored when IRCodeTextValid accepts it. While the user is between two digits of
    // a pair, the code keeps the last accepted text.
    if (sender == edtTamikIRKod && IRCodeTextValid(S(edtTamikIRKod->text()))) code->Code = Trim(S(edtTamikIRKod->text()));
    row->setText(0, Q(code->Code));
    row->setText(1, Q(code->Caption));
    // Code and caption belong to the shared State.IRCodes, but the event is kept in the selected
    // module's own table, so the same IR code can have a different event in another module.
    if (sender == EventCombo("cbbTamikIRAct"))
      if (TDataIRin* table = TamikIRTable(*m)) AssignIRCodeEvent(*table, *code, ComboGUID("cbbTamikIRAct"));
  }
  TDataVOICE* voice = TamikVoice(*m);
  TVoiceCommand* c = SelectedCommand();
  if (pgcTamikSetup->currentIndex() != tsTamikHlas || !voice) return;
  if (sender == cbbTamikLanguage && cbbTamikLanguage->currentIndex() >= 0) voice->Language = cbbTamikLanguage->currentData().toInt();
  if (sender == trckbrTresh1) voice->Threshold = static_cast<uint8_t>(trckbrTresh1->value());
  if (sender == trckbrTresh2) voice->QualityInv = QualityFromSlider(trckbrTresh2->value());
  // Language, threshold and quality belong to the module and were stored above without a command.
  // What follows needs a current one.
  if (!c) return;
  // The entry for no message carries 0xFFFF, and that value is stored in the command like any
  // other number.
  if (sender == cbbTamikComandNumber && cbbTamikComandNumber->currentIndex() >= 0)
    c->Number = static_cast<uint16_t>(cbbTamikComandNumber->currentData().toUInt());
  if (sender == edtTamikComandName) {
    c->Caption = S(edtTamikComandName->text());
    tvTamikUzivatele->currentItem()->setText(0, Q(c->Caption));
  }
  if (sender == EventCombo("cbbTamikSpeechEvent")) c->Event = ComboGUID("cbbTamikSpeechEvent");
}

// Shows the current IR code and its event in the selected module. The panel is hidden first and
// comes back once there is both a module and a code.
void TfrmIOSetup::lvTamikIRPrijemChange() {
  if (State.Updating) return;
  pnlIRSetup_NoLang->hide();
  THardware_Module* m = SelectedTamik();
  TIRCode* code = SelectedIRCode();
  if (!m || !code) return;
  TUpdatingGuard guard(State);
  pnlIRSetup_NoLang->show();
  edtTamikIRNazev->setText(Q(code->Caption));
  edtTamikIRKod->setText(Q(code->Code));
  const TDataIRin* table = TamikIRTable(*m);
  // A module without an IR table has no event to show, so the combo is given an empty GUID.
  ShowEvent("cbbTamikIRAct", table ? IRCodeEvent(*table, *code) : std::string());
}

// Adds an IR code from the texts now in the two fields. An invalid code, or a refusal by
// AddIRCode, leaves both the list and the configuration unchanged.
void TfrmIOSetup::btnAddNewIRCodeClick() {
  const std::string code = S(edtTamikIRKod->text());
  if (!IRCodeTextValid(code)) return;
  const std::string label = S(findChild<QLabel*>(QStringLiteral("lblTamikIRNazev_Prijem"))->text());
  TIRCode* c = AddIRCode(State.IRCodes, S(edtTamikIRNazev->text()), code, label);
  if (!c) return;
  State.Modified = true;
  // The row has to stand at the index its code has in State.IRCodes, as SelectedIRCode pairs the
  // two by number.
  auto* item = new QTreeWidgetItem(lvTamikIRPrijem, QStringList{Q(c->Code), Q(c->Caption)});
  // Making the row current runs lvTamikIRPrijemChange, which opens the editors on the new code.
  lvTamikIRPrijem->setCurrentItem(item);
}

void TfrmIOSetup::btnDeleteIRCodeClick() {
  THardware_Module* m = SelectedTamik();
  const int row = lvTamikIRPrijem->indexOfTopLevelItem(lvTamikIRPrijem->currentItem());
  if (!m || row < 0) return;
  // The data goes first, and the row is removed after DeleteIRCode has agreed. The selected
  // module's table is passed along because events are assigned to codes there.
  if (!DeleteIRCode(State.IRCodes, static_cast<std::size_t>(row), TamikIRTable(*m))) return;
  State.Modified = true;
  // takeTopLevelItem gives up ownership of the item, so it has to be deleted here.
  delete lvTamikIRPrijem->takeTopLevelItem(row);
}

bool TfrmIOSetup::AskRoomCommand(const std::string& question) {
  return FQuestions.Confirm(this, question);
}

void TfrmIOSetup::ShowRoomWriteFailed() {
  FQuestions.Tell(this, Text(GlobalKey("textMSG_IOSetupRoomCommandFailed"), "The command could not be sent to the room module."),
                  true);
}

// Sends the code that stands in the edit field, which may differ from the one stored. The thread,
// the level and the transmitter are tested again here, apart from the button's state.
void TfrmIOSetup::btnIRTestClick() {
  THardware_Module* m = SelectedTamik();
  if (!FThread || !m || FLevel == alUser) return;
  const TIOAddress a = TIOAddress::Make(m->ModuleID, kTamikIROutGroup, 0);
  const TZarizeni* transmitter = HW_FindGroup(State.Hardware, &a, true);
  if (!transmitter || transmitter->Kind != ikIROUT || transmitter->Address == -1) return;
  if (!AskRoomCommand(Text(GlobalKey("textMSG_IOSetupIRTestConfirm"), "Send this IR code from the room module?") + "\n" +
                      S(edtTamikIRKod->text())))
    return;
  // Off during the sending, so a second click cannot start another one; it comes back whatever the
  // result.
  btnIRTest->setEnabled(false);
  const TStatus sent = SendIRTestCode(*FThread, transmitter, S(edtTamikIRKod->text()));
  btnIRTest->setEnabled(true);
  // Without the link the click does nothing.
  if (!sent && !WithoutLink(sent.Failure())) ShowRoomWriteFailed();
}

// Serves the Play, Train and Delete all buttons, told apart by the sender. Play takes its code
// from cbbVoice, while the other two work with the module's voice messages.
void TfrmIOSetup::btnPlayMessageClick(QPushButton* sender) {
  THardware_Module* m = SelectedTamik();
  if (!m) return;
  TDataVOICE* voice = TamikVoice(*m);
  const int message = lstVoiceComand->currentRow();
  // Train and Delete all need the voice data and a current message. After this test voice can be
  // used in their branches, whereas in the Play branch it may be null.
  if (sender != btnPlayMessage && (!voice || message < 0 || message >= static_cast<int>(voice->Messages.size()))) return;
  const TIOAddress a = TIOAddress::Make(m->ModuleID, kTamikVoiceGroup, 0);
  const TZarizeni* group = HW_FindGroup(State.Hardware, &a, true);
  if (!group) return;
  const TIOZarizeni& point = group->Points[0];
  uint8_t code = 0;
  TVoiceCommandKind kind = TVoiceCommandKind::Play;
  if (sender == btnPlayMessage) {
    // Entries with a code of 0 or less are not sent.
    if (cbbVoice->currentIndex() < 0 || cbbVoice->currentData().toInt() <= 0) return;
    code = static_cast<uint8_t>(cbbVoice->currentData().toInt());
  } else if (sender == btnStartTraining) {
    kind = TVoiceCommandKind::Train;
    // Just the low byte is sent, so marks in the higher bits fall away: 0x8003 goes out as 3.
    code = static_cast<uint8_t>(voice->Messages[static_cast<std::size_t>(message)].Number & 0xFF);
  } else {
    kind = TVoiceCommandKind::DeleteAll;
    if (!AskRoomCommand(Text(GlobalKey("textINFO_ClearAllSavedMessage"), "Clear all saved user command?"))) return;
    // The configuration is changed before the thread is tested, so Delete all has its effect there
    // without a controller. The command to the module follows further down when there is a
    // connection.
    MarkAllUntrained(*voice);
    State.Modified = true;
    ShowVoiceMessages(*voice);
  }
  if (!FThread || FLevel == alUser || !ServedByVoiceBlock(point)) return;
  // Delete all has had its question above, so here it is Play and Train that ask.
  if (kind != TVoiceCommandKind::DeleteAll &&
      !AskRoomCommand(Text(GlobalKey("textMSG_IOSetupVoiceConfirm"), "Send this command to the room module?")))
    return;
  // The training's question is answered while the access is held, so polling waits for it.
  TCommAccess access(*FThread);
  // No access counts as a missing link: the method ends without a message. Otherwise the access
  // object lives to the end of the method and so also covers the closing of the training.
  if (!access.Granted()) return;
  TStatus sent = SendVoiceCommand(*FThread, point, kind, code);
  // After a successful start the user's answer decides how the message is marked. The closing
  // command follows on Yes and on No, and its status replaces the first one, so a failure in
  // either step is reported below.
  if (sent && kind == TVoiceCommandKind::Train) {
    const bool trained = AskRoomCommand(Text(GlobalKey("textINFO_VoiceTrainingOK"),
                                             "Please, follow the instructions given by the unit. After completion "
                                             "confirm successful recording of the new voice command."));
    TrainingResult(*voice, static_cast<std::size_t>(message), trained);
    State.Modified = true;
    ShowVoiceMessages(*voice);
    sent = SendTrainingClose(*FThread, point);
  }
  if (!sent && !WithoutLink(sent.Failure())) ShowRoomWriteFailed();
}

// Updates numbers and italics in the existing items instead of rebuilding the list, so the current
// message stays current.
void TfrmIOSetup::ShowVoiceMessages(const TDataVOICE& voice) {
  for (int i = 0; i < lstVoiceComand->count() && i < static_cast<int>(voice.Messages.size()); ++i) {
    QListWidgetItem* item = lstVoiceComand->item(i);
    const int32_t number = voice.Messages[static_cast<std::size_t>(i)].Number;
    item->setData(Qt::UserRole, number);
    QFont f = item->font();
    f.setItalic(number & TVoiceCommand::kNoNumber);
    item->setFont(f);
  }
  // The parameter is const, but the tree nodes need pointers they can edit through, so the voice
  // data is fetched again from the selected module.
  if (THardware_Module* m = SelectedTamik())
    if (TDataVOICE* v = TamikVoice(*m)) {
      // Saved and put back as in tvTamikUzivateleChange, so that a flag already set by a caller
      // survives.
      const bool updating = State.Updating;
      State.Updating = true;
      FillCommandNumbers();
      FillCommandTree(*v);
      State.Updating = updating;
    }
}

// Adds a command at the top level or, with nested set, as a nested one. The selected command is
// passed in both cases, and a refusal by AddVoiceCommand changes nothing.
void TfrmIOSetup::mniAddTamikCommandClick(bool nested) {
  THardware_Module* m = SelectedTamik();
  TDataVOICE* voice = m ? TamikVoice(*m) : nullptr;
  if (!voice) return;
  if (!AddVoiceCommand(*voice, SelectedCommand(), nested ? TAddCommand::Nested : TAddCommand::TopLevel)) return;
  State.Modified = true;
  // The tree is rebuilt, not extended, so that each node takes its pointer afresh from the changed
  // voice data.
  FillCommandTree(*voice);
}

void TfrmIOSetup::btnDeleteCommandClick() {
  THardware_Module* m = SelectedTamik();
  TDataVOICE* voice = m ? TamikVoice(*m) : nullptr;
  // A refused deletion leaves the commands as they were, so the nodes' pointers still hold and the
  // tree can stay.
  if (!voice || !DeleteVoiceCommand(*voice, SelectedCommand())) return;
  State.Modified = true;
  FillCommandTree(*voice);
}

void TfrmIOSetup::lstVoiceComandClick() {
  QListWidgetItem* item = lstVoiceComand->currentItem();
  grpVoiceComand->setVisible(item != nullptr);
  if (item) edtTamikCommandName->setText(item->text());
}

// Keeps the message text in the data and in the list the same while the user types. The list row
// is the index into voice->Messages.
void TfrmIOSetup::edtTamikCommandNameChange() {
  THardware_Module* m = SelectedTamik();
  TDataVOICE* voice = m ? TamikVoice(*m) : nullptr;
  const int i = lstVoiceComand->currentRow();
  if (!voice || i < 0 || i >= static_cast<int>(voice->Messages.size())) return;
  voice->Messages[static_cast<std::size_t>(i)].Text = S(edtTamikCommandName->text());
  lstVoiceComand->item(i)->setText(edtTamikCommandName->text());
  State.Modified = true;
}

void TfrmIOSetup::btnAddMessageClick() {
  THardware_Module* m = SelectedTamik();
  TDataVOICE* voice = m ? TamikVoice(*m) : nullptr;
  if (!voice) return;
  // The result is an optional index into Messages; without one nothing was added, and the list
  // stays as it is.
  const auto added = AddVoiceMessage(*voice, Text("txtNewMessage", "new message"));
  if (!added) return;
  State.Modified = true;
  auto* item = new QListWidgetItem(Q(voice->Messages[*added].Text), lstVoiceComand);
  item->setData(Qt::UserRole, voice->Messages[*added].Number);
  QFont f = item->font();
  // A new message is shown in italics without a look at its number.
  f.setItalic(true);
  item->setFont(f);
  // The choice of messages is a copy of the list, so it has to be refilled before a command can
  // use the new one.
  FillCommandNumbers();
}

void TfrmIOSetup::btnDeleteMessageClick() {
  THardware_Module* m = SelectedTamik();
  TDataVOICE* voice = m ? TamikVoice(*m) : nullptr;
  const int i = lstVoiceComand->currentRow();
  // The message is removed from the data first, and the list follows if that succeeded, so rows
  // and indexes stay in step.
  if (!voice || i < 0 || !DeleteVoiceMessage(*voice, static_cast<std::size_t>(i))) return;
  State.Modified = true;
  // takeItem hands the item over to the caller, who has to delete it.
  delete lstVoiceComand->takeItem(i);
  FillCommandNumbers();
}

// Shows the thermometers of the current module. A module that is not found, or whose data is not
// THWDataPTV, leaves the combos as they are.
void TfrmIOSetup::lvPTVListChange() {
  if (State.Updating) return;
  const int row = lvPTVList->indexOfTopLevelItem(lvPTVList->currentItem());
  if (row < 0 || row >= static_cast<int>(State.RoomControlModules.size())) return;
  const TIOAddress a = TIOAddress::Make(State.RoomControlModules[static_cast<std::size_t>(row)], 0, 0);
  const THardware_Module* m = HW_FindModule(State.Hardware, &a);
  const THWDataPTV* ptv = m ? m->HWData.As<THWDataPTV>() : nullptr;
  if (!ptv) return;
  TUpdatingGuard guard(State);
  // The combos identify a thermometer by its full address, which OnPTVTeplomeryChange turns back
  // into a TIOAddress.
  SelectCode(cbbPTVInternalThermo, static_cast<int32_t>(ptv->InternalThermo.FullAddress));
  SelectCode(cbbPTVExternalThermo, static_cast<int32_t>(ptv->ExternalThermo.FullAddress));
}

void TfrmIOSetup::OnPTVTeplomeryChange() {
  if (State.Updating) return;
  State.Modified = true;
  // Both addresses are read and written together, even when the user changed one combo. With
  // several modules selected, each of them therefore gets both thermometers as shown.
  const TIOAddress internal(cbbPTVInternalThermo->currentData().toUInt());
  const TIOAddress external(cbbPTVExternalThermo->currentData().toUInt());
  for (int r = 0; r < lvPTVList->topLevelItemCount() && r < static_cast<int>(State.RoomControlModules.size()); ++r) {
    QTreeWidgetItem* item = lvPTVList->topLevelItem(r);
    // The current row counts even when it is not part of the selection, since it is the one the
    // combos show.
    if (!item->isSelected() && item != lvPTVList->currentItem()) continue;
    const TIOAddress a = TIOAddress::Make(State.RoomControlModules[static_cast<std::size_t>(r)], 0, 0);
    if (THardware_Module* m = HW_FindModule(State.Hardware, &a)) SetRoomControlThermometers(*m, internal, external);
  }
}
