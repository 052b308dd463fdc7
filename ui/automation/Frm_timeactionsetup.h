#pragma once
// The time action editor: the project's time actions on the left, the focused action's time, days,
// event and SCADA name on the right. Thin over TTimeActionSetup (automation/TimeActionSetup.h).
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "automation/TimeActionSetup.h"
#include "ui/forms/Frm_Form.h"
#include "ui/forms/Questions.h"
#include "ui/forms/WindowContext.h"
#include "ui/forms/WindowOpeners.h"

class TfrmTimeActionSetup : public TDialogForm {
  Q_OBJECT

 public:
  // The context's language, questions and openers.
  TfrmTimeActionSetup(QWidget* owner, const TWindowContext& context);

  TTimeActionSetup Presenter;

  // The context's project and access level.
  void Setup(const TWindowContext& context);
  // The caller's unsaved groups, handed on to the events manager.
  TTimeActionsRequest Groups;

  QGroupBox* grpSeznamUdalosti = nullptr;
  QListWidget* lvSeznamAkci = nullptr;
  QPushButton* btnAdd = nullptr;
  QPushButton* btnDelete = nullptr;
  QWidget* pnlSetup_NoLang = nullptr;
  QLabel* lblJmeno = nullptr;
  QLineEdit* edtNazev = nullptr;
  QLabel* lblDatum = nullptr;
  QLineEdit* medtTIME = nullptr;
  QLineEdit* medtRozptyl = nullptr;
  QCheckBox* chkAktivni = nullptr;
  QComboBox* cbbEventList = nullptr;
  QPushButton* btnBinarAct_NoLang = nullptr;
  QGroupBox* grpStyl = nullptr;
  QRadioButton* rbStylTydenni = nullptr;
  QRadioButton* rbStylMesicni = nullptr;
  QRadioButton* rbStylRocni = nullptr;
  QGroupBox* grpWeek = nullptr;
  QListWidget* chklstDayOfWeek = nullptr;
  QGroupBox* grpMonth = nullptr;
  QListWidget* chklstDayOfMonth = nullptr;
  QGroupBox* grpYear = nullptr;
  QListWidget* chklstMonthOfYear = nullptr;
  QGroupBox* grpSCADA = nullptr;
  QCheckBox* chkUseForSCADA = nullptr;
  QLabel* lblNameForSCADA = nullptr;
  QLineEdit* edtNameForSCADA = nullptr;
  QPushButton* btnOK_GlobalLang = nullptr;
  QPushButton* btnCancel_GlobalLang = nullptr;

  // The handlers, as the controls run them.
  void lvSeznamAkciChange();
  void Store(TTimeActionField field, int index = 0, int value = 0);
  void OnTimeChange(QLineEdit* edit);
  void btnAddClick();
  void btnDeleteClick();
  void cbbEventListChange();
  void btnBinarAct_NoLangClick();

 protected:
  void FormShow() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TQuestions& FQuestions;
  TWindowOpeners* FOpeners = nullptr;
  void BuildList();
  void BuildPanel();
  void FillRows();
  void FillChoice();
  void ShowStyleGroups();
  void ShowMask(QListWidget* list, uint32_t mask);
  bool CloseQuery(TModalResult& result);
  std::string Text(const char* key, const char* defaultText) const;

  bool FUpdating = false;
};
