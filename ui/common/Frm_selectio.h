#pragma once
// The IO picker: the user picks one point of the project's modules under a group-type filter, a
// unit filter and a text filter. The caller creates it, calls Setup, shows it modally and reads
// SelectedIO after OK (the focused row's point) or the clear result mrNo (none); Cancel leaves the
// caller's reference. The rows are model/IOPickerRows.h.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <vector>

#include "model/IOPickerRows.h"
#include "ui/forms/Frm_CheckCombo.h"
#include "ui/forms/Frm_Form.h"
#include "ui/forms/Frm_TableView.h"

class TIOPickerModel : public TTableModel {
  Q_OBJECT

 public:
  explicit TIOPickerModel(QObject* parent);
  int RowCount() const override;
  QString CellText(int row, int column) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  void SetRows(std::vector<TIOPickerRow> rows);
  const TIOPickerRow* Row(int row) const;
  // The language the group captions are shown in; null: as stored.
  TGlobalTextProvider* Texts = nullptr;

 private:
  std::vector<TIOPickerRow> FRows;
  QPixmap FMark;
};

class TfrmSelectIO : public TDialogForm {
  Q_OBJECT

 public:
  explicit TfrmSelectIO(QWidget* owner, TLanguage* language = nullptr);
  ~TfrmSelectIO() override;

  // modules null: an empty picker whose OK is refused. current: the caller's reference (null:
  // none). wholeSystemModule: also the system module's own groups, used or not; ioKindsOnly: with
  // filter 0 only binary and analog inputs and outputs.
  bool Setup(const THardwareList* modules, int32_t filter, const TIOAddress* current, bool wholeSystemModule,
             bool ioKindsOnly);

  TIOAddress SelectedIO;

  TCheckComboBox* cbbJednotka = nullptr;
  QLineEdit* edtCaption = nullptr;
  TTableView* lvSeznamZarizeni = nullptr;
  QCheckBox* chkShowAllDevices = nullptr;
  // How many offered units the unit filter hides; hidden while it hides none.
  QLabel* lblHiddenUnits_NoLang = nullptr;
  QPushButton* btnOK_GlobalLang = nullptr;
  QPushButton* btnCancel_GlobalLang = nullptr;
  QPushButton* btnClear = nullptr;

  // Refills the point list from the filters, as every change of them does.
  void cbbJednotkaChange();
  // The reference of the focused row; none without one.
  TIOAddress FocusedIO() const;

 protected:
  void FormShow() override;

 private:
  bool CloseQuery(TModalResult& result);
  void Remember();
  void ShowHiddenUnits();

  TIOPickerSetup FSetup;
  std::vector<TIOPickerUnit> FUnits;
  TIOPickerModel* FRows = nullptr;
  bool FFilling = false;
};
