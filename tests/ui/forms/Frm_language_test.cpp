/*
 * Checks how SetCaption translates a form: which key a control reads, what happens when the key is
 * absent, and what reaches the language file, the debug log and the editor. A test writes a
 * language file, builds a form with designed texts, calls SetCaption without showing the form and
 * then reads the texts back from the widgets. One further test checks LangKindOf, which sorts Qt
 * objects into the kinds of the language service.
 */
#include "ui/forms/Frm_language.h"

#include <gtest/gtest.h>

#include "Frm_LangFixture.h"
#include "platform/Log.h"

namespace {

TEST(LanguageSetCaption, TranslatesTheFixtureFormByControlName) {
  std::string path;
  auto lang = FixtureLanguage(kFixtureLanguage, false, &path);
  TfrmFixture form;
  EXPECT_TRUE(SetCaption(*lang, &form));
  // The table copies the texts while it is being initialised, so it has to come after SetCaption;
  // built earlier, it would hold the designed texts.
  struct {
    const char* What;
    QString Actual;
    const char* Expected;
  } cases[] = {
      {"form caption", form.windowTitle(), "Fixture form"},
      {"NoLang label keeps its caption", form.lblTitle_NoLang->text(), "designed title"},
      {"label on a NoLang panel", form.lblInner->text(), "Inner label"},
      {"LangTrip 1", form.btnOK_LangTrip1->text(), "Shared OK"},
      {"LangTrip 2", form.btnOK_LangTrip2->text(), "Shared OK"},
      {"GlobalLang", form.lblSwitch_GlobalLang->text(), "Switch text"},
      {"column 0", form.lvData->headerItem()->text(0), "Name"},
      {"column 1", form.lvData->headerItem()->text(1), "Value"},
      {"column without key", form.lvData->headerItem()->text(2), "designed 2"},
      {"check box", form.chkBox->text(), "Check"},
      {"group box", form.grpBox->title(), "Group"},
      {"edit keeps its text", form.edtName->text(), "user text"},
      {"tab page", form.PageControl->tabText(0), "Page"},
      {"action", form.actSave->text(), "Save"},
      {"action hint", form.actSave->toolTip(), "Save"},
      {"bound tool button shows its action", form.tbSave->text(), "Save"},
      {"missing key keeps the designed text", form.lblUnknown->text(), "designed unknown"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Actual.toStdString(), c.Expected) << c.What;
  // The walk only reads form keys: the file on disk is as written.
  std::string onDisk;
  ReadWholeFile(path, onDisk);
  EXPECT_EQ(onDisk, kFixtureLanguage);
}

TEST(LanguageSetCaption, MissingGlobalLangKeyIsAddedWithItsOwnName) {
  std::string path;
  auto lang = FixtureLanguage("[frmFixture]\r\n", false, &path);
  TfrmFixture form;
  SetCaption(*lang, &form);
  // With no entry to read, the label shows its key, which is its name without the _GlobalLang
  // suffix.
  EXPECT_EQ(form.lblSwitch_GlobalLang->text(), "lblSwitch");
  // A new reader opens the file, which proves that the key was written to disk and not just kept
  // in memory. The default "-" would show up if it were missing.
  EXPECT_EQ(TMemIniFile(path).ReadString("GlobalLangItem", "lblSwitch", "-"), "lblSwitch");
  // An ordinary missing key behaves differently: the control keeps its designed text.
  EXPECT_EQ(form.lvData->headerItem()->text(0), "designed 0");
}

TEST(LanguageSetCaption, FallbackFileFillsWhatTheActiveFileLacks) {
  std::string program = MakeTestDir("program");
  ForceDirectories(program + "/lang");
  WriteFileAtomic(program + "/lang/1033_ENU.lng", "[frmFixture]\r\nchkBox=Check EN\r\nlvData2=Third EN\r\n");
  WriteFileAtomic(program + "/lang/1029_CSY.lng", "[frmFixture]\r\nchkBox=Zaškrtnout\r\n");
  TLanguage lang("", "", false);
  lang.SetProgramFolder(program);
  // The two languages are merged key by key. chkBox is in both files and the active 1029 wins,
  // while lvData2 is only in the 1033 fallback and is taken from there.
  lang.LoadFallbackLanguage(1033);
  lang.SetLanguage(1029);
  TfrmFixture form;
  SetCaption(lang, &form);
  EXPECT_EQ(form.chkBox->text(), QString::fromUtf8("Zaškrtnout"));
  EXPECT_EQ(form.lvData->headerItem()->text(2), "Third EN");
}

TEST(LanguageSetCaption, NullOrNamelessComponentsAreRefused) {
  auto lang = FixtureLanguage(kFixtureLanguage, false);
  std::vector<std::string> lines;
  // The sink holds a reference to the local vector, so it must be removed before this test
  // returns.
  SetDebugSink([&lines](std::string_view l) { lines.emplace_back(l); });
  EXPECT_FALSE(SetCaption(*lang, nullptr));
  // Without an object name there is no key to look up, so the call returns false and leaves the
  // text alone.
  QLabel nameless("designed");
  EXPECT_FALSE(SetCaption(*lang, &nameless));
  TfrmFixture form;
  EXPECT_TRUE(SetCaption(*lang, &form));
  // Reset before the ASSERT below, which returns from the test at once when it fails and would
  // leave the sink pointing at a dead vector.
  SetDebugSink({});
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "{OXR} AControl==NULL");
  // Comparing rfind from position 0 with 0 tests how the line begins; whatever follows the prefix
  // is left out of the comparison.
  EXPECT_EQ(lines.back().rfind("{OXR} [PROFILER] endtime   TLanguage::SetCaption   ", 0), 0u) << lines.back();
  EXPECT_EQ(nameless.text(), "designed");
}

TEST(LanguageSetCaption, AFormNamedNoLangKeepsAllItsTexts) {
  auto lang = FixtureLanguage("[frmFixture_NoLang]\r\nfrmFixture_NoLang=wrong\r\nchkBox=wrong\r\nlblInner=wrong\r\n", true);
  TfrmFixture form;
  // On a form the NoLang suffix covers the controls inside as well, unlike on a panel. The file
  // has matching entries for the form and two of its controls, so a single lookup would be
  // noticed.
  form.setObjectName("frmFixture_NoLang");
  EXPECT_FALSE(SetCaption(*lang, &form));
  EXPECT_EQ(form.windowTitle(), "designed form");
  EXPECT_EQ(form.chkBox->text(), "designed check");
  EXPECT_EQ(form.lblInner->text(), "designed inner");
  // Editor() is available because the language was created with an editor. It learns the section
  // name, but both of its lists stay empty.
  EXPECT_EQ(lang->Editor()->Section, "frmFixture_NoLang");
  EXPECT_TRUE(lang->Editor()->vleHotove.empty());
  EXPECT_TRUE(lang->Editor()->vleNove.empty());
}

TEST(LanguageKinds, QtControlsMapToTheLanguageKinds) {
  TfrmFixture form;
  // The separator and the image label below are stack objects with the form as parent. Being
  // declared after the form, they are destroyed first and detach themselves, so the form does not
  // try to delete them.
  QAction separator(&form);
  separator.setSeparator(true);
  QPixmap picture(4, 4);
  picture.fill(Qt::red);
  QLabel image(&form);
  // A label that shows a picture has no caption to translate, so it is expected as NoText, whereas
  // lblInner is a Caption.
  image.setPixmap(picture);
  struct {
    const QObject* Object;
    TLangKind Kind;
  } cases[] = {
      {&form, TLangKind::Caption},           {form.lblInner, TLangKind::Caption},
      {form.pnlX_NoLang, TLangKind::NoText}, {form.lvData, TLangKind::ListView},
      {form.edtName, TLangKind::NoText},     {form.PageControl, TLangKind::NoText},
      {form.tsPage, TLangKind::Caption},     {form.tbSave, TLangKind::BoundItem},
      {&separator, TLangKind::BoundItem},    {form.actSave, TLangKind::Caption},
      {&image, TLangKind::NoText},
  };
  for (const auto& c : cases) EXPECT_EQ(LangKindOf(c.Object), c.Kind) << c.Object->objectName().toStdString();
}

}  // namespace

