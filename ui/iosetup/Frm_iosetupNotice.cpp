// The IO editor's live values: on the communication thread's notice, at most once a refresh
// interval, the shown page's visible rows, one row of the one-row pages, the room modules and the
// GSM monitor, then the image ranges for the next notice; the texts come from online/IOSetupLiveValues.
#include <QDateTime>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/Globals.h"
#include "link/Plccommthread.h"
#include "online/IOSetupLiveValues.h"
#include "platform/DebugOut.h"
#include "platform/Tick.h"
#include "ui/iosetup/Frm_iosetup.h"
#include "ui/iosetup/PointPageHelpers.h"

using namespace iosetup_pages;

namespace {
constexpr const char* kMonitorRows[] = {"READY", "STATE", "ERROR", "SIGNAL", "BUFFER_IN", "BUFFER_OUT", "HELP", "RING"};
// Counted without the first column, so SetState adds 1 to get the model's column 3.
constexpr int kStateColumn = 2;  // the fourth column, as a sub-item
QString Lime() { return QStringLiteral("background: lime"); }
QString White() { return QStringLiteral("background: white"); }
// An empty sheet is the window colour. Set only on a change, as every setting restyles the widget.
void Colour(QWidget* w, const QString& sheet) {
  if (w->styleSheet() != sheet) w->setStyleSheet(sheet);
}

// Writes one cell of a point list. Short rows are padded first: one with a single sub-item grows
// to three for index 2. An unchanged text ends here, so a steady value causes no repaint.
void SetState(TPointRowsModel* model, std::size_t row, int subItem, const std::string& text) {
  TPointRow& r = model->Rows[row];
  if (r.SubItems.size() <= static_cast<std::size_t>(subItem)) r.SubItems.resize(static_cast<std::size_t>(subItem) + 1);
  if (r.SubItems[static_cast<std::size_t>(subItem)] == text) return;
  r.SubItems[static_cast<std::size_t>(subItem)] = text;
  const QModelIndex cell = model->index(static_cast<int>(row), subItem + 1);
  emit model->dataChanged(cell, cell, {Qt::DisplayRole});
}
}  // namespace

// Builds the GSM monitor page, with a table of values and a text log of which one is shown at a
// time. The card read button is made elsewhere and only becomes checkable here.
void TfrmIOSetup::BuildLiveControls() {
  QWidget* monitor = pgcGSM->widget(tsGSMMonitor);
  auto* l = new QVBoxLayout(monitor);
  auto* buttons = new QHBoxLayout;
  NEW_CONTROL(btnSTOP_NoLang, monitor, "Run");
  btnSTOP_NoLang->setCheckable(true);
  NEW_CONTROL(btn1_NoLang, monitor, "GRID-TXT");
  NEW_CONTROL(btn12_NoLang, monitor, "Clear TXT");
  btn12_NoLang->setToolTip(QStringLiteral("Clear buffer"));
  for (QPushButton* b : {btnSTOP_NoLang, btn1_NoLang, btn12_NoLang}) buttons->addWidget(b);
  buttons->addStretch(1);
  l->addLayout(buttons);
  lstGSMMonitorE2_NoLang = new QTableWidget(6, 2, monitor);
  lstGSMMonitorE2_NoLang->setObjectName("lstGSMMonitorE2_NoLang");
  lstGSMMonitorE2_NoLang->horizontalHeader()->setStretchLastSection(true);
  lstGSMMonitorE2_NoLang->verticalHeader()->hide();
  lstGSMMonitorE2_NoLang->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Six of the eight names are placed now. HELP and RING get their rows from SetMonitorValue when
  // the first values arrive.
  for (int r = 0; r < 6; ++r) lstGSMMonitorE2_NoLang->setItem(r, 0, new QTableWidgetItem(QString::fromLatin1(kMonitorRows[r])));
  l->addWidget(lstGSMMonitorE2_NoLang, 1);
  mmoGSM_Buffer_NoLang = new QPlainTextEdit(monitor);
  mmoGSM_Buffer_NoLang->setObjectName("mmoGSM_Buffer_NoLang");
  mmoGSM_Buffer_NoLang->setReadOnly(true);
  mmoGSM_Buffer_NoLang->hide();
  l->addWidget(mmoGSM_Buffer_NoLang, 1);
  // The log's visibility is taken from the table after the table was switched, so the two stay
  // opposite.
  connect(btn1_NoLang, &QPushButton::clicked, this, [this] {
    lstGSMMonitorE2_NoLang->setVisible(!lstGSMMonitorE2_NoLang->isVisible());
    mmoGSM_Buffer_NoLang->setVisible(!lstGSMMonitorE2_NoLang->isVisible());
  });
  connect(btn12_NoLang, &QPushButton::clicked, mmoGSM_Buffer_NoLang, &QPlainTextEdit::clear);
  btnReadCardNumber_NoLang->setCheckable(true);
}

