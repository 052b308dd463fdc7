/*
 * Lets the user set up one event action in a modal dialog whose values live in Presenter, not in
 * the widgets. Edits are written to Presenter as they happen; a change that can alter other fields
 * is followed by Sync, which copies the whole of Presenter back into the widgets. FSyncing marks
 * that copy, so that most signals it sets off are not taken for edits. Setup has to run before the
 * dialog is shown, and SetPromptMode before Setup where it is wanted. On OK, CloseQuery takes the
 * result over into the form's own fields.
 */
#include "ui/automation/Frm_eventactionsetup.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "lang/Fce_language.h"
#include "platform/IniFile.h"
#include "ui/common/Frm_selectio.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The part after the semicolon makes 0 the blank character, so an untouched field shows
// 00:00:00.000.
constexpr const char* kTimeMask = "99:99:99.999;0";

// Label and editor share one panel in equal halves, so hiding the panel hides the whole row.
QWidget* Row(QWidget* panel, QLabel* label, QWidget* edit) {
  auto* l = new QHBoxLayout(panel);
  l->setContentsMargins(0, 0, 0, 0);
  label->setBuddy(edit);
  l->addWidget(label, 1);
  l->addWidget(edit, 1);
  return panel;
}

QLineEdit* TimeEdit(QLineEdit* edit) {
  edit->setInputMask(QString::fromLatin1(kTimeMask));
  return edit;
}

// Refills a combo only when its entries changed, so that a choice in it does not rebuild it.
void Fill(QComboBox* combo, const std::vector<TEventActionEntry>& entries, int index) {
  // Only the count and the texts are compared. A rebuild makes the combo report index changes,
  // from clear() and from the first addItem, so this has to be called while FSyncing is set.
  bool same = combo->count() == static_cast<int>(entries.size());
  for (int i = 0; same && i < combo->count(); ++i) same = combo->itemText(i) == Q(entries[static_cast<std::size_t>(i)].Text);
  if (!same) {
    combo->clear();
    for (const TEventActionEntry& e : entries) {
      combo->addItem(Q(e.Text));
      if (e.Header) {
        QFont bold = combo->font();
        bold.setBold(true);
        combo->setItemData(combo->count() - 1, bold, Qt::FontRole);
      }
    }
  }
  // Set in either case, because the choice can change while the entries stay the same; -1 leaves
  // nothing chosen.
  combo->setCurrentIndex(index);
}
}  // namespace

