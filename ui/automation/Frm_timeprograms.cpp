#include "ui/automation/Frm_timeprograms.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "common/TextProvider.h"
#include "lang/Fce_language.h"
#include "platform/IniFile.h"
#include "ui/forms/Frm_Dialogs.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

TWeekGridButton ButtonOf(const QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) return TWeekGridButton::Left;
  if (event->button() == Qt::RightButton) return TWeekGridButton::Right;
  return TWeekGridButton::Other;
}

QString SetPointText(float value) { return QString::asprintf("%0.1f", static_cast<double>(value)); }
}  // namespace

TTimeAxisView::TTimeAxisView(QWidget* parent) : QWidget(parent) {
  setFixedSize(WeekGridWidth, WeekGridHeight);
  setMouseTracking(true);
  Picture.fill(Qt::white);
}

void TTimeAxisView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, Picture);
}

void TTimeAxisView::mousePressEvent(QMouseEvent* event) {
  if (OnMouseDown) OnMouseDown(event);
}
void TTimeAxisView::mouseMoveEvent(QMouseEvent* event) {
  if (OnMouseMove) OnMouseMove(event);
}
void TTimeAxisView::mouseReleaseEvent(QMouseEvent* event) {
  if (OnMouseUp) OnMouseUp(event);
}

