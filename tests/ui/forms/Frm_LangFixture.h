/*
 * Supplies a dialog whose control names and texts cover the translation rules, and a language
 * object loaded from a file on disk. The form's own captions say "designed" and file entries that
 * must not be applied say "wrong", so a failed comparison shows which source won. A test brings
 * the two together by calling SetCaption or by setting the language on the form and showing it.
 * The language file is written before the language is selected, so that its text is there to be
 * loaded.
 */
#pragma once
// A fixture form with the naming cases of the localisation service, and a language whose active
// file is written by the test.
#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <memory>
#include <string>

#include "TestEnvironment.h"
#include "lang/Fce_language.h"
#include "ui/forms/Frm_language.h"
#include "ui/forms/Frm_Form.h"
#include "platform/FileIO.h"

class TfrmFixture : public TDialogForm {
 public:
  TfrmFixture() : TDialogForm(nullptr, "frmFixture") {
    setWindowTitle("designed form");
    lblTitle_NoLang = NewControl<QLabel>(this, "lblTitle_NoLang", "designed title");
    pnlX_NoLang = NewControl<QFrame>(this, "pnlX_NoLang");
    // The NoLang suffix exempts the panel alone; this child is still translated.
    lblInner = NewControl<QLabel>(pnlX_NoLang, "lblInner", "designed inner");
    // Object names differ within the form, yet both buttons read the one key btnOK: the part from
    // _LangTrip on is dropped for the lookup.
    btnOK_LangTrip1 = NewControl<QPushButton>(this, "btnOK_LangTrip1", "designed 1");
    btnOK_LangTrip2 = NewControl<QPushButton>(this, "btnOK_LangTrip2", "designed 2");
    // Looked up as lblSwitch in the [GlobalLangItem] section, not in the form's own section.
    lblSwitch_GlobalLang = NewControl<QLabel>(this, "lblSwitch_GlobalLang", "designed switch");
    lvData = NewControl<TListView>(this, "lvData");
    // The file has lvData0 and lvData1 but no lvData2, so the last column shows what happens
    // without a key.
    lvData->SetColumns({{"designed 0", 50}, {"designed 1", 50}, {"designed 2", 50}});
    chkBox = NewControl<QCheckBox>(this, "chkBox", "designed check");
    grpBox = NewControl<QGroupBox>(this, "grpBox", "designed group");
    edtName = NewControl<QLineEdit>(this, "edtName");
    // An edit's text belongs to the user, so the file's edtName entry must not replace it.
    edtName->setText("user text");
    PageControl = NewControl<QTabWidget>(this, "PageControl");
    tsPage = NewControl<QWidget>(PageControl, "tsPage");
    // The tab widget holds the page's caption, but its key is the name of the page, tsPage.
    PageControl->addTab(tsPage, "designed page");
    actSave = NewControl<QAction>(this, "actSave", "designed action");
    tbSave = NewControl<QToolButton>(this, "tbSave");
    // From here the button shows its action's text. It is translated through actSave, and its own
    // entry in the file must be ignored.
    tbSave->setDefaultAction(actSave);
    lblUnknown = NewControl<QLabel>(this, "lblUnknown", "designed unknown");
  }
  QLabel* lblTitle_NoLang;
  QFrame* pnlX_NoLang;
  QLabel* lblInner;
  QPushButton* btnOK_LangTrip1;
  QPushButton* btnOK_LangTrip2;
  QLabel* lblSwitch_GlobalLang;
  TListView* lvData;
  QCheckBox* chkBox;
  QGroupBox* grpBox;
  QLineEdit* edtName;
  QTabWidget* PageControl;
  QWidget* tsPage;
  QAction* actSave;
  QToolButton* tbSave;
  QLabel* lblUnknown;
};

// The NoLang label has an entry under its full name and one under the shortened name, so neither
// lookup may be used. The spaces round "Shared OK" must be trimmed from the shown text.
constexpr const char* kFixtureLanguage =
    "[frmFixture]\r\n"
    "frmFixture=Fixture form\r\n"
    "lblTitle=wrong: NoLang\r\n"
    "lblTitle_NoLang=wrong: NoLang\r\n"
    "lblInner=Inner label\r\n"
    "btnOK=  Shared OK  \r\n"
    "lvData0=Name\r\n"
    "lvData1=Value\r\n"
    "chkBox=Check\r\n"
    "grpBox=Group\r\n"
    "edtName=wrong: edit\r\n"
    "tsPage=Page\r\n"
    "actSave=Save\r\n"
    "tbSave=wrong: bound\r\n"
    "[frmOther]\r\n"
    "lblOther=Other form\r\n"
    "[GlobalLangItem]\r\n"
    "lblSwitch=Switch text\r\n";

// A language with the given text as its active English file beside the program.
inline std::unique_ptr<TLanguage> FixtureLanguage(const std::string& text, bool withEditor,
                                                  std::string* path = nullptr) {
  std::string program = MakeTestDir("program");
  ForceDirectories(program + "/lang");
  std::string file = program + "/lang/1033_ENU.lng";
  WriteFileAtomic(file, text);
  auto lang = std::make_unique<TLanguage>("", "", withEditor);
  lang->SetProgramFolder(program);
  lang->SetLanguage(1033);
  // Lets a test read the file again and see whether translating changed it.
  if (path) *path = file;
  return lang;
}