// BuildTarget has to come before BuildCondition, which copies the width limit of a button made
// there. The language may be null at this point; Setup then puts the default one into the
// presenter.
TfrmEventActionSetup::TfrmEventActionSetup(QWidget* owner, const TWindowContext& context)
    : TDialogForm(owner, "frmEventActionSetup", context.Language) {
  setWindowTitle(QStringLiteral("Action setup"));
  setWindowFlag(Qt::Tool);
  SetDesignedSize(340, 500);
  Presenter.Texts = context.Language;
  auto* layout = new QVBoxLayout(this);
  BuildTarget();
  layout->addWidget(grpVyberIO);
  BuildParameters();
  layout->addWidget(grpParametrs);
  BuildCondition();
  layout->addWidget(chkUseCondition);
  layout->addWidget(pnlIF_NoLang);
  // Takes up the height that hidden parameter panels leave free, so the shown ones stay together
  // at the top.
  layout->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  NEW_CONTROL(btnOK_GlobalLang, this, QStringLiteral("OK"));
  NEW_CONTROL(btnCancel_GlobalLang, this, QStringLiteral("Cancel"));
  for (QPushButton* b : {btnOK_GlobalLang, btnCancel_GlobalLang}) {
    b->setMinimumWidth(100);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  SetDefaultButton(btnOK_GlobalLang);
  BindModalResult(btnOK_GlobalLang, mrOk);
  BindModalResult(btnCancel_GlobalLang, mrCancel);
  SetOnCloseQuery([this](TModalResult& result) { return CloseQuery(result); });
}

void TfrmEventActionSetup::BuildTarget() {
  NEW_CONTROL(grpVyberIO, this, QStringLiteral("Output and command"));
  auto* g = new QGridLayout(grpVyberIO);
  NEW_CONTROL(rbHardwareControl, grpVyberIO, QStringLiteral("Hardware control"));
  NEW_CONTROL(rbUserAction, grpVyberIO, QStringLiteral("User action"));
  rbHardwareControl->setChecked(true);
  auto* modes = new QHBoxLayout;
  modes->addWidget(rbHardwareControl);
  modes->addWidget(rbUserAction);
  modes->addStretch();
  g->addLayout(modes, 0, 0, 1, 2);
  NEW_CONTROL(edtJednotkaVytapeni, grpVyberIO);
  edtJednotkaVytapeni->setReadOnly(true);
  NEW_CONTROL(btnJednotkaVytapeni, grpVyberIO, QStringLiteral("*"));
  // Six star widths in the font in use, so the limit grows with the font.
  btnJednotkaVytapeni->setMaximumWidth(btnJednotkaVytapeni->fontMetrics().horizontalAdvance(QStringLiteral("*")) * 6);
  g->addWidget(edtJednotkaVytapeni, 1, 0);
  g->addWidget(btnJednotkaVytapeni, 1, 1);
  NEW_CONTROL(cbbSystem, grpVyberIO);
  cbbSystem->setMaxVisibleItems(32);
  cbbSystem->hide();
  g->addWidget(cbbSystem, 2, 0, 1, 2);
  NEW_CONTROL(lblHWInfo_NoLang, grpVyberIO);
  lblHWInfo_NoLang->setWordWrap(true);
  g->addWidget(lblHWInfo_NoLang, 3, 0, 1, 2);
  NEW_CONTROL(cbbVyberIO_Akce, grpVyberIO);
  cbbVyberIO_Akce->setMaxVisibleItems(32);
  g->addWidget(cbbVyberIO_Akce, 4, 0, 1, 2);
  g->setColumnStretch(0, 1);

  // One connection serves both radio buttons: they exclude each other within the group, so
  // choosing "User action" toggles this one off and arrives here as false. Sync follows because
  // the mode decides which target fields are visible.
  connect(rbHardwareControl, &QRadioButton::toggled, this, [this](bool on) {
    if (FSyncing) return;
    Presenter.SetHardwareMode(on);
    Sync();
    cbbVyberIO_Akce->setFocus();
  });
  connect(cbbSystem, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (FSyncing) return;
    Presenter.SelectSystem(index);
    Sync();
  });
  connect(cbbVyberIO_Akce, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (FSyncing) return;
    Presenter.SelectAction(index);
    Sync();
  });
  connect(btnJednotkaVytapeni, &QPushButton::clicked, this, [this] { btnJednotkaVytapeniClick(false); });
}