TfrmTimePrograms::TfrmTimePrograms(QWidget* owner, TLanguage* language)
    : TDialogForm(owner, "frmTimePrograms", language) {
  setWindowTitle(QStringLiteral("Time/week schedule manager"));
  auto* layout = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  layout->addLayout(body, 1);

  auto* left = new QVBoxLayout;
  NEW_CONTROL(lvSeznamProgramu, this);
  lvSeznamProgramu->setColumnCount(2);
  lvSeznamProgramu->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("State")});
  lvSeznamProgramu->setRootIsDecorated(false);
  lvSeznamProgramu->setMinimumWidth(220);
  lvSeznamProgramu->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  left->addWidget(lvSeznamProgramu, 1);
  auto* buttons = new QHBoxLayout;
  NEW_CONTROL(btnAdd, this, QStringLiteral("Add new"));
  NEW_CONTROL(btnDelete, this, QStringLiteral("Delete"));
  buttons->addWidget(btnAdd);
  buttons->addWidget(btnDelete);
  left->addLayout(buttons);
  body->addLayout(left, 0);

  NEW_CONTROL(pnlProgram, this);
  auto* right = new QVBoxLayout(pnlProgram);
  right->setContentsMargins(0, 0, 0, 0);
  auto* head = new QFormLayout;
  NEW_CONTROL(edtTimeName, pnlProgram);
  NEW_CONTROL(cbbTyp, pnlProgram);
  cbbTyp->addItems({QStringLiteral("Teplota"), QStringLiteral("VypZap"), QString::fromUtf8("spojitý časový úsek")});
  QLabel* lblTimeName = NewControl<QLabel>(pnlProgram, "lblTimeName", QStringLiteral("Name"));
  QLabel* lblTyp = NewControl<QLabel>(pnlProgram, "lblTyp", QStringLiteral("Type"));
  lblTimeName->setBuddy(edtTimeName);
  lblTyp->setBuddy(cbbTyp);
  head->addRow(lblTimeName, edtTimeName);
  head->addRow(lblTyp, cbbTyp);
  right->addLayout(head);

  NEW_CONTROL(grpTP4Setup, pnlProgram, QStringLiteral("Set points"));
  auto* points = new QGridLayout(grpTP4Setup);
  const char* names[8] = {"edtMinimum",    "edtUtlum",     "edtNormal",    "edtKomfort",
                          "edtKlimKomfort", "edtKlimNormal", "edtKlimUtlum", "edtKlimMinimum"};
  for (int i = 0; i < 8; ++i) {
    SetPointEdits[static_cast<std::size_t>(i)] = NewControl<QLineEdit>(grpTP4Setup, names[i]);
    points->addWidget(SetPointEdits[static_cast<std::size_t>(i)], i % 4, i / 4);
    SetPointEdits[static_cast<std::size_t>(i)]->installEventFilter(this);
  }
  right->addWidget(grpTP4Setup);

  NEW_CONTROL(grpTimeStampSetup, pnlProgram, QStringLiteral("Week schedule"));
  auto* week = new QVBoxLayout(grpTimeStampSetup);
  NEW_CONTROL(pgcTyden, grpTimeStampSetup);
  const QLocale locale;
  for (int day = 1; day <= 7; ++day) pgcTyden->addTab(locale.dayName(day, QLocale::LongFormat));
  week->addWidget(pgcTyden);
  imgTimeOsa = NewControl<TTimeAxisView>(grpTimeStampSetup, "imgTimeOsa");
  week->addWidget(imgTimeOsa);
  NEW_CONTROL(edtTime, imgTimeOsa);
  edtTime->setInputMask(QStringLiteral("99:99;0"));
  edtTime->setMaxLength(5);
  edtTime->setFixedSize(Grid.TimeBoxWidth + 12, Grid.TimeBoxHeight + 4);
  edtTime->hide();
  edtTime->installEventFilter(this);
  NEW_CONTROL(btnCopyTo, grpTimeStampSetup, QStringLiteral("Copy to"));
  week->addWidget(btnCopyTo, 0, Qt::AlignLeft);
  right->addWidget(grpTimeStampSetup);
  right->addStretch(1);
  body->addWidget(pnlProgram, 1);

  NEW_CONTROL(pmCopyMenu_NoLang, this);
  const std::pair<const char*, TWeekGridCopy> copies[] = {{"mniTOALLDAY", TWeekGridCopy::AllDays},
                                                          {"mniTOMOFR", TWeekGridCopy::MondayToFriday},
                                                          {"mniTOSASU", TWeekGridCopy::SaturdaySunday}};
  const char* copyTexts[] = {"Copy to all days", "Copy from Monday to Friday", "Copy for Saturday and Sunday"};
  for (int i = 0; i < 3; ++i) {
    auto* a = NewControl<QAction>(pmCopyMenu_NoLang, copies[i].first, QString::fromUtf8(copyTexts[i]));
    pmCopyMenu_NoLang->addAction(a);
    const TWeekGridCopy target = copies[i].second;
    connect(a, &QAction::triggered, this, [this, target] {
      Grid.ActiveDay = ActiveDay();
      Apply(Grid.CopyDay(target));
    });
  }
  connect(btnCopyTo, &QPushButton::clicked, this,
          [this] { pmCopyMenu_NoLang->popup(btnCopyTo->mapToGlobal(QPoint(0, btnCopyTo->height()))); });
  NEW_CONTROL(pmTopeni_NoLang, this);
  const std::pair<const char*, uint16_t> levels[] = {{"mniKomfort_NoLang", tlKomfort}, {"mniNormal_NoLang", tlNormal},
                                                     {"mniUtlum_NoLang", tlUtlum}, {"mniMinimum_NoLang", tlMinimum}};
  const char* levelTexts[] = {"Komfort", "Normal", "Utlum", "Minimum"};
  for (int i = 0; i < 4; ++i) {
    auto* a = NewControl<QAction>(pmTopeni_NoLang, levels[i].first, QString::fromUtf8(levelTexts[i]));
    pmTopeni_NoLang->addAction(a);
    const uint16_t level = levels[i].second;
    connect(a, &QAction::triggered, this, [this, level] { Apply(Grid.SetLevelAt(FPopupTag, level)); });
  }
  NEW_CONTROL(pmONOFF_NoLang, this);
  for (auto [name, value] : {std::pair{"mniON_NoLang", OnOffOn}, std::pair{"mniOFF_NoLang", OnOffOff}}) {
    auto* a = NewControl<QAction>(pmONOFF_NoLang, name, value ? QStringLiteral("zap") : QStringLiteral("vyp"));
    pmONOFF_NoLang->addAction(a);
    const uint16_t v = value;
    connect(a, &QAction::triggered, this, [this, v] { Apply(Grid.SetLevelAt(FPopupTag, v)); });
  }

  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  NEW_CONTROL(btnOK_GlobalLang, this, QStringLiteral("OK"));
  NEW_CONTROL(btnCancel_GlobalLang, this, QStringLiteral("Cancel"));
  for (QPushButton* b : {btnOK_GlobalLang, btnCancel_GlobalLang}) {
    b->setMinimumWidth(115);
    bottom->addWidget(b);
  }
  layout->addLayout(bottom);
  BindModalResult(btnOK_GlobalLang, mrOk);
  BindModalResult(btnCancel_GlobalLang, mrCancel);
  SetOnCloseQuery([this](TModalResult& result) { return CloseQuery(result); });

  connect(lvSeznamProgramu, &QTreeWidget::currentItemChanged, this, [this] {
    if (FUpdating) return;
    Presenter.Focus(lvSeznamProgramu->indexOfTopLevelItem(lvSeznamProgramu->currentItem()));
    lvSeznamProgramuChange();
  });
  connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
  connect(edtTimeName, &QLineEdit::textEdited, this, [this] { StoreProgram(true); });
  connect(cbbTyp, &QComboBox::activated, this, [this] {
    if (FUpdating) return;
    Presenter.SetKind(ProgramKind(), true);
    MarkFocused();
    lvSeznamProgramuChange();
  });
  connect(pgcTyden, &QTabBar::currentChanged, this, [this] { DrawTimeAxis(ActiveDay(), 0); });

  imgTimeOsa->OnMouseDown = [this](QMouseEvent* e) {
    Grid.ActiveDay = ActiveDay();
    Apply(Grid.MouseDown(e->position().toPoint().x(), e->position().toPoint().y()));
  };
  imgTimeOsa->OnMouseMove = [this](QMouseEvent* e) {
    Grid.ActiveDay = ActiveDay();
    Apply(Grid.MouseMove(e->position().toPoint().x(), e->position().toPoint().y()));
  };
  imgTimeOsa->OnMouseUp = [this](QMouseEvent* e) {
    Grid.ActiveDay = ActiveDay();
    const TWeekGridAnswer answer = Grid.MouseUp(ButtonOf(e), e->position().toPoint().x(), e->position().toPoint().y());
    Apply(answer);
    if (answer.PopupTag) {
      FPopupTag = *answer.PopupTag;
      (Grid.OnOff() ? pmONOFF_NoLang : pmTopeni_NoLang)->popup(e->globalPosition().toPoint());
    }
  };
}

