/*
 * Checks that the unit setup dialog writes a unit's options only on OK, shows no groups for a unit
 * that has none, and fits 1024 by 768 at 150 % font size. Each test builds a module, passes its
 * address to Setup and then looks at the controls or at the module itself, so the module has to
 * outlive the dialog.
 */
#include "ui/devices/Frm_unitsetup.h"

#include <gtest/gtest.h>

#include "BuiltInLanguage.h"
#include "FormScreenshot.h"
#include "tests/ui/forms/Frm_TestModal.h"

namespace {

// The result stays owned by the module; null means it has no group of that kind.
TZarizeni* FirstOfKind(THardware_Module& m, int kind) {
  for (auto& g : m.Groups)
    if (g && g->Kind == kind) return g.get();
  return nullptr;
}

TWindowContext Context(TLanguage* language) {
  TWindowContext c;
  c.Language = language;
  return c;
}

TEST(UnitSetupForm, OKWritesTheShownRowsAndCancelNothing) {
  auto lang = BuiltInLanguage(1033);
  THardware_Module unit(3311, 1, 9);
  TZarizeni* outputs = FirstOfKind(unit, ikDO);
  ASSERT_NE(outputs, nullptr);
  outputs->Used = true;
  for (TModalResult how : {mrCancel, mrOk}) {
    outputs->OptionBits = 0;
    TfrmUnitSetup dialog(nullptr, Context(lang.get()));
    ASSERT_TRUE(dialog.Setup(&unit));
    // The dialog is not shown yet, so isVisible() would be false; isVisibleTo() tells whether the
    // control would appear with it.
    EXPECT_TRUE(dialog.grpBINAR_OUTPUTS->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.cbbDOUT[7]->isVisibleTo(&dialog));
    WhenModal([&dialog, how](QWidget*) {
      dialog.cbbDOUT[7]->setCurrentIndex(1);
      (how == mrOk ? dialog.btnOK_GlobalLang : dialog.btnCancel_GlobalLang)->click();
    });
    EXPECT_EQ(dialog.ShowModal(), how);
    // Output 7 is bit 7, so choosing index 1 gives 1 << 7 = 0x80; Cancel leaves the 0 set above.
    EXPECT_EQ(outputs->OptionBits, how == mrOk ? 0x80 : 0x00);
  }
}

TEST(UnitSetupForm, AUnitWithoutRowsShowsOnlyTheButtons) {
  THardware_Module unit(3110, 1, 9);
  // The entries stay in the list as null pointers, which Setup has to accept.
  for (auto& g : unit.Groups) g.reset();
  TfrmUnitSetup dialog(nullptr, Context(nullptr));
  ASSERT_TRUE(dialog.Setup(&unit));
  for (QWidget* g : std::initializer_list<QWidget*>{dialog.grpBINAR_INPUTS, dialog.grpCAQ, dialog.grpANALOG_INPUTS,
                                                   dialog.pnlTEMP, dialog.grpBINAR_OUTPUTS, dialog.grpANALOG_OUTPUTS,
                                                   dialog.grpTAMIK})
    EXPECT_FALSE(g->isVisibleTo(&dialog)) << g->objectName().toStdString();
}

TEST(UnitSetupForm, PicturesOfTheDialogInCzechAtOneAndAHalfTheFont) {
  auto lang = BuiltInLanguage(1029);
  TFontScale scale(150);
  for (int32_t type : {3311, 3312, 3148}) {
    THardware_Module unit(type, 1, 9);
    for (auto& g : unit.Groups)
      if (g) g->Used = true;
    TfrmUnitSetup dialog(nullptr, Context(lang.get()));
    ASSERT_TRUE(dialog.Setup(&unit));
    dialog.show();
    QApplication::processEvents();
    EXPECT_LE(dialog.minimumSizeHint().width(), 1024);
    EXPECT_LE(dialog.minimumSizeHint().height(), 768) << type;
    EXPECT_FALSE(SaveScreenshot(&dialog, "frmUnitSetup_" + std::to_string(type)).empty());
    dialog.close();
  }
}

}  // namespace