void TfrmEventActionSetup::BuildParameters() {
  NEW_CONTROL(grpParametrs, this, QStringLiteral("Parameters"));
  auto* g = new QVBoxLayout(grpParametrs);
  NEW_CONTROL(pnlDMR, grpParametrs);
  NEW_CONTROL(lblUOut, pnlDMR, QStringLiteral("Level [%]"));
  NEW_CONTROL(edtUOut, pnlDMR, QStringLiteral("50"));
  g->addWidget(Row(pnlDMR, lblUOut, edtUOut));
  NEW_CONTROL(pnlTime, grpParametrs);
  NEW_CONTROL(lblTIME, pnlTime, QStringLiteral("Pulse width"));
  NEW_CONTROL(medtTIME, pnlTime);
  g->addWidget(Row(pnlTime, lblTIME, TimeEdit(medtTIME)));
  NEW_CONTROL(pnlCNTRTIM_NoLang, grpParametrs);
  {
    auto* l = new QHBoxLayout(pnlCNTRTIM_NoLang);
    l->setContentsMargins(0, 0, 0, 0);
    NEW_CONTROL(lblValue, pnlCNTRTIM_NoLang, QStringLiteral("Value"));
    NEW_CONTROL(edtCNTRValue_NoLang, pnlCNTRTIM_NoLang);
    // The range is that of an unsigned 16-bit value.
    edtCNTRValue_NoLang->setRange(0, 65535);
    NEW_CONTROL(medtTIMValue_NoLang, pnlCNTRTIM_NoLang);
    TimeEdit(medtTIMValue_NoLang);
    l->addWidget(lblValue, 1);
    l->addWidget(edtCNTRValue_NoLang, 1);
    // This editor and the spin box share the place beside the label; Sync shows one of them
    // according to TimerValueShown.
    l->addWidget(medtTIMValue_NoLang, 1);
  }
  g->addWidget(pnlCNTRTIM_NoLang);
  NEW_CONTROL(pnlSMS_OUT, grpParametrs);
  NEW_CONTROL(lblTelNumber, pnlSMS_OUT, QStringLiteral("Phone number"));
  NEW_CONTROL(cbbTelNumber, pnlSMS_OUT);
  cbbTelNumber->setMaxVisibleItems(32);
  g->addWidget(Row(pnlSMS_OUT, lblTelNumber, cbbTelNumber));
  NEW_CONTROL(pnlSendIRCode_Setup_NoLang, grpParametrs);
  NEW_CONTROL(lblTamik, pnlSendIRCode_Setup_NoLang, QStringLiteral("IR code"));
  NEW_CONTROL(cbbTamik, pnlSendIRCode_Setup_NoLang);
  cbbTamik->setMaxVisibleItems(32);
  g->addWidget(Row(pnlSendIRCode_Setup_NoLang, lblTamik, cbbTamik));
  NEW_CONTROL(pnlVoice_Setup_NoLang, grpParametrs);
  NEW_CONTROL(lblVoice, pnlVoice_Setup_NoLang, QStringLiteral("Voice message"));
  NEW_CONTROL(cbbVoice, pnlVoice_Setup_NoLang);
  cbbVoice->setMaxVisibleItems(32);
  g->addWidget(Row(pnlVoice_Setup_NoLang, lblVoice, cbbVoice));
  NEW_CONTROL(pnlDelayTime_NoLang, grpParametrs);
  NEW_CONTROL(lblDelayTime, pnlDelayTime_NoLang, QStringLiteral("Delay"));
  NEW_CONTROL(medtDelayTime, pnlDelayTime_NoLang);
  g->addWidget(Row(pnlDelayTime_NoLang, lblDelayTime, TimeEdit(medtDelayTime)));
  // Hidden until Sync shows those the chosen action needs.
  for (QWidget* p : {pnlDMR, pnlTime, pnlCNTRTIM_NoLang, pnlSMS_OUT, pnlSendIRCode_Setup_NoLang,
                     pnlVoice_Setup_NoLang, pnlDelayTime_NoLang})
    p->hide();

  // Ties a line edit to one string field of the presenter through a member pointer. The inner
  // lambdas capture the edit and the pointer by value, as they outlive this local helper.
  auto text = [this](QLineEdit* edit, std::string TEventActionSetup::*field) {
    connect(edit, &QLineEdit::textChanged, this, [this, edit, field] {
      // displayText and not text(), which drops blank characters, and the blank here is 0:
      // 00:01:20.000 would come back as :1:2. and lose its digits.
      if (!FSyncing) Presenter.*field = edit->displayText().toStdString();
    });
    // a time past its limits (75 minutes) shows what is stored once it is left
    if (!edit->inputMask().isEmpty())
      connect(edit, &QLineEdit::editingFinished, this, [edit] {
        // The setText sets off textChanged, so the presenter gets the corrected time too and not
        // only the screen.
        const QString stored = QString::fromStdString(EventTimeStored(edit->displayText().toStdString()));
        if (edit->displayText() != stored) edit->setText(stored);
      });
  };
  text(edtUOut, &TEventActionSetup::LevelText);
  text(medtTIME, &TEventActionSetup::PulseText);
  text(medtTIMValue_NoLang, &TEventActionSetup::TimerValueText);
  text(medtDelayTime, &TEventActionSetup::DelayText);
  connect(edtCNTRValue_NoLang, &QSpinBox::valueChanged, this, [this](int v) {
    if (!FSyncing) Presenter.CounterValue = v;
  });
  // The same for a combo and an index field; -1 is stored when nothing is chosen.
  auto index = [this](QComboBox* combo, int TEventActionSetup::*field) {
    connect(combo, &QComboBox::currentIndexChanged, this, [this, field](int i) {
      if (!FSyncing) Presenter.*field = i;
    });
  };
  index(cbbTelNumber, &TEventActionSetup::TelNumberIndex);
  index(cbbTamik, &TEventActionSetup::IRCodeIndex);
  index(cbbVoice, &TEventActionSetup::VoiceIndex);
}

