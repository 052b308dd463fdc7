// The image manager offscreen: where its open dialogs start, adding with the questions, removing
// the first entry, Cancel undoing the run, a failed close keeping the window, and its picture in
// Czech at 150 %.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QTimer>
#include <filesystem>

#include "BuiltInLanguage.h"
#include "FileTestUtil.h"
#include "FormScreenshot.h"
#include "ScriptedQuestions.h"
#include "TestEnvironment.h"
#include "common/SpecialFolders.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "ui/plans/Frm_imgmanager.h"

namespace {

// Returns a picture of one colour as the bytes of an encoded file, so no image files need to lie
// beside the tests. The size matters: the tests recognise a picture by the width and height the
// window shows.
std::string Encoded(QColor colour, const char* format, QSize size = {40, 30}) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes.toStdString();
}

// Gives each test a project folder with two pictures already in its library and a separate folder
// to add from. Questions are answered from a script, so no real dialog opens.
class ImageManagerForm : public ::testing::Test {
 protected:
  void SetUp() override {
    Language = BuiltInLanguage(1029);
    Dir = MakeTestDir("imgmanager") + "/";
    Project = std::make_unique<TMemIniFile>(Dir + "project/house.oxr");
    // The two library pictures differ in size, 60 by 120 and 40 by 30, so a height of 120
    // identifies the door. The file text.png has a picture's name but plain text inside, for the
    // refusal of a file that cannot be decoded.
    PutFile(Dir + "project/IMGLIB/door.png", Encoded(Qt::darkGreen, "PNG", {60, 120}));
    PutFile(Dir + "project/IMGLIB/lamp.bmp", Encoded(Qt::yellow, "BMP"));
    PutFile(Dir + "pictures/red.bmp", Encoded(Qt::red, "BMP"));
    PutFile(Dir + "pictures/text.png", "no picture at all");
  }
  // The library folder is pointed into the test directory before Setup, which then loads the
  // project's pictures.
  void Prepare(TfrmImageManager& form) {
    form.ImageLibFolder = Dir + "ImageLib";
    form.Setup(*Project);
  }
  TWindowContext Context() {
    TWindowContext c;
    c.Language = Language.get();
    c.Questions = &Questions;
    return c;
  }
  // Collects the messages the window told the user, leaving out its questions and file dialogs.
  std::vector<std::string> Errors() const { return Questions.Texts(TScriptedQuestions::TKind::Tell); }
  std::unique_ptr<TLanguage> Language;
  std::unique_ptr<TMemIniFile> Project;
  std::string Dir;
  TScriptedQuestions Questions;
};

TEST_F(ImageManagerForm, TheOpenDialogsStartInTheLibraryOrWhereTheLastAddLeftOff) {
  // The last folder is remembered outside the window, so it is cleared before and after. Otherwise
  // the first start folder would depend on the tests that ran earlier.
  LastImageFolder().clear();
  TfrmImageManager form(nullptr, Context());
  Prepare(form);
  const std::string red = Dir + "pictures/red.bmp";
  // The first add finds no red.bmp in the project and asks nothing. The second and third meet the
  // existing file, so each needs a Yes, which makes two questions in all.
  Questions.ChooseMany({red});
  form.btnAddClick(false);
  Questions.ChooseMany({red}).Yes();
  form.btnAddClick(true);
  Questions.ChooseMany({red}).Yes();
  form.btnAddClick(false);
  EXPECT_EQ(Questions.Texts(TScriptedQuestions::TKind::Confirm).size(), 2u) << "the file is there: replace it?";
  const auto starts = Questions.Texts(TScriptedQuestions::TKind::PickFile);
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_EQ(starts[0], GetSpecialDir(CSIDL_PERSONAL));
  EXPECT_EQ(starts[1], Dir + "ImageLib");
  // The plain add starts where the previous one picked its file, although that one had been opened
  // in the library folder.
  EXPECT_EQ(starts[2], Dir + "pictures/");
  LastImageFolder().clear();
}

TEST_F(ImageManagerForm, AnAddedPictureIsChosenAndShownAndAFileThatIsNoPictureIsNamed) {
  TfrmImageManager form(nullptr, Context());
  Prepare(form);
  EXPECT_EQ(form.lbImages->currentRow(), 0);
  EXPECT_EQ(form.edtName->text(), "door.png");
  // The bad file comes first on purpose: its refusal must not keep the second one from being added
  // and chosen.
  Questions.ChooseMany({Dir + "pictures/text.png", Dir + "pictures/red.bmp"});
  form.btnAddClick(false);
  ASSERT_EQ(form.lbImages->count(), 3);
  EXPECT_EQ(form.lbImages->currentItem()->text(), "red.bmp");
  EXPECT_EQ(form.lbImages->currentItem()->data(Qt::UserRole).toInt(), 0xFFFF);
  EXPECT_EQ(form.edtWidth->text(), "40");
  EXPECT_EQ(form.edtHeight->text(), "30");
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("text.png: not a picture"), std::string::npos) << Errors()[0];
  EXPECT_EQ(Questions.Asked.size(), 2u) << "the file dialog and the message, no question";
}