std::string TfrmTimePrograms::Text(const char* key, const char* defaultText) const {
  return GlobalTextOr(Language(), key, defaultText);
}

uint32_t TfrmTimePrograms::ProgramKind() const {
  const int item = cbbTyp->currentIndex();
  return item == 2 ? tpSector : item == 1 ? tpOnOff : tpTeplota;
}

void TfrmTimePrograms::Setup(TMemIniFile* projectIni, const std::string& preselectedGuid, uint32_t kindFilter,
                             int accessLevel) {
  Presenter.Setup(projectIni, preselectedGuid, kindFilter, accessLevel);
  cbbTyp->setEnabled(Presenter.KindChoiceEnabled());
  btnAdd->setEnabled(Presenter.CanAdd());
  btnDelete->setEnabled(Presenter.CanDelete());
  FillRows();
}

void TfrmTimePrograms::FillRows() {
  FUpdating = true;
  lvSeznamProgramu->clear();
  for (const TTimeProgramRow& row : Presenter.Rows) {
    auto* item = new QTreeWidgetItem(lvSeznamProgramu);
    item->setText(0, Q(Presenter.Programs[row.Program].Caption));
    item->setText(1, Q(row.State));
    QFont f = item->font(0);
    f.setBold(row.Changed);
    item->setFont(0, f);
  }
  if (Presenter.Focused >= 0) lvSeznamProgramu->setCurrentItem(lvSeznamProgramu->topLevelItem(Presenter.Focused));
  FUpdating = false;
  pnlProgram->setVisible(Presenter.PanelVisible());
  btnAdd->setEnabled(Presenter.CanAdd());
  lvSeznamProgramuChange();
}

