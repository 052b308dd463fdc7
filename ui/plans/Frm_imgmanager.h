#pragma once
// The image manager: the pictures of the project's image library, added from anywhere or from the
// program's own "ImageLib", removed, shown with their size; Cancel undoes the run's changes and
// every close rewrites the image library file (plans/ImageLibrary).
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <functional>
#include <string>
#include <vector>

#include "plans/ImageLibrary.h"
#include "ui/forms/Frm_Form.h"
#include "ui/forms/Questions.h"
#include "ui/forms/WindowContext.h"

class TMemIniFile;

// The folder of the picture last added with btnAdd in this program run; empty at start.
std::string& LastImageFolder();

class TfrmImageManager : public TDialogForm {
  Q_OBJECT

 public:
  // Opens the trash (the work folder "TRASH") and empties it.
  TfrmImageManager(QWidget* owner, const TWindowContext& context);

  // Lists the library of the project whose settings these are and shows the first picture.
  bool Setup(const TMemIniFile& projectIni);

  TImageLibrary Library;
  // The program's "ImageLib", where btnAdd2 starts.
  std::string ImageLibFolder;

  void btnAddClick(bool fromImageLib);
  void btnRemoveClick();
  void lbImagesClick();
  void Panel2Resize();
  // The picture shown, and its transparent colour when it has one.
  QImage Picture;
  bool PictureTransparent = false;
  uint32_t PictureTransparentColour = 0;

  QSplitter* Splitter1 = nullptr;
  QWidget* ToolBar1 = nullptr;
  QPushButton *btnAdd2 = nullptr, *btnAdd = nullptr, *btnRemove = nullptr;
  QListWidget* lbImages = nullptr;
  QWidget* Panel2 = nullptr;
  QLabel* Image1 = nullptr;
  QLabel *lblName = nullptr, *lblHeight = nullptr, *lblWidth = nullptr;
  QLineEdit *edtName = nullptr, *edtHeight = nullptr, *edtWidth = nullptr;
  QPushButton *btnOK_GlobalLang = nullptr, *btnCancel_GlobalLang = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillList(int chosen);
  std::string Text(const char* key, const char* def) const;
  // A Yes/No question under the program's name; true for Yes.
  bool Ask(const std::string& text);
  void ShowError(const std::string& text);

  TQuestions& FQuestions;
};
