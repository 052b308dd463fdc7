#pragma once
// The connection dialog answered with "Not connect", as an administrator who works off line does.
#include <QTimer>

#include "app/Frm_connect.h"
#include "app/Frm_main.h"

inline TModalResult ConnectOffLine(TfrmConnect& form) {
  QTimer::singleShot(0, &form, [&form] { form.btnOffLine->click(); });
  return form.ShowModal();
}

inline void WorkOffLine(TfrmMain& main) { main.RunConnect = ConnectOffLine; }
