/*
 * Sets the editor up without a link, then shows it unseen.
 */
#include "ui/iosetup/IOSetupFirstOpen.h"

#include "ui/forms/UnseenShow.h"
#include "ui/iosetup/Frm_iosetup.h"

void PrepareIOSetupFirstOpen(TfrmIOSetup& editor, TWindowContext context) {
  // Must precede Setup; the context is a copy, so the caller's keeps its thread.
  context.CommThread = nullptr;
  editor.Setup(context);
  ShowUnseen(editor);
}