// Gives an empty text both for a name that has no row and for a row whose value cell was not
// created yet.
std::string TfrmIOSetup::MonitorValue(const char* name) const {
  for (int r = 0; r < lstGSMMonitorE2_NoLang->rowCount(); ++r)
    if (lstGSMMonitorE2_NoLang->item(r, 0)->text() == QLatin1String(name))
      if (QTableWidgetItem* v = lstGSMMonitorE2_NoLang->item(r, 1)) return S(v->text());
  return {};
}

// Finds the row by its name in the first column and adds it at the end if there is none, so
// callers need not prepare rows. The value cell is likewise made on first use.
void TfrmIOSetup::SetMonitorValue(const char* name, const std::string& value) {
  int row = -1;
  for (int r = 0; r < lstGSMMonitorE2_NoLang->rowCount() && row < 0; ++r)
    if (lstGSMMonitorE2_NoLang->item(r, 0)->text() == QLatin1String(name)) row = r;
  if (row < 0) {
    row = lstGSMMonitorE2_NoLang->rowCount();
    lstGSMMonitorE2_NoLang->insertRow(row);
    lstGSMMonitorE2_NoLang->setItem(row, 0, new QTableWidgetItem(QString::fromLatin1(name)));
  }
  if (!lstGSMMonitorE2_NoLang->item(row, 1)) lstGSMMonitorE2_NoLang->setItem(row, 1, new QTableWidgetItem);
  lstGSMMonitorE2_NoLang->item(row, 1)->setText(Q(value));
}

// Entry of a refresh. It takes only notices that carry the address of this window's own
// subscription record, so those meant for another subscriber are ignored.
void TfrmIOSetup::LiveNotice(const TMessage& message) {
  if (!FThread || !FSubscription || message.WParam != reinterpret_cast<uintptr_t>(FSubscription.Record())) return;
  const uint32_t now = GetTickCount();
  // The interval must be exceeded, not just reached: with 500 ms, a notice after 500 is dropped
  // and one after 501 is served. Dropped notices are not queued.
  if (TicksSince(FLastRefresh, now) <= static_cast<uint32_t>(RefreshIntervalMs)) return;
  if (FSwitches.ShowCommDebug) DebugOut("{OXR} TfrmIOSetup::WndProc " + std::to_string(FLastRefresh));
  std::array<uint8_t, SYSTEM_BLOCK_SIZE> system{};
  const TIOLiveSource source = IOLiveSourceOf(*FThread, system);
  TImageSlots image;
  // Both first pages must have arrived before anything is shown. The ranges are handed to the link
  // either way, after the display code has had its chance to note in image what it needs.
  if (FThread->InputImage(0) && FThread->OutputImage(0)) ShowLiveValues(source, image);
  ReadImageRanges(*FThread, image.Ranges());
  // The tick is read again so that the pause counts from the end of the work; a slow refresh does
  // not lead straight into the next.
  FLastRefresh = GetTickCount();
  ++FLiveRefreshes;
}

