// The device manager's firmware loading into a bus unit or a bus master.
#include <QFileInfo>
#include <QDateTime>

#include "common/Globals.h"
#include "generator/image/ImageAcquisition.h"
#include "generator/run/GeneratorRun.h"
#include "lang/Fce_language.h"
#include "model/RfAdoption.h"
#include "online/FirmwareFlash.h"
#include "platform/FileIO.h"
#include "ui/common/Frm_info.h"
#include "ui/devices/Frm_spravcezarizeni.h"
#include "ui/forms/Frm_Dialogs.h"
#include "ui/forms/WindowOpeners.h"

namespace {

// The run's questions asked through the window's questions, the progress popup out of their way.
class TFlashBoxes : public TFlashQuestions {
 public:
  // The popup is taken as a reference to the owning unique_ptr, not as a plain pointer. Once the
  // finish callback has reset it, the tests in Confirm see null instead of a deleted window.
  TFlashBoxes(QWidget* owner, TQuestions& questions, std::unique_ptr<TfrmInfo>& info)
      : FOwner(owner), FQuestions(questions), FInfo(info) {}
  bool Confirm(const std::string& text) override {
    if (FInfo) FInfo->hide();
    const bool yes = FQuestions.Confirm(FOwner, text);
    if (FInfo) FInfo->show();
    return yes;
  }
  void Refuse(const std::string& text) override { FQuestions.Tell(FOwner, text, true); }

 private:
  QWidget* FOwner;
  TQuestions& FQuestions;
  std::unique_ptr<TfrmInfo>& FInfo;
};

}  // namespace

