// The IO editor's card reader page, thin over automation/CardReaderPointEdit.
#include <QFormLayout>
#include <QSignalBlocker>
#include <QSpinBox>

#include "automation/CardReaderPointEdit.h"
#include "ui/iosetup/Frm_iosetup.h"
#include "ui/iosetup/PointPageHelpers.h"

using namespace iosetup_pages;

// Builds the settings box for a card reader, shows the focused list row in it and writes edits
// back to the selected rows. Each control's signal leads to edtCardReadersCaptionChange, which
// works out what changed and passes the values of all the controls to EditCardReaders.
// lvCardReadersChange fills the same controls under the updating guard, so that showing a row does
// not count as an edit. The box has to be built first: until grpCardReaders is set, the list
// handler returns at once.
void TfrmIOSetup::BuildCardReaderDetails() {
  QWidget* settings = findChild<QWidget*>("lvCardReaders_Settings_NoLang");
  if (!settings) return;
  grpCardReaders = AddSettingsBox(settings, "grpCardReaders");
  auto* form = new QFormLayout(grpCardReaders);
  NEW_CONTROL(edtCardReadersCaption, grpCardReaders);
  form->addRow(NewControl<QLabel>(grpCardReaders, "lblCardReadersCaption", "Name"), edtCardReadersCaption);
  edtCardLevel = NewControl<QSpinBox>(grpCardReaders, "edtCardLevel");
  // The spin box holds its value to this range, so a stored level of 300 would be shown as 255.
  edtCardLevel->setRange(0, 255);
  form->addRow(NewControl<QLabel>(grpCardReaders, "lblCardLevel", "Card level"), edtCardLevel);
  NEW_CONTROL(chkCardReaderUseLedOnRead, grpCardReaders, "Use LED for true or false login");
  NEW_CONTROL(chkCardReaderIMPULS, grpCardReaders, "Use impuls on rele");
  NEW_CONTROL(chkCardReaderBEEP, grpCardReaders, "Use beep for true login");
  NEW_CONTROL(chkCardReaderLoginUser, grpCardReaders, "Use for user login");
  for (QCheckBox* c : {chkCardReaderUseLedOnRead, chkCardReaderIMPULS, chkCardReaderBEEP, chkCardReaderLoginUser}) {
    form->addRow(c);
    connect(c, &QCheckBox::toggled, this, [this, c] { edtCardReadersCaptionChange(c); });
  }
  // textEdited comes only from the user's typing, not from setText. The signals valueChanged,
  // toggled and currentIndexChanged also come from changes made in code, so those connections rely
  // on the State.Updating test in the handler.
  connect(edtCardReadersCaption, &QLineEdit::textEdited, this, [this] { edtCardReadersCaptionChange(edtCardReadersCaption); });
  connect(edtCardLevel, &QSpinBox::valueChanged, this, [this] { edtCardReadersCaptionChange(edtCardLevel); });
  connect(cbbCardLevelCondition, &QComboBox::currentIndexChanged, this,
          [this] { edtCardReadersCaptionChange(cbbCardLevelCondition); });
  QComboBox* event = EventCombo("cbbCardLevelEvent");
  connect(event, &QComboBox::currentIndexChanged, this, [this, event] { edtCardReadersCaptionChange(event); });
}

void TfrmIOSetup::lvCardReadersChange() {
  if (!grpCardReaders) return;
  TPointRowsModel* model = PointListModel(TPointList::CardReaders);
  const int focused = lvCardReaders->currentIndex().row();
  // The row is -1 when nothing is current. With 3 rows, 0 to 2 show the box, and anything else
  // hides it and ends here, before Rows is indexed.
  grpCardReaders->setVisible(focused >= 0 && focused < model->RowCount());
  if (focused < 0 || focused >= model->RowCount()) return;
  TUpdatingGuard guard(State);
  const TCardReaderShown shown = ShowCardReader(State.Hardware, model->Rows[static_cast<std::size_t>(focused)]);
  edtCardReadersCaption->setText(Q(shown.Values.Name));
  // Done before the record check, so it reaches a row without a record too; a row that has one
  // gets its own event at the end.
  ShowEvent("cbbCardLevelEvent", "");
  if (!shown.HasRecord) return;
  edtCardLevel->setValue(static_cast<int>(shown.Values.Level));
  chkCardReaderUseLedOnRead->setChecked(shown.Values.LedOnRead);
  chkCardReaderIMPULS->setChecked(shown.Values.Impulse);
  chkCardReaderBEEP->setChecked(shown.Values.Beep);
  chkCardReaderLoginUser->setChecked(shown.Values.LoginUser);
  SelectCode(cbbCardLevelCondition, shown.Values.Condition);
  ShowEvent("cbbCardLevelEvent", shown.Values.Event);
}

void TfrmIOSetup::edtCardReadersCaptionChange(QObject* sender) {
  if (State.Updating) return;
  State.Modified = true;
  // Signals raised by the controls while the edit is being stored come back to this method and
  // stop at its first test.
  TUpdatingGuard guard(State);
  TCardReaderControl control = TCardReaderControl::Name;
  const std::pair<QObject*, TCardReaderControl> senders[] = {
      {edtCardLevel, TCardReaderControl::Level},
      {cbbCardLevelCondition, TCardReaderControl::Condition},
      {EventCombo("cbbCardLevelEvent"), TCardReaderControl::Event},
      {chkCardReaderUseLedOnRead, TCardReaderControl::LedOnRead},
      {chkCardReaderIMPULS, TCardReaderControl::Impulse},
      {chkCardReaderBEEP, TCardReaderControl::Beep},
      {chkCardReaderLoginUser, TCardReaderControl::LoginUser}};
  // A sender that is not in the table leaves the starting value, which is how the caption edit
  // comes out as Name.
  for (const auto& [object, which] : senders)
    if (object == sender) control = which;
  TCardReaderControls c;
  c.Name = S(edtCardReadersCaption->text());
  c.Level = edtCardLevel->value();
  // -1 stands for no code in the combo.
  c.Condition = ComboCode(cbbCardLevelCondition).value_or(-1);
  c.Event = ComboGUID("cbbCardLevelEvent");
  c.LedOnRead = chkCardReaderUseLedOnRead->isChecked();
  c.Impulse = chkCardReaderIMPULS->isChecked();
  c.Beep = chkCardReaderBEEP->isChecked();
  c.LoginUser = chkCardReaderLoginUser->isChecked();
  TPointRowsModel* model = PointListModel(TPointList::CardReaders);
  // The edit goes to the whole selection, not just the focused row; control tells which of the
  // values in c was changed. The callback turns a condition code into the combo's text, and a code
  // the combo lacks gives an empty string.
  EditCardReaders(State.Hardware, model->Rows, PointSelection(TPointList::CardReaders), control, c,
                  [this](int32_t code) {
                    const int i = cbbCardLevelCondition->findData(code);
                    return i < 0 ? std::string() : S(cbbCardLevelCondition->itemText(i));
                  });
  // The selection model stays silent while the rows are reported as edited, so no listener to it
  // reloads the controls in the middle of typing.
  const QSignalBlocker block(lvCardReaders->selectionModel());
  model->RowsEdited();
}
