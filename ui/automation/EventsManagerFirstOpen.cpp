/*
 * Clears the link in its own copies of the arguments, then fills and shows a form that dies on
 * return.
 */
#include "ui/automation/EventsManagerFirstOpen.h"

#include "ui/forms/UnseenShow.h"

void PrepareEventsManagerFirstOpen(TEventsManagerMain main, TWindowContext context) {
  main.CommThread = nullptr;
  context.CommThread = nullptr;
  TfrmEventsManager form(nullptr, main, context);
  form.Setup(context.ProjectIni);
  form.SelectEvent("");
  ShowUnseen(form);
}