#include <QMenu>
#include <QMenuBar>

namespace {

TEST(LanguageSetCaption, MenusMenuItemsAndToolButtons) {
  auto lang = FixtureLanguage(
      "[frmMenus]\r\nmnuFile=File\r\nmniOpen=Open\r\nmniSep=wrong: separator\r\ntbFree=Free\r\ntbBound=wrong\r\n"
      "actBound=Bound action\r\n",
      false);
  TDialogForm form(nullptr, "frmMenus");
  auto* bar = NewControl<QMenuBar>(&form, "MainMenu1");
  auto* file = NewControl<QMenu>(bar, "mnuFile", "designed menu");
  bar->addMenu(file);
  auto* open = NewControl<QAction>(file, "mniOpen", "designed item");
  // The parent given above only owns the action; addAction is what puts it in the menu.
  file->addAction(open);
  auto* sep = NewControl<QAction>(file, "mniSep");
  sep->setSeparator(true);
  file->addAction(sep);
  auto* freeButton = NewControl<QToolButton>(&form, "tbFree");
  auto* designed = NewControl<QToolButton>(&form, "tbDesigned");
  // The file has no tbDesigned key, so the text stays, but its hint is still expected to be filled
  // from that text.
  designed->setText("Designed");
  auto* action = NewControl<QAction>(&form, "actBound", "designed action");
  auto* bound = NewControl<QToolButton>(&form, "tbBound");
  bound->setDefaultAction(action);
  ASSERT_TRUE(SetCaption(*lang, &form));
  EXPECT_EQ(file->title(), "File");
  EXPECT_EQ(open->text(), "Open");
  EXPECT_EQ(sep->text(), "");
  EXPECT_EQ(freeButton->text(), "Free");
  EXPECT_EQ(freeButton->toolTip(), "Free");
  EXPECT_EQ(designed->toolTip(), "Designed");
  // The button follows its default action, so it shows the translated action text and not its own
  // entry "wrong".
  EXPECT_EQ(bound->text(), "Bound action");
}

}  // namespace
