/*
 * Puts the dialog together in code and keeps the list, the three fields and the picture in step
 * with Library. Row n of lbImages stands for Library.Entries()[n], so a changed library goes
 * through FillList, which rebuilds the rows and lets lbImagesClick load the chosen file and
 * Panel2Resize draw it. The constructor opens the trash first; Setup then reads the library and
 * fills the list. Closing passes through the close query, where Library.Close decides whether the
 * dialog may go.
 */
#include "ui/plans/Frm_imgmanager.h"

#include <QBitmap>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPixmap>
#include <QVBoxLayout>

#include "common/Pictures.h"
#include "common/SpecialFolders.h"
#include "common/TextProvider.h"
#include "deploy/DeployFiles.h"
#include "lang/Fce_language.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/TextUtils.h"
#include "ui/forms/Frm_Dialogs.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// A local static handed out by reference: callers read and assign the same string, which outlives
// the single dialog.
std::string& LastImageFolder() {
  static std::string folder;
  return folder;
}

TfrmImageManager::TfrmImageManager(QWidget* owner, const TWindowContext& context)
    : TDialogForm(owner, "frmImageManager", context.Language), FQuestions(*context.Questions) {
  setWindowTitle("Image library");
  SetDesignedSize(578, 353);
  auto* layout = new QVBoxLayout(this);
  NEW_CONTROL(Splitter1, this);
  layout->addWidget(Splitter1, 1);

  auto* left = new QWidget(Splitter1);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  // A column of buttons rather than a tool bar, which would fold long texts away.
  NEW_CONTROL(ToolBar1, left);
  auto* tools = new QVBoxLayout(ToolBar1);
  tools->setContentsMargins(0, 0, 0, 0);
  NEW_CONTROL(btnAdd2, ToolBar1, "Add from the library");
  NEW_CONTROL(btnAdd, ToolBar1, "Add");
  NEW_CONTROL(btnRemove, ToolBar1, "Remove");
  for (QPushButton* b : {btnAdd2, btnAdd, btnRemove}) tools->addWidget(b);
  leftLayout->addWidget(ToolBar1);
  NEW_CONTROL(lbImages, left);
  lbImages->setMinimumWidth(160);
  leftLayout->addWidget(lbImages, 1);
  Splitter1->addWidget(left);

  NEW_CONTROL(Panel2, Splitter1);
  // A plain child widget paints its palette's Window colour only with auto-fill on; without it the
  // white set below would not show.
  Panel2->setAutoFillBackground(true);
  QPalette white = Panel2->palette();
  white.setColor(QPalette::Window, Qt::white);
  Panel2->setPalette(white);
  auto* right = new QVBoxLayout(Panel2);
  NEW_CONTROL(Image1, Panel2);
  Image1->setAlignment(Qt::AlignCenter);
  // The explicit minimum replaces the label's own hint, which is the size of the pixmap it holds.
  // Without it the label could grow with the window but not shrink again.
  Image1->setMinimumSize(200, 150);
  // The pixmap is scaled to the label's size, so eventFilter has to see the label's resize events.
  Image1->installEventFilter(this);
  right->addWidget(Image1, 1);
  auto* strip = new QGridLayout;
  NEW_CONTROL(lblName, Panel2, "Name");
  NEW_CONTROL(lblHeight, Panel2, "Height");
  NEW_CONTROL(lblWidth, Panel2, "Width");
  NEW_CONTROL(edtName, Panel2);
  NEW_CONTROL(edtHeight, Panel2);
  NEW_CONTROL(edtWidth, Panel2);
  int column = 0;
  for (auto [label, edit] : {std::pair{lblName, edtName}, std::pair{lblHeight, edtHeight}, std::pair{lblWidth, edtWidth}}) {
    edit->setEnabled(false);
    label->setBuddy(edit);
    strip->addWidget(label, 0, column);
    strip->addWidget(edit, 1, column);
    // The name gets three fifths of the width, height and width one fifth each.
    strip->setColumnStretch(column, column == 0 ? 3 : 1);
    ++column;
  }
  right->addLayout(strip);
  Splitter1->addWidget(Panel2);
  Splitter1->setStretchFactor(1, 1);
  Splitter1->setChildrenCollapsible(false);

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

  connect(btnAdd2, &QPushButton::clicked, this, [this] { btnAddClick(true); });
  connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(false); });
  connect(btnRemove, &QPushButton::clicked, this, [this] { btnRemoveClick(); });
  connect(lbImages, &QListWidget::itemClicked, this, [this] { lbImagesClick(); });
  // Moves by keyboard arrive here, a click on the row that is already current only through
  // itemClicked. A click on another row runs lbImagesClick twice, which merely loads the same
  // picture again. Row -1 means that no row is current.
  connect(lbImages, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) lbImagesClick();
  });
  // Anything but OK is passed to Library.Close as true. When it fails, returning false keeps the
  // dialog open, and the list is rebuilt from what the library holds now, with no row chosen.
  SetOnCloseQuery([this](TModalResult& result) {
    std::vector<std::string> errors;
    if (Library.Close(result != mrOk, &errors)) return true;
    ShowError(JoinText(errors, "\n"));
    FillList(-1);
    return false;
  });

  std::string error;
  // A failure is only told; the dialog is still built and can be shown.
  if (!Library.OpenTrash(WorkFolder("TRASH"), &error)) ShowError(error);
}

std::string TfrmImageManager::Text(const char* key, const char* def) const { return GlobalTextOr(Language(), key, def); }

bool TfrmImageManager::Ask(const std::string& text) {
  const std::string title = QCoreApplication::applicationName().isEmpty()
                                ? windowTitle().toStdString()
                                : QCoreApplication::applicationName().toStdString();
  return FQuestions.Confirm(this, text, title);
}

