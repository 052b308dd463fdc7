#pragma once
// The object setup dialog: one object of the shown plan, or a new one. Caption, position and size
// show on the plan while it is open; OK leaves the copy-back to the main window, which reads
// Collected() and ChosenProgram(). The dialog itself stores only the SCADA settings of the point.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "plans/ObjectSetup.h"
#include "ui/forms/Frm_Form.h"
#include "ui/forms/Questions.h"
#include "ui/forms/WindowContext.h"

class TMemIniFile;
class TPlanGraphics;

class TfrmObjectSetup : public TDialogForm {
  Q_OBJECT

 public:
  // The dialog lists the context's modules, unless HardwareList is set otherwise.
  TfrmObjectSetup(QWidget* owner, const TWindowContext& context);

  // Set before LoadFromObject.
  THardwareList* HardwareList = nullptr;
  const TTimeProgList* TimePrograms = nullptr;
  const TPlanGraphics* Graphics = nullptr;
  TPlanObjects* PlanObjects = nullptr;
  // The plan list's keys and captions, for the link menu.
  std::vector<std::pair<std::string, std::string>> Plans;
  // Redraws the edited object on the plan (the live preview).
  std::function<void(TMyOXR_Image*)> Preview;
  // Applies the dialog to an object and stores it, as OK does (the arrows use it).
  std::function<void(TMyOXR_Image*)> Apply;
  // Selects an object on the plan.
  std::function<void(TMyOXR_Image*)> Select;
  // The IO picker; false when cancelled (tests replace it).
  std::function<bool(TIOAddress& address, int32_t filter)> PickIO;

  // object null: a new object. projectIni: the project file in memory, for the SCADA settings.
  void LoadFromObject(TMyOXR_Image* object, TMemIniFile* projectIni);
  TMyOXR_Image* EditedObject = nullptr;
  bool Changed = false;

  // The values as the controls hold them.
  TObjectSetupValues Collected() const;
  // The program chosen in the time-program list, or null.
  const TCasovyProgram* ChosenProgram() const;
  int32_t ChosenType() const;

  void cbbObjektChange(bool byUser);
  void btnJednotkaVytapeniClick();
  void SetPageHREF(int planIndex);
  void btnPrevClick(int step);

  QTabWidget* pgcSetup = nullptr;
  QWidget *tsObject = nullptr, *tsPosition = nullptr, *tsSCADA = nullptr;
  QComboBox* cbbObjekt = nullptr;
  QGroupBox* grpSTD_Setup_NoLang = nullptr;
  QGroupBox* grpSetupTP4_NoLang = nullptr;
  QLabel* imgNahled_NoLang = nullptr;
  QLabel *lblJednotkaVytapeni = nullptr, *lblCaption = nullptr, *lblWEB_HREF = nullptr, *lblTP4 = nullptr;
  QLineEdit* edtJednotkaVytapeni = nullptr;
  QPushButton* btnJednotkaVytapeni = nullptr;
  QLineEdit* edtCaption = nullptr;
  QLineEdit* edtWEB_HREF = nullptr;
  QPushButton* btnSelectPlans_NoLang = nullptr;
  QMenu* pmSelectPlan_NoLang = nullptr;
  QComboBox* cbbTP4 = nullptr;
  QCheckBox *chkNegLogic = nullptr, *chkEnabledObject = nullptr, *chkSetDefaultSize = nullptr;
  QLineEdit* edtObjName = nullptr;
  QLabel *lblTop = nullptr, *lblLeft = nullptr, *lblHeight = nullptr, *lblWidth = nullptr;
  QSpinBox *edtTop_NoLang = nullptr, *edtLeft_NoLang = nullptr, *edtHeight_NoLang = nullptr, *edtWidth_NoLang = nullptr;
  QCheckBox* chkUseForSCADA = nullptr;
  QLabel* lblNameForSCADA = nullptr;
  QLineEdit* edtNameForSCADA = nullptr;
  QPushButton *btnPrev = nullptr, *btnNext = nullptr;
  QPushButton *btnOK_GlobalLang = nullptr, *btnCancel_GlobalLang = nullptr;

  // The pages of own pictures, text options, frame and heating states (Frm_objectsetupPages.cpp):
  // hidden, their controls hold the object's values. The library folder is the project's IMGLIB.
  std::string ImageDir;
  std::function<bool(QColor& colour)> PickColour;
  void FillPictureLists(const TMyOXR_Image* object);
  void chkUseImageONClick();
  void chkValueOnTopClick();
  void edtHeightChange();
  void btnColor_NoLangClick(QPushButton* swatch);
  QWidget *tsUserImageON = nullptr, *tsUserImageOFF = nullptr, *tsTextOptions = nullptr, *ts_NoLang = nullptr,
          *tsHeatState = nullptr;
  QCheckBox *chkUseImageON = nullptr, *chkUseImageOFF = nullptr;
  QComboBox *cbbImageON = nullptr, *cbbImageOFF = nullptr;
  QLabel *imgImageON_NoLang = nullptr, *imgImageOFF_NoLang = nullptr, *lblON = nullptr, *lblOFF = nullptr;
  QLineEdit *edtON = nullptr, *edtOFF = nullptr;
  QRadioButton *chkNoShowValue = nullptr, *chkValueOnTop = nullptr, *chkUserPosValue = nullptr;
  QLabel *lblTop_LangTrip1 = nullptr, *lblLeft_LangTrip1 = nullptr, *lblFontFamily = nullptr, *lblFontHeight = nullptr,
         *lblTextAlign = nullptr, *lblColor_NoLang = nullptr;
  QSpinBox *edtValueTop = nullptr, *edtValueLeft = nullptr, *edtHeight = nullptr;
  QComboBox *cbbFontFamily = nullptr, *cbbTextAlign = nullptr;
  QPushButton *shpColor = nullptr, *btnColor_NoLang = nullptr;
  QCheckBox *chkFontBold = nullptr, *chkFontItalic = nullptr, *chkFontStrikeout = nullptr, *chkFontUnderLine = nullptr;
  QLabel *lblFrameWidth = nullptr, *lblFrameColor = nullptr, *lblFrameStyle = nullptr;
  QSpinBox* edtFrameWidth = nullptr;
  QPushButton* shpExample = nullptr;
  QComboBox* cbbFrameStyle = nullptr;
  std::array<QLabel*, kHeatStateCount> lbltp4s{};
  std::array<QLineEdit*, kHeatStateCount> edttp4s{};
  std::array<QComboBox*, kHeatStateCount> cbbtp4s{};

 private:
  TQuestions& FQuestions;
  void BuildHiddenPages();
  void FillPageTexts();
  void LoadPages(const TObjectSetupValues& values);
  void CollectPages(TObjectSetupValues& values) const;
  void ShowLibraryPicture(QComboBox* list, QLabel* target);
  QColor FFontColour = Qt::black, FFrameColour = Qt::black;
  void BuildControls();
  void FillTypeList();
  void ShowPoint(TIOAddress address);
  void ShowScadaPage();
  void LivePreview();
  bool CloseQuery(TModalResult& result);
  // The point's SCADA settings into the project file; false with the reason in the message box.
  bool StoreScada();

  std::vector<TObjectTypeRow> FTypes;
  std::vector<const TCasovyProgram*> FPrograms;
  TIOAddress FAddress;
  TObjectSetupValues FValues;
  TMemIniFile* FProjectIni = nullptr;
  bool FLoading = false;
  // The edited object as it was: put back when the dialog closes.
  std::optional<TMyOXR_Image> FSnapshot;
};