void TfrmTimePrograms::MarkFocused() {
  if (Presenter.Focused < 0) return;
  const TTimeProgramRow& row = Presenter.Rows[static_cast<std::size_t>(Presenter.Focused)];
  QTreeWidgetItem* item = lvSeznamProgramu->topLevelItem(Presenter.Focused);
  if (!item) return;
  item->setText(0, Q(Presenter.Programs[row.Program].Caption));
  QFont f = item->font(0);
  f.setBold(row.Changed);
  item->setFont(0, f);
}

void TfrmTimePrograms::lvSeznamProgramuChange() {
  TCasovyProgram* p = Presenter.FocusedProgram();
  Grid.Program = p;
  if (!p) return;
  FUpdating = true;
  edtTimeName->setText(Q(p->Caption));
  for (std::size_t i = 0; i < 8; ++i) SetPointEdits[i]->setText(SetPointText(p->SetPoints[i]));
  // a kind outside the table shows as item 0 and stays as stored until edited
  cbbTyp->setCurrentIndex(p->Kind <= tpSector ? static_cast<int>(p->Kind) : 0);
  Grid.Kind = ProgramKind();
  grpTP4Setup->setVisible(Grid.Kind == tpTeplota);
  grpTimeStampSetup->setVisible(Grid.Kind != tpSector);
  FUpdating = false;
  DrawTimeAxis(ActiveDay(), 0);
}

void TfrmTimePrograms::StoreProgram(bool mark) {
  if (FUpdating || !Presenter.FocusedProgram()) return;
  const TCasovyProgram* p = Presenter.FocusedProgram();
  TTimeProgramEdits edits;
  edits.Name = edtTimeName->text().toStdString();
  for (std::size_t i = 0; i < 8; ++i) edits.SetPoints[i] = SetPointEdits[i]->text().toStdString();
  edits.ScadaSetup = p->ScadaSetup;
  edits.ScadaControl = p->ScadaControl;
  edits.ScadaStatus = p->ScadaStatus;
  edits.ScadaSetupName = p->ScadaSetupName;
  edits.ScadaControlNames = p->ScadaControlNames;
  edits.ScadaStatusNames = p->ScadaStatusNames;
  Presenter.StoreProgram(edits, mark);
  MarkFocused();
}

void TfrmTimePrograms::btnAddClick() {
  StoreProgram(false);
  if (!Presenter.Add()) return;
  FillRows();
}

void TfrmTimePrograms::btnDeleteClick() {
  const bool deleted = Presenter.DeleteFocused([this] {
    return ConfirmDialog(windowTitle().toStdString(),
                         Text(GlobalKey("textMSG_DeleteTimeProgramConfirm"),
                              "Delete the selected time program with its whole schedule?"),
                         mbYesNo, Language(), this) == mrYes;
  });
  if (deleted) FillRows();
}

void TfrmTimePrograms::DrawTimeAxis(int day, int editPoint) {
  Grid.ActiveDay = day;
  std::string text;
  const auto box = Grid.DrawTimeAxis(imgTimeOsa->Picture, day, editPoint, FStyle, &text);
  if (box) {
    edtTime->setText(Q(text));
    edtTime->move(box->center().x() - edtTime->width() / 2, box->center().y() - edtTime->height() / 2);
    edtTime->setProperty("tag", editPoint);
    edtTime->show();
  }
  imgTimeOsa->update();
}

