// The image library's run: questions by size and name, undo on Cancel through the trash, the
// library file's sections, checked deletes and moves, and where a picture is shown.
#include "plans/ImageLibrary.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <filesystem>

#include "FileTestUtil.h"
#include "GuiApp.h"
#include "TestEnvironment.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"

namespace {

// The same colour, format and size give the same bytes, so tests can call this again to tell which
// picture a file holds.
std::string Encoded(QColor colour, const char* format, QSize size = {4, 3}) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes.toStdString();
}

// A 1 x 1 GIF, which Qt can read but not write.
const std::string kGif(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\x10\x20\x30\xff\xff\xff,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01"
    "\x00;",
    35);

// Each test gets a project with an empty picture folder, a trash folder, and two pictures outside
// the library to add. Files a test puts straight into ImageDir count as old pictures once Refresh
// has listed them.
class ImageLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApp();
    Dir = MakeTestDir("imagelibrary") + "/";
    PutFile(Dir + "project/house.oxr", "[SETUP]\n");
    Outside = Dir + "outside/";
    PutFile(Outside + "red.bmp", Encoded(Qt::red, "BMP"));
    PutFile(Outside + "blue.png", Encoded(Qt::blue, "PNG"));
    std::string error;
    // The trash is opened before the library is set up. If either step fails, its message appears
    // in the test output.
    ASSERT_TRUE(Lib.OpenTrash(Dir + "trash", &error)) << error;
    ASSERT_TRUE(Lib.Setup(Dir + "project/house.oxr", &error)) << error;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const TImageEntry& e : Lib.Entries()) names.push_back(e.Name);
    return names;
  }
  // Answers yes to every question and records it in Asked, so a test can check both the result and
  // what was asked.
  TImageAddResult AddAgreeing(const std::string& source) {
    return Lib.Add(source, [this](TImageQuestion q) {
      Asked.push_back(q);
      return true;
    });
  }
  std::string Dir, Outside;
  TImageLibrary Lib;
  std::vector<TImageQuestion> Asked;
};

TEST_F(ImageLibrary, SetupMakesTheFolderAndNamesTheLibraryFile) {
  EXPECT_EQ(Lib.ImageDir, Dir + "project/IMGLIB/");
  EXPECT_TRUE(std::filesystem::is_directory(Lib.ImageDir));
  // The library file takes the project's full name with "il" added, so house.oxr gives
  // house.oxril.
  EXPECT_EQ(Lib.LibraryFile, Dir + "project/house.oxril");
  EXPECT_TRUE(Lib.Entries().empty());
}

TEST_F(ImageLibrary, OnlyPicturesAboveTwentyFiveThousandSixHundredBytesAsk) {
  // The limit itself does not ask: 25600 bytes pass without a question, and 25601 bring exactly
  // one, about the size.
  for (const auto& [size, asks] : {std::pair{25600u, false}, std::pair{25601u, true}}) {
    std::string bytes = Encoded(Qt::green, "BMP");
    // The zeros after the picture data only bring the file to the wanted size; it still decodes as
    // a BMP.
    bytes.resize(size, '\0');
    const std::string source = Outside + "big" + std::to_string(size) + ".bmp";
    PutFile(source, bytes);
    Asked.clear();
    const TImageAddResult r = AddAgreeing(source);
    EXPECT_TRUE(r.Added) << size << " " << r.Error;
    EXPECT_EQ(Asked == std::vector{TImageQuestion::Large}, asks) << size;
    EXPECT_EQ(Asked.empty(), !asks) << size;
  }
  // No to the question skips the file without a word.
  const TImageAddResult skipped = Lib.Add(Outside + "big25601.bmp", [](TImageQuestion) { return false; });
  EXPECT_FALSE(skipped.Copied);
  EXPECT_TRUE(skipped.Error.empty());
}