// Shows what the current page needs and nothing for hidden ones. image goes to the text functions
// as a writable argument, and LiveNotice takes its ranges afterwards, so data for a newly shown
// page may come only with a later notice.
void TfrmIOSetup::ShowLiveValues(const TIOLiveSource& source, TImageSlots& image) {
  const TIOPageView view = CurrentView();
  auto* record = const_cast<TNotifyWindow*>(FSubscription.Record());
  // The place in the one-row lists has to outlast this call, so it is a reference into the
  // subscription record, or to FRowCursor without one. The one-row pages share it.
  int32_t& tag = record ? record->Tag : FRowCursor;
  if (view.Main == TIOMainPage::System) {
    const bool timers = view.SubOf(TIOMainPage::System) == tsTimers;
    if (timers || view.SubOf(TIOMainPage::System) == tsCounters) {
      TPointRowsModel* model = PointListModel(timers ? TPointList::Timers : TPointList::Counters);
      // At most one row is served per refresh: a list of 10 timers needs at least 10 refreshes to
      // be gone through.
      if (const auto row = RoundRobinRow(tag, model->Rows.size())) {
        const TRowPoint where = ResolveRowPoint(State.Hardware, model->Rows[*row].Address);
        if (where) {
          const auto text = timers ? TimerStateText(*where.Point, source) : CounterStateText(*where.Point, source);
          if (text) SetState(model, *row, 0, *text);
        }
      }
    }
  }
  if (view.Main == TIOMainPage::Alarm) {
    if (const auto row = RoundRobinRow(tag, State.AlarmGroups.size())) {
      // The list may hold fewer items than State.AlarmGroups; a missing item is passed over.
      if (QTreeWidgetItem* item = lvAlarmGroup->topLevelItem(static_cast<int>(*row))) {
        const TRowPoint where = ResolveRowPoint(State.Hardware, State.AlarmGroups[*row].Address);
        item->setText(1, Q(where ? AlarmGroupStateText(*where.Point, source, FSwitches.Debug) : " - - - - "));
      }
    }
    ShowCardRead(source, image);
  }
  if (view.Main == TIOMainPage::GSM && view.SubOf(TIOMainPage::GSM) == tsGSMMonitor) ShowGsmMonitor(source);
  if (view.Main == TIOMainPage::Heating) ShowHeatingLive(source, tag);
  if (view.Main == TIOMainPage::Tamik)
    ShowTamikLive(source, image, view.SubOf(TIOMainPage::Tamik));
  else
    ReleaseTamikReads();
  // Timers and counters were served above, one row at a time. The remaining point lists have all
  // their visible rows updated.
  const TPointList list = ShownPointList(view);
  if (list == TPointList::None || list == TPointList::Counters || list == TPointList::Timers) return;
  TTableView* table = PointListView(list);
  TPointRowsModel* model = PointListModel(list);
  // rowAt gives -1 for an empty table, which becomes 0 and lets the loop end at once.
  const int first = std::max(0, table->rowAt(0));
  const int height = table->viewport()->height();
  for (int row = first; row < model->RowCount(); ++row) {
    // Stops at the first row that starts below the viewport: with a height of 300 and rows of 20
    // from the top, the row at 280 is still served and the one at 300 is not. The first row is
    // exempt from the test.
    if (row > first && table->rowViewportPosition(row) >= height) break;
    const auto text =
        PointStateText(list, State.Hardware, model->Rows[static_cast<std::size_t>(row)].Address, source, image);
    // No text means nothing to show yet, and the cell keeps its last value.
    if (text) SetState(model, static_cast<std::size_t>(row), kStateColumn, *text);
  }
}

// Serves one circuit per refresh. The smaller of the two counts is used, so the row is valid in
// both the list and State.Heating; an entry without an object gets an empty text.
void TfrmIOSetup::ShowHeatingLive(const TIOLiveSource& source, int32_t& cursor) {
  const std::size_t rows =
      std::min<std::size_t>(static_cast<std::size_t>(lvOkruhyVytapeni->topLevelItemCount()), State.Heating.size());
  const auto row = RoundRobinRow(cursor, rows, true);
  if (!row) return;
  const TOkruhVytapeni* circuit = State.Heating[*row].Object.get();
  const std::string text = circuit ? HeatingCircuitStateText(*circuit, State.WeekPrograms, source) : std::string();
  lvOkruhyVytapeni->topLevelItem(static_cast<int>(*row))->setText(1, Q(text));
}

// Called on each refresh with another main page shown, so that a read left running does not fill
// an edit when the user comes back. Buttons that do not exist yet are skipped.
void TfrmIOSetup::ReleaseTamikReads() {
  for (QPushButton* b : {btnTamikIRKod_Read, btnNizkaDetekovat, btnVysokaDetekovat})
    if (b) b->setChecked(false);
}