void TfrmTimePrograms::Apply(const TWeekGridAnswer& answer) {
  if (answer.Changed && Presenter.Focused >= 0) {
    Presenter.Rows[static_cast<std::size_t>(Presenter.Focused)].Changed = true;
    Presenter.Modified = true;
    MarkFocused();
  }
  if (answer.Redraw) DrawTimeAxis(ActiveDay(), answer.EditPoint);
  if (answer.HoverBox) {
    edtTime->setText(Q(answer.HoverText));
    edtTime->move(answer.HoverBox->center().x() - edtTime->width() / 2,
                  answer.HoverBox->center().y() - edtTime->height() / 2);
    edtTime->setProperty("tag", answer.HoverTag);
    edtTime->show();
  }
  switch (answer.Cursor) {
    case TWeekGridCursor::Split: imgTimeOsa->setCursor(Qt::SplitHCursor); break;
    case TWeekGridCursor::Hand: imgTimeOsa->setCursor(Qt::PointingHandCursor); break;
    case TWeekGridCursor::Default: imgTimeOsa->unsetCursor(); break;
  }
}

bool TfrmTimePrograms::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edtTime && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    Grid.ActiveDay = ActiveDay();
    const TWeekGridAnswer answer = Grid.TimeBoxKey(enter, edtTime->text().toStdString(), edtTime->property("tag").toInt());
    if (Presenter.FocusedProgram()) Presenter.Modified = true;
    Apply(answer);
    if (enter) return true;
  }
  if (event->type() == QEvent::FocusOut)
    for (QLineEdit* e : SetPointEdits)
      if (watched == e) {
        const std::string shown = TimeProg_SetPointEntry(e->text().toStdString());
        if (e->text().toStdString() != shown) e->setText(Q(shown));
        StoreProgram(true);
      }
  return TDialogForm::eventFilter(watched, event);
}

void TfrmTimePrograms::FormShow() {
  cbbTyp->setItemText(0, Q(Text(GlobalKey("tpTeplota"), "teplota")));
  cbbTyp->setItemText(1, Q(Text(GlobalKey("tpOnOff"), "onoff")));
  cbbTyp->setItemText(2, Q(Text(GlobalKey("tpSector"), "spojitý časový úsek")));
  FStyle.OnText = Text(GlobalKey("lbON"), "zap");
  FStyle.OffText = Text(GlobalKey("lbOFF"), "vyp");
  // The picture has fixed pixel geometry: its labels keep a pixel size whatever the desktop's font.
  FStyle.TimeFont = edtTime->font();
  FStyle.TimeFont.setPixelSize(9);
  FStyle.LevelFont = font();
  FStyle.LevelFont.setPixelSize(11);
  pmONOFF_NoLang->actions()[0]->setText(Q(FStyle.OnText));
  pmONOFF_NoLang->actions()[1]->setText(Q(FStyle.OffText));
  if (Presenter.FileUnclean)
    ShowMessageBox(this,
                   Text(GlobalKey("textMSG_TimeProgramsFileUnclean"),
                        "The time programs file could not be read as written; OK asks before writing over it:") +
                       " " + Presenter.SideFileName(),
                   true, Language());
  DrawTimeAxis(ActiveDay(), 0);
}

bool TfrmTimePrograms::CloseQuery(TModalResult& result) {
  bool ok = result == mrOk;
  // a set point still being typed goes in with OK; any other close asks only about real edits
  if (ok) StoreProgram(false);
  std::string error;
  const bool closes = Presenter.CloseQuery(
      ok,
      [this] {
        switch (ConfirmDialog(windowTitle().toStdString(), "", mbYesNoCancel, Language(), this)) {
          case mrYes: return TTimeProgramAnswer::Yes;
          case mrNo: return TTimeProgramAnswer::No;
          default: return TTimeProgramAnswer::Cancel;
        }
      },
      [this] {
        return ConfirmDialog(windowTitle().toStdString(),
                             Text(GlobalKey("textMSG_OverwriteUncleanFile"),
                                  "The file could not be read as written. Write over it?") +
                                 " " + Presenter.SideFileName(),
                             mbYesNo, Language(), this) == mrYes;
      },
      &error);
  if (!closes) {
    if (!error.empty()) ShowMessageBox(this, error, true, Language());
    return false;
  }
  if (ok) result = mrOk;
  return true;
}