TEST_F(ImageLibrary, CancelDeletesTheAdditionsAndBringsBackTheRemovals) {
  // Both files are there before Refresh, so they belong to the state that Cancel has to restore.
  PutFile(Lib.ImageDir + "old.png", Encoded(Qt::yellow, "PNG"));
  PutFile(Lib.ImageDir + "door.bmp", Encoded(Qt::gray, "BMP"));
  Lib.Refresh();
  ASSERT_TRUE(AddAgreeing(Outside + "red.bmp").Added);
  std::string error;
  ASSERT_TRUE(Lib.Remove(Lib.IndexOf("old.png"), &error)) << error;
  EXPECT_FALSE(FileExists(Lib.ImageDir + "old.png"));
  EXPECT_TRUE(FileExists(Lib.TrashDir + "old.png"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"door.bmp", "red.bmp"}));

  std::vector<std::string> errors;
  // Cancel deletes red.bmp, added in this run, and moves old.png back from the trash. Of the three
  // pictures seen in the run, the two original ones remain.
  EXPECT_TRUE(Lib.Close(true, &errors));
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(Snapshot(Lib.ImageDir).size(), 2u);
  EXPECT_EQ(GetFile(Lib.ImageDir + "old.png"), Encoded(Qt::yellow, "PNG"));
  EXPECT_FALSE(FileExists(Lib.ImageDir + "red.bmp"));
  EXPECT_TRUE(Snapshot(Lib.TrashDir).empty());
  // The library file describes the folder after the undo.
  TMemIniFile ini(Lib.LibraryFile);
  // Sections are numbered in the order of the names: door.bmp is 0 and old.png is 1. A section 2
  // would mean the file was written before the undo.
  EXPECT_EQ(ini.ReadString("IMG00000", "Source", ""), "door.bmp");
  EXPECT_EQ(ini.ReadString("IMG00001", "Source", ""), "old.png");
  EXPECT_FALSE(ini.SectionExists("IMG00002"));
}

TEST_F(ImageLibrary, OkKeepsTheChangesAndEmptiesTheTrash) {
  PutFile(Lib.ImageDir + "old.png", Encoded(Qt::yellow, "PNG"));
  Lib.Refresh();
  ASSERT_TRUE(AddAgreeing(Outside + "blue.png").Added);
  std::string error;
  ASSERT_TRUE(Lib.Remove(Lib.IndexOf("old.png"), &error));
  // With false the changes stay: blue.png is kept, and old.png is lost for good when the trash is
  // emptied.
  EXPECT_TRUE(Lib.Close(false, nullptr));
  EXPECT_EQ(Snapshot(Lib.ImageDir).size(), 1u);
  EXPECT_TRUE(FileExists(Lib.ImageDir + "blue.png"));
  EXPECT_TRUE(Snapshot(Lib.TrashDir).empty());
}

TEST_F(ImageLibrary, APictureAddedInThisRunIsDeletedWhenRemoved) {
  ASSERT_TRUE(AddAgreeing(Outside + "red.bmp").Added);
  EXPECT_TRUE(Lib.Entries()[0].Added);
  std::string error;
  // The picture was not there before the run, so there is nothing to bring back and it is deleted
  // without going through the trash.
  ASSERT_TRUE(Lib.Remove(0, &error));
  EXPECT_FALSE(FileExists(Lib.ImageDir + "red.bmp"));
  EXPECT_TRUE(Snapshot(Lib.TrashDir).empty());
  EXPECT_TRUE(Lib.Entries().empty());
}

TEST_F(ImageLibrary, AnOverwrittenPictureComesBackOnCancel) {
  PutFile(Lib.ImageDir + "red.bmp", Encoded(Qt::black, "BMP"));
  Lib.Refresh();
  const TImageAddResult r = AddAgreeing(Outside + "red.bmp");
  EXPECT_EQ(Asked, std::vector{TImageQuestion::Exists});
  EXPECT_TRUE(r.Copied);
  // The name was in the list already, so the file is copied but no entry is added, and the
  // existing index 0 is returned.
  EXPECT_FALSE(r.Added);
  EXPECT_EQ(r.Index, 0);
  EXPECT_EQ(GetFile(Lib.ImageDir + "red.bmp"), Encoded(Qt::red, "BMP"));
  // A second overwrite keeps the first original in the trash.
  PutFile(Outside + "again/red.bmp", Encoded(Qt::white, "BMP"));
  ASSERT_TRUE(AddAgreeing(Outside + "again/red.bmp").Copied);
  EXPECT_EQ(GetFile(Lib.TrashDir + "red.bmp"), Encoded(Qt::black, "BMP"));
  // Removed after the overwrite, the original still waits in the trash.
  std::string error;
  ASSERT_TRUE(Lib.Remove(0, &error));
  // Neither the second overwrite nor the removal may put a newer picture over the black original,
  // as that is the one Cancel returns.
  EXPECT_EQ(GetFile(Lib.TrashDir + "red.bmp"), Encoded(Qt::black, "BMP"));
  ASSERT_TRUE(Lib.Close(true, nullptr));
  EXPECT_EQ(GetFile(Lib.ImageDir + "red.bmp"), Encoded(Qt::black, "BMP"));
}

