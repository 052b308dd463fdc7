#pragma once
// The connection dialog confirmed with a controller connection to the virtual controller on the
// loopback port, at the level of the named radio button.
#include <QRadioButton>
#include <QTimer>
#include <string>

#include "app/Frm_connect.h"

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
