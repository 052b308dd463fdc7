#pragma once
// The connection dialog answered as a test needs it: "Not connect", as an administrator who works
// off line does, or confirmed with a connection to a virtual controller on loopback.
#include <QRadioButton>
#include <QTimer>
#include <cstdint>
#include <string>

#include "app/Frm_connect.h"
#include "app/Frm_main.h"

inline TModalResult ConnectOffLine(TfrmConnect& form) {
  QTimer::singleShot(0, &form, [&form] { form.btnOffLine->click(); });
  return form.ShowModal();
}

inline void WorkOffLine(TfrmMain& main) { main.RunConnect = ConnectOffLine; }

// The dialog confirmed with a controller connection to the virtual controller.
struct TConnectTo {
  uint16_t Port;
  const char* Level = "rbAdmin";
  TModalResult operator()(TfrmConnect& form) const {
    const uint16_t port = Port;
    const std::string level = Level;
    QTimer::singleShot(0, &form, [&form, port, level] {
      form.rbConnectCPU->setChecked(true);
      form.edtIPAdresa->setEditText("127.0.0.1");
      form.chkPort->setChecked(true);
      form.edtPort->setText(QString::number(port));
      form.findChild<QRadioButton*>(QString::fromStdString(level))->setChecked(true);
      form.btnOK_GlobalLang->click();
    });
    return form.ShowModal();
  }
};
