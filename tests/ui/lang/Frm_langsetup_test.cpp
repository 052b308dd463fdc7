/*
 * Checks the language editor that fills up while a form is being translated: which keys land in
 * its translated, new and shared lists, and what saving writes to the language file. The fixture
 * makes a language with its own file and runs SetCaption over a form, so its tests start with
 * filled lists. Later lookups through GetText and GetGlobalText add rows, tests edit rows directly
 * or through the window, and Save is judged by reading the file again. The last suite shows the
 * window at two font sizes and checks that its tabs and button fit.
 */
#include "ui/lang/Frm_langsetup.h"

#include <gtest/gtest.h>

#include <QTabBar>
#include <cstdlib>

#include "FormScreenshot.h"
#include "tests/ui/forms/Frm_LangFixture.h"

namespace {

std::vector<std::string> Keys(const std::vector<TLangRow>& rows) {
  std::vector<std::string> keys;
  for (const TLangRow& r : rows) keys.push_back(r.Key);
  return keys;
}

// Compares keys with exact case, unlike AddRow. The result points into the given vector, so it
// holds only until rows are added or removed; an absent key gives null.
const TLangRow* FindRow(const std::vector<TLangRow>& rows, const std::string& key) {
  for (const TLangRow& r : rows)
    if (r.Key == key) return &r;
  return nullptr;
}

int RowCount(const TTableView* list) { return list->model()->rowCount(); }
QString Cell(const TTableView* list, int row, int column) { return list->model()->index(row, column).data().toString(); }

std::string FileText(const std::string& path) {
  std::string s;
  ReadWholeFile(path, s);
  return s;
}

// Path has to stand before Lang: FixtureLanguage fills it through the pointer while Lang is being
// initialised. Editor() needs the language in new-language mode, which the true argument turns on;
// without it there is no editor to return.
struct TLangEditorFixture : ::testing::Test {
  std::string Path;
  std::unique_ptr<TLanguage> Lang = FixtureLanguage(kFixtureLanguage, true, &Path);
  TfrmFixture Form;
  TLangSetupPresenter& Editor() { return *Lang->Editor(); }
  void SetUp() override { SetCaption(*Lang, &Form); }
};

TEST_F(TLangEditorFixture, TranslatingAFormCollectsItsKeys) {
  EXPECT_EQ(Editor().Section, "frmFixture");
  EXPECT_EQ(Editor().ActiveFile, Lang->ActiveFile());
  // Sorted by text without case.
  EXPECT_EQ(Keys(Editor().vleHotove), (std::vector<std::string>{"chkBox", "frmFixture", "grpBox", "lblInner", "lvData0",
                                                                 "tsPage", "actSave", "btnOK", "lvData1"}));
  EXPECT_EQ(FindRow(Editor().vleHotove, "btnOK")->Text, "Shared OK");
  // Sorted by whole row; list-view columns carry their designed caption, other keys none.
  ASSERT_EQ(Keys(Editor().vleNove), (std::vector<std::string>{"lblUnknown", "lvData2"}));
  EXPECT_EQ(Editor().vleNove[0].Text, "");
  EXPECT_EQ(Editor().vleNove[1].Text, "designed 2");
  EXPECT_EQ(Keys(Editor().vleGlobal), (std::vector<std::string>{"lblSwitch"}));
}

// A key counts as present whatever its case, and a refused row leaves the first text alone: lblnew
// with "y" is turned away and lblNew keeps "x".
TEST_F(TLangEditorFixture, AddRowKeepsEachKeyOnce) {
  EXPECT_FALSE(Editor().AddRow(TLangList::Hotove, "CHKBOX", "again"));
  EXPECT_TRUE(Editor().AddRow(TLangList::Nove, "lblNew", "x"));
  EXPECT_FALSE(Editor().AddRow(TLangList::Nove, "lblnew", "y"));
  EXPECT_EQ(FindRow(Editor().vleNove, "lblNew")->Text, "x");
}

// The lookup writes its default to the file at once, but the editor's row stays blank. Save goes
// by the row, so the blank text removes "Program default" from the file again.
TEST_F(TLangEditorFixture, AnUntypedNewKeyIsLeftOutOnSaveEvenAfterTheProgramWroteItsDefault) {
  EXPECT_EQ(Lang->GetText("frmFixture", "lblUnknown", true, "Program default"), "Program default");
  EXPECT_EQ(TMemIniFile(Path).ReadString("frmFixture", "lblUnknown", "-"), "Program default");
  EXPECT_EQ(FindRow(Editor().vleNove, "lblUnknown")->Text, "");
  ASSERT_TRUE(Editor().Save());
  EXPECT_FALSE(TMemIniFile(Path).ValueExists("frmFixture", "lblUnknown"));
}

TEST_F(TLangEditorFixture, TypingInTheWindowAndSavingStoresTheText) {
  TfrmLangSetup* window = LangEditorWindow(*Lang);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->PageControl1->currentWidget(), window->tsHotove);
  ASSERT_EQ(RowCount(window->vleNove), 2);
  ASSERT_EQ(Cell(window->vleNove, 0, 0), "lblUnknown");
  EXPECT_FALSE(window->vleNove->model()->flags(window->vleNove->model()->index(0, 0)) & Qt::ItemIsEditable);
  // Column 0 holds the key and is read-only, column 1 the text. The spaces around the typed text
  // test that saving trims it.
  ASSERT_TRUE(window->vleNove->model()->setData(window->vleNove->model()->index(0, 1), "  Typed text ", Qt::EditRole));
  window->btnSave->click();
  EXPECT_EQ(TMemIniFile(Path).ReadString("frmFixture", "lblUnknown", "-"), "Typed text");
}