void TfrmEventActionSetup::BuildCondition() {
  NEW_CONTROL(chkUseCondition, this, QStringLiteral("Use condition"));
  NEW_CONTROL(pnlIF_NoLang, this);
  auto* g = new QGridLayout(pnlIF_NoLang);
  g->setContentsMargins(0, 0, 0, 0);
  NEW_CONTROL(edtHWCondition, pnlIF_NoLang);
  edtHWCondition->setReadOnly(true);
  NEW_CONTROL(btnHWCondition, pnlIF_NoLang, QStringLiteral("*"));
  btnHWCondition->setMaximumWidth(btnJednotkaVytapeni->maximumWidth());
  g->addWidget(edtHWCondition, 0, 0, 1, 2);
  g->addWidget(btnHWCondition, 0, 2);
  NEW_CONTROL(lblInfo_NoLang, pnlIF_NoLang);
  lblInfo_NoLang->setWordWrap(true);
  g->addWidget(lblInfo_NoLang, 1, 0, 1, 3);
  NEW_CONTROL(lblConditionFunction, pnlIF_NoLang, QStringLiteral("Operator"));
  NEW_CONTROL(cbbConditionFunction, pnlIF_NoLang);
  lblConditionFunction->setBuddy(cbbConditionFunction);
  g->addWidget(lblConditionFunction, 2, 0);
  g->addWidget(cbbConditionFunction, 2, 1, 1, 2);
  NEW_CONTROL(lblConditionValue, pnlIF_NoLang, QStringLiteral("Value"));
  NEW_CONTROL(edtConditionValue, pnlIF_NoLang, QStringLiteral("0"));
  lblConditionValue->setBuddy(edtConditionValue);
  g->addWidget(lblConditionValue, 3, 0);
  g->addWidget(edtConditionValue, 3, 1, 1, 2);
  g->setColumnStretch(1, 1);
  // Not held back by FSyncing: when Sync ticks the box, the presenter is handed the value it
  // already has.
  connect(chkUseCondition, &QCheckBox::toggled, this, [this](bool on) {
    Presenter.SetUseCondition(on);
    ApplyConditionEnabling();
  });
  connect(btnHWCondition, &QPushButton::clicked, this, [this] { btnJednotkaVytapeniClick(true); });
  connect(cbbConditionFunction, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (!FSyncing) Presenter.OperatorIndex = i;
  });
  connect(edtConditionValue, &QLineEdit::textChanged, this, [this] {
    if (!FSyncing) Presenter.ConditionValueText = edtConditionValue->text().toStdString();
  });
}

// Leaves only the parameters open to change. FPrompt is read at the end of Setup and the presenter
// is locked here, so this belongs before Setup.
void TfrmEventActionSetup::SetPromptMode() {
  FPrompt = true;
  Presenter.TargetLocked = true;
  grpVyberIO->setEnabled(false);
  pnlIF_NoLang->hide();
  chkUseCondition->hide();
  // Without the condition the form is that much shorter.
  SetDesignedSize(340, 300);
}

