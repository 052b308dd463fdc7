// The connection dialog's connection test and firmware updater.
#include "app/FirmwareUpdater.h"
#include "app/Frm_connect.h"
#include "common/TextProvider.h"
#include "lang/Fce_language.h"
#include "link/Plccommthread.h"
#include "link/Synplccom.h"
#include "platform/Log.h"
#include "platform/QtMessagePump.h"
#include "ui/common/Frm_info.h"
#include "ui/forms/WindowOpeners.h"

// The popup lives in the inner block and is gone before the outcome is told; only the result
// leaves the block. A result without an error key is reported as the finished test with its error
// count, even when that count is above zero.
void TfrmConnect::btnPingClick() {
  TConnectionTestResult result;
  {
    TfrmInfo info(Language());
    info.ShowText(GlobalKey("textINFO_NowTestConnect"));
    // The translated text is kept as a base because every step rewrites the whole label: step 2 of
    // 5 shows the base followed by " : 2 / 5" instead of growing the previous text.
    const QString base = info.lInfo->text();
    TConnectionTestHooks hooks;
    hooks.Ping = Ping;
    hooks.Progress = [&info, &base](int i, int of) {
      info.lInfo->setText(base + QString(" : %1 / %2").arg(i).arg(of));
      info.repaint();
      info.WndProc(TMessage{WM_TIMECHANGE, 0, 0});
    };
    TQtMessagePump pump;
    hooks.Sleep = [&info, &pump](uint32_t ms) { SleepWithMessages(ms, info.Target(), &pump); };
    result = RunConnectionTest(edtIPAdresa->currentText().toStdString(), hooks);
  }
  if (result.ErrorKey) {
    LogMessage("TfrmConnect::btnPingClick", result.Error);
    // A refused ping is explained by the text itself (why, and what an administrator does); the
    // system's own words go to the log only.
    const bool refused = std::string(result.ErrorKey) == GlobalKey("textMSG_PingForbidden");
    ShowMessage(GlobalText(result.ErrorKey, result.ErrorDefault) + (refused ? "" : "\n" + result.Error), false);
    return;
  }
  ShowMessage(GlobalText(GlobalKey("textINFO_EndTestConnect"), "textINFO_EndTestConnect") + " " +
                  std::to_string(result.Errors),
              true);
}

// The address is put into its normal form first and judged afterwards. Text that is not a dotted
// IPv4 address, a host name for instance, ends in the message before the remote question and the
// updater are reached.
void TfrmConnect::btnFirmwareClick() {
  std::string address = edtIPAdresa->currentText().trimmed().toStdString();
  if (IsDottedIPv4(address)) NormalizeIPText(address);
  if (!IsDottedIPv4(address)) {
    ShowMessage(GlobalText(GlobalKey("textMSG_AddressNotIPv4"),
                           "The address must be four numbers 0-255 separated by dots; nothing was sent.") +
                    "\n'" + address + "'",
                false);
    return;
  }
  // Without the program's remote question nothing is confirmed.
  const bool agreed = FOpeners && FOpeners->ConfirmRemotePLC && FOpeners->ConfirmRemotePLC(address);
  // A missing opener, a missing question and a No from the user all end here without a message.
  if (!agreed) return;
  std::string error;
  const bool started = StartUpdater ? StartUpdater(address, error) : StartFirmwareUpdater(address, error);
  if (!started) {
    LogMessage("TfrmConnect::btnFirmwareClick", error);
    ShowMessage(GlobalText(GlobalKey("textMSG_FirmwareUpdaterNotStarted"), "The firmware updater could not be started.") +
                    "\n" + error,
                false);
  }
}