// Serves both flash buttons; the sender decides between the focused unit and the selected master
// itself. The method finds the target and the file, locks the window and hands the operation to
// FFlashRunner, whose callbacks unlock the window, report the outcome and move the progress bar.
// Every early return comes before the locking, so none has anything to undo.
void TfrmSpravceZarizeni::btnFlashFirmwareMAClick(QPushButton* sender) {
  // The buttons follow the level too, but a click must not depend on their enabling.
  if (!FThread || FAccessLevel == 0 || FFlashRunner.Running() || FRead) return;
  if (!ConfirmRemote()) return;
  const auto master = BusMasterTarget(SelectedMaster());
  if (!master) return;
  // Starts out as the master: the flag is true, and the last two fields stay 0 because they are
  // filled only for a unit.
  TFlashTarget target{true, master->Line, master->Address, 0, 0};
  std::string file;
  std::string unitName;
  if (sender == btnFlashFirmware) {
    const TUnitRow* row = Focused();
    if (!row || !row->IsUnit()) return;
    const THardware_Module& unit = *row->Module;
    target = {false, master->Line, static_cast<uint8_t>(master->Address + unit.Line),
              static_cast<uint16_t>(unit.BusAddress), unit.TypeCode};
    file = UnitFirmwareFileName(unit.TypeCode);
    unitName = row->Caption + " (" + BusAddressText(unit.BusAddress) + ")";
  } else {
    file = MasterFirmwareFileName();
    unitName = tbcMasterIndex_NoLang->tabText(SelectedMaster()).toStdString();
  }
  const std::string path = JoinPath(GeneratorFirmwareDir(), file);
  TFirmwarePrepared prepared = PrepareFirmware(path, GeneratorWorkDir());
  // The error key doubles as the fallback text, so an untranslated error still shows something.
  if (!prepared.Package) {
    FQuestions.Tell(this, GlobalTextOr(Language(), prepared.ErrorKey, prepared.ErrorKey), true);
    return;
  }
  const QString fileTime = QFileInfo(QString::fromStdString(path)).lastModified().toString(QStringLiteral("d.M.yyyy H:mm:ss"));
  FFlashInfo = std::make_unique<TfrmInfo>(Language());
  FFlashInfo->ShowText("textINFO_NowWriteFirmware");
  // Must exist before the operation, which is given a reference to it, and is a member so that the
  // reference stays valid after this method returns.
  FFlashQuestions = std::make_unique<TFlashBoxes>(this, FQuestions, FFlashInfo);
  pbProgress->setValue(0);
  pbProgress->show();
  for (QWidget* w : std::initializer_list<QWidget*>{btnOK_GlobalLang, btnAddUnit, btnDeleteUnit, btnDeleteAll,
                                                   btnReload, btnFlashFirmware, btnFlashFirmwareMA, btnBond007,
                                                   lvSeznamZarizeni, tbcMasterIndex_NoLang, tbcRWB_NoLangE2})
    w->setEnabled(false);
  auto op = std::make_unique<TFirmwareFlash>(*FThread, std::move(*prepared.Package), target, fileTime.toStdString(),
                                             *FFlashQuestions);
  // The callbacks can run after the locals are gone, so unitName is captured by value. It also
  // keeps naming the unit that was focused at the click.
  FFlashRunner.Start(
      std::move(op),
      [this, unitName](const TStepResult& result) {
        FFlashInfo.reset();
        pbProgress->hide();
        // Only controls without a further condition are enabled here. OK also depends on
        // FSwitches.TradeFair, and the bonding button needs the first master, its RF line and
        // online access, so both are set separately below.
        for (QWidget* w : std::initializer_list<QWidget*>{btnAddUnit, btnDeleteUnit, btnDeleteAll, lvSeznamZarizeni,
                                                         tbcMasterIndex_NoLang, tbcRWB_NoLangE2})
          w->setEnabled(true);
        btnOK_GlobalLang->setEnabled(!FSwitches.TradeFair);
        EnableOnlineButtons(OnlineAllowed());
        btnBond007->setEnabled(SelectedMaster() == 0 && SelectedLine() == kRFLine && OnlineAllowed());
        lvSeznamZarizeniClick();
        // No exclusive access: nothing was sent, nothing to say.
        if (result.NothingSent() && !result.Cancelled) return;
        // A cancelled run gets this far even when nothing was sent, and unless it counts as
        // succeeded it ends with the failure text.
        if (result.Succeeded()) {
          FQuestions.Tell(this, GlobalTextOr(Language(), "textINFO_WriteFirmwareOK", "textINFO_WriteFirmwareOK"), false);
          return;
        }
        std::string text = GlobalTextOr(Language(), "textINFO_WriteFirmwareFALSE", "textINFO_WriteFirmwareFALSE");
        // Failure() is read only when Outcome tests false. Otherwise the key is empty, no branch
        // below matches and the general failure text stands alone.
        const std::string key = result.Outcome ? std::string() : result.Outcome.Failure().Key;
        if (key == "textINFO_FirmwareFlashAgain")
          text += "\n\n" + unitName + ": " +
                  GlobalTextOr(Language(), "textINFO_FirmwareFlashAgain",
                               "jednotka zůstala v zavaděči, firmware je třeba nahrát znovu.");
        else if (key == "textINFO_FirmwareNotConfirmed")
          text += "\n\n" + GlobalTextOr(Language(), "textINFO_FirmwareNotConfirmed",
                                        "Jednotka nepotvrdila dokončení nahrávání.");
        else if (key == "textINFO_FirmwareNothingWritten")
          text += "\n\n" + GlobalTextOr(Language(), "textINFO_FirmwareNothingWritten", "Nic nebylo nahráno.");
        FQuestions.Tell(this, text, true);
      },
      [this](const TStepOperation& o) {
        // A maximum of 0 is skipped because a QProgressBar with the range 0 to 0 turns into a busy
        // indicator. The position is capped because the bar ignores values outside its range: 120
        // of 100 is shown as 100.
        if (o.ProgressMax() > 0) {
          pbProgress->setRange(0, o.ProgressMax());
          pbProgress->setValue(std::min(o.ProgressPosition(), o.ProgressMax()));
        }
        // Sent on each progress call, even while no maximum is known.
        if (FFlashInfo) FFlashInfo->WndProc(TMessage{WM_TIMECHANGE, 0, 0});
      });
}
