// The common dialogs in Czech at 100 % and 150 % font size: every text fits its control, and a
// picture of each goes into the build folder.
#include <gtest/gtest.h>

#include <QFontMetrics>

#include "FormScreenshot.h"
#include "Frm_TestModal.h"
#include "TestEnvironment.h"
#include "lang/Fce_language.h"
#include "ui/forms/Frm_Dialogs.h"
#include "ui/forms/Frm_InputBox.h"

namespace {

const char* const kLongPrompt =
    "Zadejte popis nového projektu. Popis se zobrazí v záhlaví hlavního okna a v seznamu projektů; "
    "složka projektu dostane stejné jméno.";

std::unique_ptr<TLanguage> CzechLanguage() {
  // Set before the language object is built, so that it is already in force for anything the
  // object looks up.
  setenv("OXR_COMMON_APPDATA", MakeTestDir("appdata").c_str(), 1);
  auto lang = std::make_unique<TLanguage>("", "", false);
  lang->SetProgramFolder(MakeTestDir("program"));
  lang->SetLanguage(1029);
  return lang;
}

// The rectangle the label's text needs, as the label lays it out.
QRect TextRect(const QLabel* label) {
  // The wrap flag is added only for a label that wraps; without it a long prompt would be measured
  // as one line and seem far too wide.
  const int flags = static_cast<int>(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
  return QFontMetrics(label->font()).boundingRect(label->contentsRect(), flags, label->text());
}

void ExpectTextFits(const QLabel* label, const std::string& what) {
  const QRect text = TextRect(label);
  EXPECT_TRUE(label->contentsRect().contains(text))
      << what << ": text " << text.width() << "x" << text.height() << " in label " << label->contentsRect().width()
      << "x" << label->contentsRect().height();
}

void ExpectButtonsFit(QWidget* dialog, const std::string& what) {
  for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
    // The '&' marks the shortcut letter and is not drawn, so "&Ano" is measured as "Ano". text()
    // returns a copy, so the button keeps its caption.
    const int needed = QFontMetrics(b->font()).horizontalAdvance(b->text().remove('&'));
    EXPECT_LE(needed, b->width()) << what << ": button " << b->objectName().toStdString();
    // geometry() is relative to the button's parent, so this comparison is meant for buttons
    // placed directly in the dialog.
    EXPECT_TRUE(dialog->rect().contains(b->geometry())) << what << ": button " << b->objectName().toStdString();
  }
}

// The parameter is the font size in percent. It also goes into the picture names, so the two runs
// do not overwrite each other: "confirm" becomes "confirm_cs_150".
class DialogScreens : public ::testing::TestWithParam<int> {
 protected:
  std::string Name(const char* dialog) const { return std::string(dialog) + "_cs_" + std::to_string(GetParam()); }
};

TEST_P(DialogScreens, ConfirmDialog) {
  // Must come before the dialog is created, so that its fonts and layout are made at this size.
  TFontScale scale(GetParam());
  auto lang = CzechLanguage();
  std::string saved;
  WhenModal([&](QWidget* w) {
    auto* d = static_cast<TfrmMessageDialog*>(w);
    ExpectTextFits(d->Message, Name("confirm"));
    ExpectButtonsFit(d, Name("confirm"));
    saved = SaveScreenshot(d, Name("confirm"));
    // Ends the modal loop; without it ConfirmDialog below would not return.
    d->Button(mrCancel)->click();
  });
  // The empty message makes the dialog ask its own question from the language, so it is that text
  // which is measured.
  EXPECT_EQ(ConfirmDialog("Editor událostí", "", mbYesNoCancel, lang.get()), mrCancel);
  EXPECT_FALSE(saved.empty());
}

TEST_P(DialogScreens, MessageDialog) {
  TFontScale scale(GetParam());
  auto lang = CzechLanguage();
  auto d = CreateTranslatedMessageDialog(
      "Nepovedlo se stáhnout projekt z řídicí jednotky. Zkontrolujte připojení a zkuste to znovu.", mtError,
      mbYes | mbNo | mbCancel, lang.get());
  d->setWindowTitle(QString::fromUtf8("Chyba"));
  std::string saved;
  // The dialog exists before it is shown, so the action can use d directly; w is the same window.
  WhenModal([&](QWidget* w) {
    ExpectTextFits(d->Message, Name("message"));
    ExpectButtonsFit(w, Name("message"));
    saved = SaveScreenshot(w, Name("message"));
    d->Button(mrNo)->click();
  });
  EXPECT_EQ(d->ShowModal(), mrNo);
  EXPECT_FALSE(saved.empty());
}

TEST_P(DialogScreens, InputBoxShowsItsWholePrompt) {
  TFontScale scale(GetParam());
  auto lang = CzechLanguage();
  std::string saved, text = "Rodinný dům";
  int lines = 0;
  WhenModal([&](QWidget* w) {
    auto* box = static_cast<TfrmInputBox*>(w);
    ExpectTextFits(box->lblInfoText, Name("input"));
    ExpectButtonsFit(box, Name("input"));
    // The size is a lower bound, since the box may grow with the font and the prompt.
    EXPECT_GE(box->width(), 304);
    EXPECT_GE(box->height(), 129);
    // bottom() is the last pixel row inside a rectangle, so a strict comparison with the next
    // top() rules out overlap.
    EXPECT_LT(box->lblInfoText->geometry().bottom(), box->edtEdit->geometry().top());
    EXPECT_LT(box->edtEdit->geometry().bottom(), box->btnOK->geometry().top());
    // Height divided by line spacing, rounded down, gives the number of wrapped lines. At least 3
    // are expected below, which proves that the prompt really wrapped and was not cut to one line.
    lines = TextRect(box->lblInfoText).height() / QFontMetrics(box->lblInfoText->font()).lineSpacing();
    saved = SaveScreenshot(box, Name("input"));
    box->btnCancel->click();
  });
  EXPECT_FALSE(ShowInputBox("Nový projekt", kLongPrompt, text, "", "", lang.get()));
  EXPECT_GE(lines, 3);
  EXPECT_FALSE(saved.empty());
}

// The suffix names the runs font100 and font150.
INSTANTIATE_TEST_SUITE_P(FontSize, DialogScreens, ::testing::Values(100, 150),
                         [](const auto& info) { return "font" + std::to_string(info.param); });

}  // namespace