// Lists the caller has already put into the presenter are used as they are; those still null are
// loaded from ProjectIni into the form's own members. The presenter keeps plain pointers to these,
// so they have to live as long as it does. Without ProjectIni the missing lists stay null.
void TfrmEventActionSetup::Setup(const THardwareList* modules, TEventList* events, const TEventAction* action,
                                 int32_t code, TIOAddress target) {
  Presenter.HardwareList = modules;
  Presenter.Events = events;
  if (!Presenter.Texts) Presenter.Texts = Language();
  if (ProjectIni) {
    if (!Presenter.TimePrograms) {
      TimeProg_LoadAllCaption(ProjectIni->FileName(), &FOwnPrograms, "", false);
      Presenter.TimePrograms = &FOwnPrograms;
    }
    if (!Presenter.LightingGroups) {
      FOwnLighting = LoadLightingGroups(ProjectIni);
      Presenter.LightingGroups = &FOwnLighting;
    }
    if (!Presenter.BinaryGroups) {
      FOwnBinary = LoadBinaryGroups(ProjectIni);
      Presenter.BinaryGroups = &FOwnBinary;
    }
  }
  // Runs after the lists are in place, so the presenter has them when it takes in the action.
  Presenter.Setup(action, code, target);
  Sync();
  if (FPrompt) {
    for (QWidget* w : {static_cast<QWidget*>(edtJednotkaVytapeni), static_cast<QWidget*>(btnJednotkaVytapeni),
                       static_cast<QWidget*>(cbbVyberIO_Akce)})
      w->setEnabled(false);
  }
}

// Qt setters emit their signals at once. Without FSyncing, refilling the action combo would call
// SelectAction with -1 and then 0 and start Sync again inside itself, and the half-filled widgets
// would overwrite the presenter that `p` refers to.
void TfrmEventActionSetup::Sync() {
  FSyncing = true;
  const TEventActionSetup& p = Presenter;
  // Both calls are needed. The checked button of an exclusive pair cannot be unchecked directly,
  // so for user action the first call does nothing and the second makes the switch; for hardware
  // control it is the other way round.
  rbHardwareControl->setChecked(p.HardwareMode);
  rbUserAction->setChecked(!p.HardwareMode);
  rbHardwareControl->setEnabled(p.ModeEnabled);
  rbUserAction->setEnabled(p.ModeEnabled);
  edtJednotkaVytapeni->setVisible(p.HardwareMode);
  btnJednotkaVytapeni->setVisible(p.HardwareMode);
  cbbSystem->setVisible(!p.HardwareMode);
  edtJednotkaVytapeni->setText(Q(p.TargetText));
  lblHWInfo_NoLang->setText(Q(p.TargetInfo));
  lblHWInfo_NoLang->setToolTip(Q(p.TargetInfo));
  Fill(cbbSystem, p.SystemList, p.SystemIndex);
  Fill(cbbVyberIO_Akce, p.ActionList, p.ActionIndex);
  Fill(cbbTelNumber, p.TelNumbers, p.TelNumberIndex);
  Fill(cbbTamik, p.IRCodes, p.IRCodeIndex);
  Fill(cbbVoice, p.Voices, p.VoiceIndex);
  Fill(cbbConditionFunction, p.Operators, p.OperatorIndex);

  // Panels holds one bit for each TEventPanel value, so several panels can be visible together.
  auto shown = [&](TEventPanel panel) { return p.Panels.test(static_cast<std::size_t>(panel)); };
  pnlDMR->setVisible(shown(TEventPanel::Dmr));
  pnlTime->setVisible(shown(TEventPanel::Time));
  pnlCNTRTIM_NoLang->setVisible(shown(TEventPanel::CntrTim));
  pnlSMS_OUT->setVisible(shown(TEventPanel::SmsOut));
  pnlSendIRCode_Setup_NoLang->setVisible(shown(TEventPanel::IRCode));
  pnlVoice_Setup_NoLang->setVisible(shown(TEventPanel::Voice));
  pnlDelayTime_NoLang->setVisible(shown(TEventPanel::Delay));
  lblUOut->setEnabled(p.LevelEnabled);
  edtUOut->setEnabled(p.LevelEnabled);
  medtTIMValue_NoLang->setVisible(p.TimerValueShown);
  edtCNTRValue_NoLang->setVisible(!p.TimerValueShown);
  lblValue->setEnabled(p.ValueEnabled);
  medtTIMValue_NoLang->setEnabled(p.ValueEnabled);
  edtCNTRValue_NoLang->setEnabled(p.ValueEnabled);

  // setText moves the cursor to the end and drops the undo history, so a field that already shows
  // the right text is left alone. The time fields are compared by displayText, where the zeros are
  // still present.
  if (edtUOut->text() != Q(p.LevelText)) edtUOut->setText(Q(p.LevelText));
  if (medtTIME->displayText() != Q(p.PulseText)) medtTIME->setText(Q(p.PulseText));
  if (medtTIMValue_NoLang->displayText() != Q(p.TimerValueText)) medtTIMValue_NoLang->setText(Q(p.TimerValueText));
  if (medtDelayTime->displayText() != Q(p.DelayText)) medtDelayTime->setText(Q(p.DelayText));
  edtCNTRValue_NoLang->setValue(p.CounterValue);

  chkUseCondition->setChecked(p.UseCondition);
  edtHWCondition->setText(Q(p.ConditionText));
  lblInfo_NoLang->setText(Q(p.ConditionInfo));
  lblInfo_NoLang->setToolTip(Q(p.ConditionInfo));
  if (edtConditionValue->text() != Q(p.ConditionValueText)) edtConditionValue->setText(Q(p.ConditionValueText));
  // Called directly because toggled comes only when the tick changes; with the box as it was, the
  // fields would keep their old enabling.
  ApplyConditionEnabling();
  FSyncing = false;
}

