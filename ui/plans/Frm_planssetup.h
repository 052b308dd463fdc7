#pragma once
// The plan setup dialog: a plan's caption, background picture and web page options. The caller
// stores what it holds after OK; the dialog itself writes nothing.
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <functional>
#include <string>

#include "plans/PlanCommands.h"
#include "ui/forms/Frm_Form.h"
#include "ui/forms/Questions.h"
#include "ui/forms/WindowContext.h"

class TfrmPlansSetup : public TDialogForm {
  Q_OBJECT

 public:
  TfrmPlansSetup(QWidget* owner, const TWindowContext& context);

  bool Changed = false;
  // The file last loaded or chosen for the picture.
  std::string PicturePath;
  QImage Picture;
  // The folder of the demonstration backgrounds (the program's "Plans"); its white picture is
  // the new plan's picture.
  void SetDemoFolder(const std::string& folder);
  // The colour dialog; true with a colour chosen. Fallback: Qt's colour dialog, set by the constructor.
  std::function<bool(QColor& colour)> PickColour;

  // Loads the picture file; a failure is named and leaves picture and path as they were.
  bool LoadPicture(const std::string& path);
  void btnLoadImageClick();
  void btnDemoPlansClick();
  void btn1_NoLangClick();
  void FillPlanPictureList(const TPlanPictureChoice& choice);
  // The plan index of the chosen entry, -1 for none.
  int ChosenPlanIndex() const;
  QColor Colour() const { return FColour; }
  void SetColour(QColor colour);

  QLabel* lblPopis = nullptr;
  QLineEdit* lbledtPlanCaption = nullptr;
  QTabWidget* pgcPlanSetup_NoLang = nullptr;
  QWidget *tsBackgroundSetup = nullptr, *tsOtherSetup = nullptr;
  QLabel* Image1 = nullptr;
  QPushButton *btnLoadImage = nullptr, *btnDemoPlans = nullptr;
  QCheckBox *chkWithOutMenuAndTitle = nullptr, *chkOpenInNewWindow = nullptr, *chkImageFromPlan = nullptr,
            *chkOnlyColor = nullptr;
  QComboBox* cbbImageFromPlan = nullptr;
  QPushButton *pnlColor = nullptr, *btn1_NoLang = nullptr;
  QPushButton *btnOK_GlobalLang = nullptr, *btnCancel_GlobalLang = nullptr;

 private:
  TQuestions& FQuestions;
  void ShowPicture();
  std::string FDialogFolder;
  std::string FDemoFolder;
  QColor FColour = Qt::white;
};