// Updates the state of all the modules on every refresh, but copies a live value into an editor
// only for the focused one and only while its read button is down. On a sub-page with no live
// value the column is emptied.
void TfrmIOSetup::ShowTamikLive(const TIOLiveSource& source, TImageSlots& image, int subPage) {
  const int focused = lvSeznamTamik->indexOfTopLevelItem(lvSeznamTamik->currentItem());
  // The colours each edit ends the notice with; the window colour is an empty sheet.
  QString codeSheet = btnTamikIRKod_Read->isChecked() ? Lime() : White();
  QString lowSheet, highSheet;
  for (int r = 0; r < lvSeznamTamik->topLevelItemCount() && r < static_cast<int>(State.TamikModules.size()); ++r) {
    QTreeWidgetItem* item = lvSeznamTamik->topLevelItem(r);
    const uint16_t module = State.TamikModules[static_cast<std::size_t>(r)];
    std::string text;
    if (subPage == tsTamikIR) {
      if (const auto code = TamikIRCodeText(State.Hardware, module, source, image)) {
        text = *code;
        // A code of zeros alone counts as none: 0000 is passed over, 00A1 is taken.
        if (r == focused && btnTamikIRKod_Read->isChecked() && code->find_first_not_of('0') != std::string::npos) {
          // The code arrives as if typed, so that it lands in the IR code being edited.
          if (edtTamikIRKod->text() != Q(*code)) {
            edtTamikIRKod->setText(Q(*code));
            OnTamikSetupChange(edtTamikIRKod);
          }
          codeSheet.clear();
        }
      }
    } else if (subPage == tsTamikOsvetleni) {
      if (const auto level = TamikLightLevel(State.Hardware, module, source, image)) {
        text = std::to_string(*level);
        // The two buttons are independent, so with both down the same level goes into both edits.
        // A sheet left empty gives its edit the window colour after the loop.
        if (r == focused)
          for (auto [button, edit, sheet] : {std::tuple{btnNizkaDetekovat, edtUrovenLO, &lowSheet},
                                             {btnVysokaDetekovat, edtUrovenHI, &highSheet}}) {
            if (!button->isChecked()) continue;
            edit->setValue(*level);
            *sheet = Lime();
          }
      }
    }
    item->setText(1, Q(text));
  }
  // The colours are set after the loop, once, because the focused module may be any of the rows.
  if (subPage == tsTamikIR) Colour(edtTamikIRKod, codeSheet);
  if (subPage == tsTamikOsvetleni) {
    Colour(edtUrovenLO, lowSheet);
    Colour(edtUrovenHI, highSheet);
  }
}

// Waits for a card while the button is down, with the edit lime for as long as that lasts. Each
// refresh makes one attempt, so nothing blocks here.
void TfrmIOSetup::ShowCardRead(const TIOLiveSource& source, TImageSlots& image) {
  if (!btnReadCardNumber_NoLang->isChecked()) {
    Colour(edtUserCardNumber, QString());
    return;
  }
  Colour(edtUserCardNumber, Lime());
  const TIOAddress reader = TIOAddress::Make(static_cast<uint16_t>(cbbReadCardCode->currentData().toUInt()), 0, 0);
  // With no reader chosen there is no search and the wait goes on, so the user can still pick one.
  const THardware_Module* module = cbbReadCardCode->currentIndex() < 0 ? nullptr : HW_FindModule(State.Hardware, &reader);
  if (!module) return;
  for (const auto& g : module->Groups) {
    // Groups that are missing, unused or of another kind are skipped. The first card group settles
    // the matter: the return below ends the loop whether or not a card was presented.
    if (!g || !g->Used || g->Kind != ikCARD) continue;
    const auto read = CardNumberRead(g.get(), source, image);
    if (read && read->Presented) {
      // Releasing the button ends the wait, so a later refresh does not overwrite the number just
      // read.
      btnReadCardNumber_NoLang->setChecked(false);
      edtUserCardNumber->setText(Q(read->Text));
      Colour(edtUserCardNumber, QString());
    }
    return;
  }
}

// The earlier STATE text is an input to the reading, with the table as its memory, so the reading
// has to come before the new values are written.
void TfrmIOSetup::ShowGsmMonitor(const TIOLiveSource& source) {
  const TGsmMonitor m = ReadGsmMonitor(source, MonitorValue("STATE"));
  SetMonitorValue("READY", m.Ready);
  SetMonitorValue("STATE", m.State);
  SetMonitorValue("ERROR", m.Error);
  SetMonitorValue("SIGNAL", m.Signal);
  SetMonitorValue("HELP", m.Help);
  SetMonitorValue("BUFFER_IN", m.BufferIn);
  SetMonitorValue("BUFFER_OUT", m.BufferOut);
  SetMonitorValue("RING", m.Ring);
  // The table is kept current in any case; only the log depends on the button being down.
  if (!btnSTOP_NoLang->isChecked()) return;
  // One stamp is taken for all the lines of this refresh. Hours have no leading zero, as in
  // 9:05:02.
  const std::string stamp = S(QDateTime::currentDateTime().toString(QStringLiteral("d.M.yyyy H:mm:ss")));
  for (const std::string& line : GsmMonitorLog(m, stamp, !m.Ring.empty())) mmoGSM_Buffer_NoLang->appendPlainText(Q(line));
}