// The address field and its info text are left out: the field is read-only anyway, and both stay
// readable with the condition off.
void TfrmEventActionSetup::ApplyConditionEnabling() {
  const bool on = chkUseCondition->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(btnHWCondition), static_cast<QWidget*>(cbbConditionFunction),
                     static_cast<QWidget*>(edtConditionValue), static_cast<QWidget*>(lblConditionFunction),
                     static_cast<QWidget*>(lblConditionValue)})
    w->setEnabled(on);
}

// Serves both address buttons. `condition` decides which address the picker starts from, which
// kinds it offers and which presenter call takes the choice.
void TfrmEventActionSetup::btnJednotkaVytapeniClick(bool condition) {
  TfrmSelectIO picker(this, Language());
  const TIOAddress current = condition ? Presenter.Condition : Presenter.Target;
  picker.Setup(Presenter.HardwareList, condition ? kPickAnyButIR : kPickOutputs, &current, condition, false);
  const TModalResult result = picker.ShowModal();
  // mrNo counts as a choice too, and SelectedIO is taken over for it as for mrOk. Any other result
  // leaves the presenter as it was.
  if (result != mrOk && result != mrNo) return;
  if (condition) {
    Presenter.ConditionPicked(picker.SelectedIO);
  } else {
    Presenter.TargetPicked(picker.SelectedIO);
  }
  // A new address can change texts, lists and panels, so everything is copied again.
  Sync();
  if (!condition) cbbVyberIO_Akce->setFocus();
}

void TfrmEventActionSetup::FormShow() {
  // The translation set the designed texts; the data's own texts go back in.
  Sync();
}

// Only OK is checked; other results close at once and leave the Result fields untouched. Returning
// false keeps the dialog open, with the focus on the action list.
bool TfrmEventActionSetup::CloseQuery(TModalResult& result) {
  if (result != mrOk) return true;
  if (!Presenter.CanClose()) {
    cbbVyberIO_Akce->setFocus();
    return false;
  }
  // Copied while the presenter still holds the accepted values, so the caller can read them from
  // the form after it closes.
  FChoice = Presenter.Choice();
  ResultValue = FChoice.ResultValue;
  ResultDelay = FChoice.ResultDelay;
  ResultLevel = FChoice.ResultLevel;
  return true;
}
