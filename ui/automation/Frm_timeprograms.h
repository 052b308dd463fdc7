#pragma once
// The time-program manager window: the project's week programs on the left, the focused program's
// name, kind, set points and week schedule grid on the right. Thin over TTimeProgramManager and
// TWeekGrid (automation/).
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <array>

#include "automation/TimeProgramManager.h"
#include "automation/WeekGrid.h"
#include "ui/forms/Frm_Form.h"

// The picture of the day: paints the grid's image and hands the mouse to the window.
class TTimeAxisView : public QWidget {
  Q_OBJECT

 public:
  explicit TTimeAxisView(QWidget* parent);
  QImage Picture{WeekGridWidth, WeekGridHeight, QImage::Format_RGB32};
  QSize sizeHint() const override { return {WeekGridWidth, WeekGridHeight}; }
  std::function<void(QMouseEvent*)> OnMouseDown, OnMouseMove, OnMouseUp;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

class TfrmTimePrograms : public TDialogForm {
  Q_OBJECT

 public:
  explicit TfrmTimePrograms(QWidget* owner, TLanguage* language = nullptr);

  TTimeProgramManager Presenter;
  TWeekGrid Grid;

  void Setup(TMemIniFile* projectIni, const std::string& preselectedGuid, uint32_t kindFilter, int accessLevel);
  uint32_t ProgramKind() const;
  int ActiveDay() const { return pgcTyden->currentIndex() < 0 ? 0 : pgcTyden->currentIndex(); }
  void DrawTimeAxis(int day, int editPoint);

  QTreeWidget* lvSeznamProgramu = nullptr;
  QPushButton* btnAdd = nullptr;
  QPushButton* btnDelete = nullptr;
  QWidget* pnlProgram = nullptr;
  QLineEdit* edtTimeName = nullptr;
  QComboBox* cbbTyp = nullptr;
  QGroupBox* grpTP4Setup = nullptr;
  std::array<QLineEdit*, 8> SetPointEdits{};
  QGroupBox* grpTimeStampSetup = nullptr;
  QTabBar* pgcTyden = nullptr;
  TTimeAxisView* imgTimeOsa = nullptr;
  QLineEdit* edtTime = nullptr;
  QPushButton* btnCopyTo = nullptr;
  QMenu* pmCopyMenu_NoLang = nullptr;
  QMenu* pmTopeni_NoLang = nullptr;
  QMenu* pmONOFF_NoLang = nullptr;
  QPushButton* btnOK_GlobalLang = nullptr;
  QPushButton* btnCancel_GlobalLang = nullptr;

  void lvSeznamProgramuChange();
  void StoreProgram(bool mark);
  void btnAddClick();
  void btnDeleteClick();
  void Apply(const TWeekGridAnswer& answer);

 protected:
  void FormShow() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillRows();
  void MarkFocused();
  bool CloseQuery(TModalResult& result);
  std::string Text(const char* key, const char* defaultText) const;

  bool FUpdating = false;
  int FPopupTag = 0;
  TWeekGridStyle FStyle;
};