TEST_F(TLangEditorFixture, KeysOfAnotherFormDoNotAppear) {
  Lang->GetText("frmOther", "lblOther", true, "x");
  Lang->GetText("frmOther", "lblMissing", true, "y");
  EXPECT_EQ(FindRow(Editor().vleHotove, "lblOther"), nullptr);
  EXPECT_EQ(FindRow(Editor().vleNove, "lblMissing"), nullptr);
  // The form's name is matched without case, so this lookup still belongs to frmFixture. Shared
  // texts belong to no form and are listed whichever form is being translated.
  Lang->GetText("FRMFIXTURE", "lblLater", true, "Later");
  EXPECT_EQ(FindRow(Editor().vleNove, "lblLater")->Text, "Later");
  Lang->GetGlobalText("textMSG_Later", "Shared later");
  EXPECT_EQ(FindRow(Editor().vleGlobal, "textMSG_Later")->Text, "Shared later");
}

TEST_F(TLangEditorFixture, AnEmptyTextRemovesTheKeyAndOtherFormsStay) {
  for (TLangRow& r : Editor().vleHotove)
    if (r.Key == "chkBox") r.Text = "   ";
  // Three spaces trim to nothing, so chkBox is removed, while its neighbour grpBox and the other
  // sections must come through the save unchanged.
  ASSERT_TRUE(Editor().Save());
  TMemIniFile saved(Path);
  EXPECT_FALSE(saved.ValueExists("frmFixture", "chkBox"));
  EXPECT_EQ(saved.ReadString("frmFixture", "grpBox", "-"), "Group");
  EXPECT_EQ(saved.ReadString("frmOther", "lblOther", "-"), "Other form");
  EXPECT_EQ(saved.ReadString("GlobalLangItem", "lblSwitch", "-"), "Switch text");
}

TEST_F(TLangEditorFixture, SavingTwiceGivesTheSameFile) {
  Editor().vleNove[0].Text = "Unknown";
  ASSERT_TRUE(Editor().Save());
  const std::string first = FileText(Path);
  ASSERT_TRUE(Editor().Save());
  EXPECT_EQ(FileText(Path), first);
}

TEST_F(TLangEditorFixture, TheWindowIsHiddenWhileAFormIsTranslatedAndFollowsTheRows) {
  TfrmLangSetup* window = LangEditorWindow(*Lang);
  window->ShowEditor();
  EXPECT_TRUE(window->isVisible());
  SetCaption(*Lang, &Form);
  EXPECT_FALSE(window->isVisible());
  // An empty default still makes a row, taking the new keys from two to three, and the hidden
  // window's table follows.
  Lang->GetText("frmFixture", "lblAddedLater", true, "");
  EXPECT_EQ(RowCount(window->vleNove), 3);
  EXPECT_EQ(LangEditorWindow(*Lang), window);
}

TEST(LangEditor, NoEditorWithoutNewLanguageMode) {
  auto lang = FixtureLanguage(kFixtureLanguage, false);
  EXPECT_EQ(lang->Editor(), nullptr);
  EXPECT_EQ(LangEditorWindow(*lang), nullptr);
  // A presenter bound to no language has nothing to write to, so Save reports false.
  TLangSetupPresenter unbound;
  EXPECT_FALSE(unbound.Save());
}

}  // namespace

namespace {

class LangEditorScreens : public ::testing::TestWithParam<int> {};

TEST_P(LangEditorScreens, AllThreeTabsShowAtTheMinimumWidth) {
  TFontScale scale(GetParam());
  setenv("OXR_COMMON_APPDATA", MakeTestDir("appdata").c_str(), 1);
  TLanguage lang("", "", true);
  lang.SetProgramFolder(MakeTestDir("program"));
  lang.SetLanguage(1029);
  TfrmFixture form;
  SetCaption(lang, &form);
  lang.GetGlobalText("textMSG_ProjectCaption", "popis projektu");
  TfrmLangSetup* window = LangEditorWindow(lang);
  ASSERT_NE(window, nullptr);
  window->show();
  EXPECT_GE(window->width(), 342);
  EXPECT_GE(window->height(), 551);
  // The fit is checked at the smallest size the window allows, where a longer text or larger font
  // would first cut off a tab. Tab and button rectangles are mapped to window coordinates before
  // they are compared with the window.
  window->resize(window->minimumSize());
  QTabBar* tabs = window->PageControl1->tabBar();
  ASSERT_EQ(tabs->count(), 3);
  for (int i = 0; i < tabs->count(); ++i) {
    const QRect tab = tabs->tabRect(i);
    EXPECT_TRUE(tabs->rect().contains(tab)) << i;
    EXPECT_GE(tab.width(), tabs->fontMetrics().horizontalAdvance(tabs->tabText(i))) << i;
  }
  EXPECT_TRUE(window->rect().contains(QRect(tabs->mapTo(window, QPoint(0, 0)), tabs->size())));
  EXPECT_TRUE(window->rect().contains(QRect(window->btnSave->mapTo(window, QPoint(0, 0)), window->btnSave->size())));
  window->PageControl1->setCurrentWidget(window->tsGlobalni);
  const std::string shot = SaveScreenshot(window, "langsetup_cs_" + std::to_string(GetParam()));
  EXPECT_FALSE(shot.empty());
}

// The suffix makes test names such as font150; GoogleTest needs them unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(FontSize, LangEditorScreens, ::testing::Values(100, 150),
                         [](const auto& info) { return "font" + std::to_string(info.param); });

}  // namespace
