#pragma once
// The project options dialog: category buttons on the left choose one of nine panels on the right;
// OK stores every key, the description and the company picture, and stays open when a write fails.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <functional>
#include <string>

#include "deploy/ProjectOptions.h"
#include "ui/forms/Frm_Form.h"
#include "ui/forms/Questions.h"
#include "ui/forms/WindowContext.h"

class TMemIniFile;

class TfrmOptions : public TDialogForm {
  Q_OBJECT

 public:
  // The context's language and questions.
  TfrmOptions(QWidget* owner, const TWindowContext& context);

  // Loads every control; false (and OK stores nothing) when either settings object is missing.
  bool Setup(TMemIniFile* globalIni, TMemIniFile* projectIni);

  // The two file buttons ask for a path through the questions (the export path a file that need
  // not exist yet), and a refused setting (an export path outside the home folder) is told there.

  void ShowPage(int category, int button);
  void btnPathClick();
  void btnLoadCompanyImageClick();
  void btnClearCompanyImageClick();
  // The options as the controls hold them.
  TProjectOptions Collected() const;
  const TOptionsStoreResult& LastStore() const { return FLastStore; }

  QTreeWidget* cbbtSelection_NoLang = nullptr;
  QStackedWidget* pnlPages_NoLang = nullptr;
  QWidget *pnlProjectName_NoLang = nullptr, *pnlVersion_NoLang = nullptr, *pnlInfo_NoLang = nullptr,
          *pnlFirm_NoLang = nullptr, *pnlLINKS_NoLang = nullptr, *pnlRELI_NoLang = nullptr,
          *pnlExport_NoLang = nullptr, *pnlCSV_NoLang = nullptr, *pnlODS_NoLang = nullptr;
  QLabel *lblProjectName = nullptr, *lblPlanWidth = nullptr, *lblPlanHeight = nullptr, *lblMajor = nullptr,
         *lblMinor = nullptr, *lblRelease = nullptr, *lblCompanyName = nullptr, *lblCompanyHREF = nullptr,
         *lblFont = nullptr, *lblSize = nullptr, *lblSeparator = nullptr, *lblPath = nullptr;
  QLineEdit *edtProjectName = nullptr, *edtPlanWidth = nullptr, *edtPlanHeight = nullptr, *edtPath = nullptr,
            *edtCompanyName = nullptr, *edtCompanyHREF = nullptr, *edtSeparator = nullptr;
  QGroupBox* grpPlanSize = nullptr;
  QCheckBox *chkFullUseUsedObject = nullptr, *chkAutoIncrementReleaseVersion = nullptr,
            *chkExportForVisualization = nullptr, *chExportSEL = nullptr, *chkIMExtended = nullptr,
            *chkUseCRCForExportFiles = nullptr, *chkExportEventsMap = nullptr, *chkUseInMenu = nullptr,
            *chkUseInMenuIMG = nullptr, *chkCreate_Heating = nullptr, *chkCreate_Alarm = nullptr,
            *chkCreateEvents = nullptr, *chkUseMyLinks = nullptr, *chkUseDefaultFormat = nullptr;
  QSpinBox *edtMajor_NoLang = nullptr, *edtMinor_NoLang = nullptr, *edtRelease_NoLang = nullptr;
  QPushButton *btnPath_NoLang = nullptr, *btnLoadCompanyImage = nullptr, *btnClearCompanyImage = nullptr;
  QLabel* imgCompanyImage = nullptr;
  std::array<QLineEdit*, 3> edtLINK{}, edtLINK_Caption{};
  QComboBox *cbbFontSelect_NoLang = nullptr, *cbbSize = nullptr;
  QPlainTextEdit* mmoInfo = nullptr;
  QPushButton *btnOK_GlobalLang = nullptr, *btnCancel_GlobalLang = nullptr;

 protected:
  void FormShow() override;

 private:
  TQuestions& FQuestions;
  void BuildPages();
  void ShowPicture(const std::string& path);
  bool CloseQuery(TModalResult& result);
  void TranslateCategories();

  TMemIniFile* FGlobal = nullptr;
  TMemIniFile* FProject = nullptr;
  TProjectOptions FLoaded;
  TOptionsStoreResult FLastStore;
};