TEST_F(ImageLibrary, AFileThatIsNoPictureIsNotAdded) {
  // The name ends in .png but the contents are text, so the file has to be judged by what it
  // holds. Nothing may be left in the picture folder.
  PutFile(Outside + "notes.png", "just some text");
  const TImageAddResult r = AddAgreeing(Outside + "notes.png");
  EXPECT_FALSE(r.Copied);
  EXPECT_NE(r.Error.find("notes.png: not a picture"), std::string::npos) << r.Error;
  EXPECT_FALSE(FileExists(Lib.ImageDir + "notes.png"));
  EXPECT_TRUE(Lib.Entries().empty());
}

TEST_F(ImageLibrary, APictureAlreadyInTheLibraryIsLeftAlone) {
  PutFile(Lib.ImageDir + "red.bmp", Encoded(Qt::red, "BMP"));
  Lib.Refresh();
  // The source is the library's own file. It is recognised before the question about an existing
  // name, and its index is returned without a copy.
  const TImageAddResult r = AddAgreeing(Lib.ImageDir + "red.bmp");
  EXPECT_EQ(r.Index, 0);
  EXPECT_FALSE(r.Copied);
  EXPECT_TRUE(Asked.empty());
  EXPECT_TRUE(FileExists(Lib.ImageDir + "red.bmp"));
}

TEST_F(ImageLibrary, SectionsAreNumberedByTheFolderListAndSkipWhatDoesNotDecode) {
  PutFile(Lib.ImageDir + "a.bmp", Encoded(Qt::red, "BMP", {5, 7}));
  // The file starts with a PNG signature but does not decode. It keeps its place in the count, so
  // a.bmp gets number 0, number 1 is left out and c.gif gets number 2.
  PutFile(Lib.ImageDir + "b.png", "\x89PNG\r\n\x1a\nbroken");
  PutFile(Lib.ImageDir + "c.gif", kGif);
  std::string error;
  ASSERT_TRUE(WriteImageLibraryFile(Lib.ImageDir, Lib.LibraryFile, &error)) << error;
  EXPECT_EQ(GetFile(Lib.LibraryFile),
            "[IMG00000]\r\nSource=a.bmp\r\nName=IMG00000.bmp\r\nWidth=5\r\nHeight=7\r\n\r\n"
            "[IMG00002]\r\nSource=c.gif\r\nName=IMG00002.gif\r\nWidth=1\r\nHeight=1\r\n\r\n");
}

TEST_F(ImageLibrary, AFailedMoveNamesTheFileAndTheListShowsTheFolder) {
  PutFile(Lib.ImageDir + "old.png", Encoded(Qt::yellow, "PNG"));
  PutFile(Lib.ImageDir + "other.png", Encoded(Qt::yellow, "PNG"));
  Lib.Refresh();
  // A trash that is a file cannot take the picture.
  PutFile(Dir + "trashfile", "x");
  Lib.TrashDir = Dir + "trashfile/";
  // Deleted without the library knowing. That the name is gone from the list afterwards shows that
  // a failed removal reads the folder again.
  std::filesystem::remove(Lib.ImageDir + "other.png");
  std::string error;
  // The move fails because the trash path leads through an ordinary file. The picture has to stay
  // where it was, and the message names its full path.
  EXPECT_FALSE(Lib.Remove(Lib.IndexOf("old.png"), &error));
  EXPECT_NE(error.find(Lib.ImageDir + "old.png"), std::string::npos) << error;
  EXPECT_TRUE(FileExists(Lib.ImageDir + "old.png"));
  EXPECT_EQ(Names(), std::vector<std::string>{"old.png"});
}

TEST(FitPicture, SmallPicturesAreCentredLargeOnesShrunkInProportion) {
  struct TCase {
    QSize Picture, Area;
    QRect Expected;
  };
  // A 40 x 20 picture keeps its size, with margins (100 - 40) / 2 = 30 and (80 - 20) / 2 = 30. 200
  // x 100 is halved to 100 x 50 and starts at (80 - 50) / 2 = 15. 50 x 400 is limited by its
  // height, shrinks to a fifth, 10 x 80, and starts at 45. A picture of exactly the area's size
  // fills it.
  for (const TCase& c : {TCase{{40, 20}, {100, 80}, {30, 30, 40, 20}}, TCase{{200, 100}, {100, 80}, {0, 15, 100, 50}},
                         TCase{{50, 400}, {100, 80}, {45, 0, 10, 80}}, TCase{{100, 80}, {100, 80}, {0, 0, 100, 80}}})
    EXPECT_EQ(FitPicture(c.Picture, c.Area), c.Expected) << c.Picture.width() << "x" << c.Picture.height();
}

}  // namespace