TEST_F(ImageManagerForm, RemovingTheFirstEntryLeavesNothingChosenAndTheFieldsAsTheyWere) {
  TfrmImageManager form(nullptr, Context());
  Prepare(form);
  form.btnRemoveClick();
  // Removing row 0 selects no neighbour. The fields keep the door's name and height although its
  // entry is gone.
  EXPECT_EQ(form.lbImages->currentRow(), -1);
  EXPECT_EQ(form.lbImages->count(), 1);
  EXPECT_EQ(form.edtName->text(), "door.png");
  EXPECT_EQ(form.edtHeight->text(), "120");
  // Nothing chosen: the button does nothing.
  form.btnRemoveClick();
  EXPECT_EQ(form.lbImages->count(), 1);
}

TEST_F(ImageManagerForm, CancelUndoesTheRunAndRewritesTheLibraryFile) {
  {
    TfrmImageManager form(nullptr, Context());
    Prepare(form);
    Questions.ChooseMany({Dir + "pictures/red.bmp"});
    form.btnAddClick(false);
    // The row is looked up by name, because adding red.bmp has changed the list and moved the
    // selection.
    form.lbImages->setCurrentRow(form.Library.IndexOf("door.png"));
    form.btnRemoveClick();
    // ShowModal blocks, so the click is queued beforehand and runs as soon as the modal loop
    // starts.
    QTimer::singleShot(0, [&] { form.btnCancel_GlobalLang->click(); });
    EXPECT_EQ(form.ShowModal(), mrCancel);
  }
  EXPECT_TRUE(FileExists(Dir + "project/IMGLIB/door.png"));
  EXPECT_FALSE(FileExists(Dir + "project/IMGLIB/red.bmp"));
  TMemIniFile library(Dir + "project/house.oxril");
  EXPECT_EQ(library.ReadString("IMG00000", "Source", ""), "lamp.bmp");
  // The removed picture returns behind lamp.bmp as the second entry. The height of 120 shows that
  // it is the door.
  EXPECT_EQ(library.ReadString("IMG00001", "Name", ""), "IMG00001.png");
  EXPECT_EQ(library.ReadString("IMG00001", "Height", ""), "120");
}

TEST_F(ImageManagerForm, AFailedWriteOfTheLibraryFileNamesItAndKeepsTheWindow) {
  TfrmImageManager form(nullptr, Context());
  Prepare(form);
  // A folder where the library file should be cannot be replaced by a file.
  std::filesystem::create_directories(Dir + "project/house.oxril/x");
  // Despite its name, this becomes 1 when the window is still visible after the first OK. Once the
  // obstructing folder is gone, the second OK writes the file and closes, so exactly one error is
  // reported.
  int closes = 0;
  QTimer::singleShot(0, [&] {
    form.btnOK_GlobalLang->click();
    closes = form.isVisible() ? 1 : 0;
    std::filesystem::remove_all(Dir + "project/house.oxril");
    form.btnOK_GlobalLang->click();
  });
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(closes, 1);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("house.oxril"), std::string::npos) << Errors()[0];
  EXPECT_TRUE(FileExists(Dir + "project/house.oxril"));
}

TEST_F(ImageManagerForm, CzechAtOneAndAHalfTimesTheFontCutsNoText) {
  TFontScale scale(150);
  TfrmImageManager form(nullptr, Context());
  Prepare(form);
  form.show();
  QApplication::processEvents();
  // A widget narrower than its size hint would cut its text. Events are processed first so that
  // the layout has settled before the widths are compared.
  for (QWidget* w : std::initializer_list<QWidget*>{form.btnAdd2, form.btnAdd, form.btnRemove, form.lblName,
                                                    form.lblHeight, form.lblWidth, form.btnOK_GlobalLang,
                                                    form.btnCancel_GlobalLang})
    EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
  EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Knihovna obrázků"));
  EXPECT_FALSE(SaveScreenshot(&form, "imgmanager_cs_150").empty());
  EXPECT_LE(form.minimumSizeHint().width(), 1024);
  form.close();
}

}  // namespace