void TfrmImageManager::ShowError(const std::string& text) { FQuestions.Tell(this, text, true); }

// The result is true even when the library could not be set up: the error is told and the list
// shows whatever entries there are. An empty library passes -1, as there is no first row to
// choose.
bool TfrmImageManager::Setup(const TMemIniFile& projectIni) {
  std::string error;
  if (!Library.Setup(projectIni.FileName(), &error)) ShowError(error);
  FillList(Library.Entries().empty() ? -1 : 0);
  return true;
}

// Signals are blocked because clearing and refilling would otherwise fire currentRowChanged on
// half-filled rows; that is why lbImagesClick is called by hand at the end. With chosen -1 no row
// is current, and the fields and picture stay as they were.
void TfrmImageManager::FillList(int chosen) {
  QSignalBlocker block(lbImages);
  lbImages->clear();
  for (const TImageEntry& e : Library.Entries()) {
    lbImages->addItem(Q(e.Name));
    lbImages->item(lbImages->count() - 1)->setData(Qt::UserRole, e.Added ? 0xFFFF : 0);
  }
  lbImages->setCurrentRow(chosen);
  if (chosen >= 0) lbImagesClick();
}

void TfrmImageManager::lbImagesClick() {
  const int row = lbImages->currentRow();
  if (row < 0 || row >= int(Library.Entries().size())) return;
  const std::string& name = Library.Entries()[row].Name;
  QImage picture;
  TLoadedImage loaded{&picture};
  // The name is appended without a separator, so ImageDir has to end with one.
  if (LoadImageFile(Library.ImageDir + name, loaded)) {
    Picture = picture;
    PictureTransparent = loaded.Transparent;
    PictureTransparentColour = loaded.TransparentColour;
  } else {
    // A null image has height and width 0, so the fields show 0 beside the name and Panel2Resize
    // empties the label. The old transparent colour may stay, as it is read only while
    // PictureTransparent is set.
    Picture = QImage();
    PictureTransparent = false;
  }
  edtName->setText(Q(name));
  edtHeight->setText(QString::number(Picture.height()));
  edtWidth->setText(QString::number(Picture.width()));
  Panel2Resize();
}

void TfrmImageManager::Panel2Resize() {
  if (Picture.isNull()) {
    Image1->setPixmap(QPixmap());
    return;
  }
  // Scaling starts from Picture each time, not from the pixmap shown, so repeated resizing does
  // not blur it further.
  const QRect shown = FitPicture(Picture.size(), Image1->contentsRect().size());
  QPixmap pixmap = QPixmap::fromImage(Picture.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  if (PictureTransparent) {
    const uint32_t c = PictureTransparentColour;
    // The lowest byte is red: 0xFF8040 gives red 64, green 128, blue 255. MaskInColor makes the
    // matching pixels transparent.
    const QColor key(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF));
    pixmap.setMask(pixmap.createMaskFromColor(key, Qt::MaskInColor));
  }
  Image1->setPixmap(pixmap);
}

bool TfrmImageManager::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image1 && event->type() == QEvent::Resize) Panel2Resize();
  return TDialogForm::eventFilter(watched, event);
}

void TfrmImageManager::btnAddClick(bool fromImageLib) {
  std::string folder = GetSpecialDir(CSIDL_PERSONAL);
  if (fromImageLib)
    folder = ImageLibFolder;
  else if (!LastImageFolder().empty())
    folder = LastImageFolder();
  // EMF and WMF have no decoder here.
  const auto pick = FQuestions.PickFile(
      this, {TFilePickKind::OpenMany, {}, folder,
             "All images (*.jpg *.jpeg *.bmp *.png *.gif);;JPEG (*.jpg *.jpeg);;Bitmaps (*.bmp);;PNG (*.png);;GIF (*.gif)"});
  // A dismissed file dialog changes nothing; past this line files.front() exists.
  if (!pick || pick->Files.empty()) return;
  const std::vector<std::string>& files = pick->Files;
  // Remembered before the files are added, so it holds even if each of them fails. Picks from the
  // image library leave it alone.
  if (!fromImageLib) LastImageFolder() = ExtractFilePath(files.front());
  std::vector<std::string> errors;
  int shown = -1;
  for (const std::string& file : files) {
    // Library.Add asks back through this function while it works on a file; the answer true lets
    // it go on.
    const TImageAddResult r = Library.Add(file, [this](TImageQuestion q) {
      return q == TImageQuestion::Large
                 ? Ask(Text(GlobalKey("glbMSG_ImageSizeError"),
                            "Obrázek má velikou a nedoporučenou velikost. Opravdu se má použít?"))
                 : Ask(Text(GlobalKey("glbMSG_ImageExistRewrite"), "Obrázek již existuje. Přepsat?"));
    });
    if (!r.Error.empty()) errors.push_back(r.Error);
    if (r.Copied) shown = r.Index;
  }
  // The last file copied becomes the chosen row. With errors alone the current row is kept; it is
  // read before FillList clears the list.
  if (shown >= 0 || !errors.empty()) FillList(shown >= 0 ? shown : lbImages->currentRow());
  if (!errors.empty()) ShowError(JoinText(errors, "\n"));
}

void TfrmImageManager::btnRemoveClick() {
  const int row = lbImages->currentRow();
  if (row < 0) return;
  std::string error;
  // On failure the rows are rebuilt before the message appears, so the list behind it already
  // matches the library.
  if (!Library.Remove(row, &error)) {
    FillList(-1);
    ShowError(error);
    return;
  }
  // The entry above becomes the chosen one; above the first nothing is, and the fields keep
  // showing the removed picture.
  FillList(row - 1);
}
