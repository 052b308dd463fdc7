/*
 * Runs a stack-local manager through Setup and ShowUnseen; the by-value context keeps the caller's
 * CommThread untouched.
 */
#include "ui/devices/DeviceManagerFirstOpen.h"

#include "ui/devices/Frm_spravcezarizeni.h"
#include "ui/forms/UnseenShow.h"

void PrepareDeviceManagerFirstOpen(TWindowContext context, const THardwareList& units, const TModuleIDBitmap& ids) {
  context.CommThread = nullptr;
  TfrmSpravceZarizeni manager(nullptr, context);
  manager.Setup(nullptr, units, ids);
  ShowUnseen(manager);
}
