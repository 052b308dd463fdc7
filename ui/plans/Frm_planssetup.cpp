/*
 * Lets the user edit one plan's caption, background picture, colour and web options in a modal
 * dialog. The constructor builds the two tabs and connects the buttons; the caller then fills in
 * the demo folder and the list of other plans. A chosen picture file is decoded first and replaces
 * Picture and PicturePath together when that succeeds, after which the preview is redrawn. The
 * Changed flag is what the close query looks at to decide whether to ask before the dialog is left
 * without OK.
 */
#include "ui/plans/Frm_planssetup.h"

#include <QColorDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPixmap>
#include <QVBoxLayout>

#include "common/Pictures.h"
#include "lang/Fce_language.h"
#include "platform/FileIO.h"
#include "ui/forms/Frm_Dialogs.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// The question service is kept as a reference, so context.Questions must not be null and must
// outlive the dialog.
TfrmPlansSetup::TfrmPlansSetup(QWidget* owner, const TWindowContext& context)
    : TDialogForm(owner, "frmPlansSetup", context.Language), FQuestions(*context.Questions) {
  setWindowTitle("Plan setup");
  SetDesignedSize(400, 480);
  auto* layout = new QVBoxLayout(this);
  auto* caption = new QHBoxLayout;
  NEW_CONTROL(lblPopis, this, "Caption");
  NEW_CONTROL(lbledtPlanCaption, this);
  caption->addWidget(lblPopis);
  caption->addWidget(lbledtPlanCaption, 1);
  layout->addLayout(caption);
  NEW_CONTROL(pgcPlanSetup_NoLang, this);
  layout->addWidget(pgcPlanSetup_NoLang, 1);

  NEW_CONTROL(tsBackgroundSetup, pgcPlanSetup_NoLang);
  pgcPlanSetup_NoLang->addTab(tsBackgroundSetup, "Background");
  auto* background = new QVBoxLayout(tsBackgroundSetup);
  NEW_CONTROL(Image1, tsBackgroundSetup);
  Image1->setMinimumSize(320, 240);
  Image1->setAlignment(Qt::AlignCenter);
  Image1->setFrameShape(QFrame::StyledPanel);
  background->addWidget(Image1, 1);
  auto* loads = new QHBoxLayout;
  NEW_CONTROL(btnLoadImage, tsBackgroundSetup, "Load picture");
  NEW_CONTROL(btnDemoPlans, tsBackgroundSetup, "Demo plans");
  loads->addWidget(btnLoadImage);
  loads->addWidget(btnDemoPlans);
  loads->addStretch(1);
  background->addLayout(loads);

  NEW_CONTROL(tsOtherSetup, pgcPlanSetup_NoLang);
  pgcPlanSetup_NoLang->addTab(tsOtherSetup, "Options");
  auto* other = new QVBoxLayout(tsOtherSetup);
  NEW_CONTROL(chkWithOutMenuAndTitle, tsOtherSetup, "Web page without menu and title");
  NEW_CONTROL(chkOpenInNewWindow, tsOtherSetup, "Open in a new window");
  NEW_CONTROL(chkImageFromPlan, tsOtherSetup, "Picture of another plan");
  NEW_CONTROL(cbbImageFromPlan, tsOtherSetup);
  NEW_CONTROL(chkOnlyColor, tsOtherSetup, "Colour only");
  for (QWidget* w : std::initializer_list<QWidget*>{chkWithOutMenuAndTitle, chkOpenInNewWindow, chkImageFromPlan,
                                                    cbbImageFromPlan, chkOnlyColor})
    other->addWidget(w);
  auto* colour = new QHBoxLayout;
  NEW_CONTROL(pnlColor, tsOtherSetup);
  pnlColor->setMinimumWidth(60);
  NEW_CONTROL(btn1_NoLang, tsOtherSetup, "...");
  colour->addWidget(pnlColor);
  colour->addWidget(btn1_NoLang);
  colour->addStretch(1);
  other->addLayout(colour);
  other->addStretch(1);
  pgcPlanSetup_NoLang->setCurrentWidget(tsOtherSetup);
  // Needs pnlColor to exist, as SetColour paints the button as well as storing the colour.
  SetColour(Qt::white);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  NEW_CONTROL(btnOK_GlobalLang, this, "OK");
  NEW_CONTROL(btnCancel_GlobalLang, this, "Cancel");
  for (QPushButton* b : {btnOK_GlobalLang, btnCancel_GlobalLang}) {
    b->setMinimumWidth(75);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  BindModalResult(btnOK_GlobalLang, mrOk);
  BindModalResult(btnCancel_GlobalLang, mrCancel);
  SetDefaultButton(btnOK_GlobalLang);

  // btn1_NoLangClick calls this without testing it, so a replacement must be a real function. It
  // returns false and leaves the colour alone when the user cancels.
  PickColour = [this](QColor& c) {
    const QColor chosen = QColorDialog::getColor(c, this);
    if (!chosen.isValid()) return false;
    c = chosen;
    return true;
  };
  // textChanged also fires when code sets the text, so filling the caption marks the dialog as
  // changed unless the flag is cleared afterwards.
  connect(lbledtPlanCaption, &QLineEdit::textChanged, this, [this] { Changed = true; });
  connect(btnLoadImage, &QPushButton::clicked, this, [this] { btnLoadImageClick(); });
  connect(btnDemoPlans, &QPushButton::clicked, this, [this] { btnDemoPlansClick(); });
  connect(btn1_NoLang, &QPushButton::clicked, this, [this] { btn1_NoLangClick(); });
  connect(pnlColor, &QPushButton::clicked, this, [this] { btn1_NoLangClick(); });
  // OK and an unchanged dialog close at once. Otherwise Cancel keeps the dialog open, Yes turns
  // the result into mrOk so that the caller sees an ordinary OK, and No closes with the result it
  // had.
  SetOnCloseQuery([this](TModalResult& result) {
    if (result == mrOk || !Changed) return true;
    const TModalResult answer = FQuestions.Ask(this, "", mbYesNoCancel);
    if (answer == mrCancel) return false;
    if (answer == mrYes) result = mrOk;
    return true;
  });
}

// Remembers the folder for the demo button and takes its white picture as the starting background.
// If the file is absent or cannot be read, the current picture stays and no message appears.
// Changed is not set, since this is no edit by the user.
void TfrmPlansSetup::SetDemoFolder(const std::string& folder) {
  FDemoFolder = folder;
  const std::string white = JoinPath(folder, "white_320x240.bmp");
  if (FileExists(white)) {
    QImage picture;
    TLoadedImage loaded{&picture};
    if (LoadImageFile(white, loaded)) {
      Picture = picture;
      PicturePath = white;
      ShowPicture();
    }
  }
}

void TfrmPlansSetup::ShowPicture() {
  // Scales a copy to the label, keeping the proportions: 800 x 400 in a 320 x 240 label shows as
  // 320 x 160. Picture itself keeps its full size, and a null one clears the label.
  Image1->setPixmap(Picture.isNull() ? QPixmap()
                                     : QPixmap::fromImage(Picture.scaled(Image1->size(), Qt::KeepAspectRatio,
                                                                         Qt::SmoothTransformation)));
}

// Decodes into a local image, so a failed load reports the reason and leaves the present picture
// and its path in place.
bool TfrmPlansSetup::LoadPicture(const std::string& path) {
  QImage picture;
  TLoadedImage loaded{&picture};
  if (!LoadImageFile(path, loaded)) {
    FQuestions.Tell(this, path + ": " + loaded.Error, true);
    return false;
  }
  Picture = picture;
  PicturePath = path;
  ShowPicture();
  return true;
}

void TfrmPlansSetup::btnLoadImageClick() {
  // EMF and WMF have no decoder here; PNG and GIF have.
  const auto pick = FQuestions.PickFile(
      this, {TFilePickKind::Open, {}, FDialogFolder,
             "All (*.jpg *.jpeg *.bmp *.png *.gif);;JPEG (*.jpg *.jpeg);;Bitmaps (*.bmp);;PNG (*.png);;GIF (*.gif)"});
  if (!pick) return;
  const std::string chosen = pick->File();
  // Stored before the load, so the next dialog opens in this folder even if the file turns out to
  // be unreadable.
  FDialogFolder = ExtractFilePath(chosen);
  if (LoadPicture(chosen)) Changed = true;
}

// Opens the same file dialog, but starting in the demo folder. After a cancel that folder remains
// the starting point for the next load as well.
void TfrmPlansSetup::btnDemoPlansClick() {
  FDialogFolder = FDemoFolder;
  btnLoadImageClick();
}

void TfrmPlansSetup::btn1_NoLangClick() {
  QColor c = FColour;
  if (PickColour(c)) SetColour(c);
}

// Keeps the stored colour and the button's background in step, so change the colour through here
// and not through FColour.
void TfrmPlansSetup::SetColour(QColor colour) {
  FColour = colour;
  pnlColor->setStyleSheet(QString("background: %1;").arg(colour.name()));
}

void TfrmPlansSetup::FillPlanPictureList(const TPlanPictureChoice& choice) {
  cbbImageFromPlan->clear();
  // Each row carries its plan's index as data, because the row and the index can differ.
  for (const auto& [caption, index] : choice.Entries) cbbImageFromPlan->addItem(Q(caption), index);
  // Chosen is a row of this list, not a plan index. With entries for plans 0 and 2 and Chosen 1,
  // ChosenPlanIndex returns 2.
  cbbImageFromPlan->setCurrentIndex(choice.Chosen);
}

// Returns -1 when no row is selected; the test is needed because empty item data would convert to
// 0, which could be taken for a plan.
int TfrmPlansSetup::ChosenPlanIndex() const {
  return cbbImageFromPlan->currentIndex() < 0 ? -1 : cbbImageFromPlan->currentData().toInt();
}
