/*
 * Turns the hardware list and the heating circuits into one HTML text and writes it to disk.
 * MakeHTML makes a TPage, which collects the rows in Out: first the head, then a table per module,
 * then the heating table, with the tail added on return. Module walks the groups and hands each
 * usable point to Point, which picks its rows by the kind of the group. Captions and labels go
 * through H, so markup characters in them show as text. Export sets the extension, lets
 * ExportToHTML write, and asks about opening the file only after a successful write.
 */
#include "deploy/exports/ExportHWList.h"

#include <cstdio>

#include "automation/Timeprograms.h"
#include "automation/Vytapeni.h"
#include "common/Functions.h"
#include "deploy/exports/ExportHtml.h"
#include "model/ShownGroupCaption.h"
#include "model/ValueFormat.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"

namespace {

// Module type codes that get the settings rows and lose their ikDO groups in Module. IsKeypad
// names both entries by index, so a third code here needs a change there too.
constexpr int kKeypadTypes[] = {3111, 3112};

bool IsKeypad(int32_t type) { return type == kKeypadTypes[0] || type == kKeypadTypes[1]; }

std::string Fmt(const char* format, double value) { return FormatFloat(format, value); }

// Holds a reference to the export object, not a copy, so it must not outlive it; MakeHTML keeps it
// as a local. Out is open to MakeHTML, which puts the document head there before the first row.
class TPage {
 public:
  TPage(const TExportHWList& e) : E(e) {}

  // Without a label source the label cells stay empty and the page is still made.
  std::string Label(std::string_view key) const { return E.Labels ? E.Labels("frmIOSetup", key) : std::string(); }
  std::string Global(const char* key) const { return GlobalTextOr(E.Language, key, ""); }
  void Line(const std::string& l) { Out += l + "\r\n"; }

  // A row without a value: Point writes it only for a flag that is set, so the row itself says yes
  // and a cleared flag leaves no trace.
  void RowA(const std::string& label) { Line("<tr><td>&nbsp;</td><td>" + H(label) + "</td><td>&nbsp;</td></tr>"); }
  void RowB(const std::string& label, const std::string& text) {
    Line("<tr><td>&nbsp;</td><td>" + H(label) + "</td><td>" + H(text) + "</td></tr>");
  }
  void RowC(const std::string& label, float value) {
    Line("<tr><td>&nbsp;</td><td>" + H(label) + "</td><td>" + Fmt("%0.1f", value) + " °C</td></tr>");
  }
  void RowD(const std::string& label, float value) {
    Line("<tr><td>&nbsp;</td><td>" + H(label) + "</td><td>" + Fmt("%0.0f", value) + " %</td></tr>");
  }
  // A negative time counts as 0. Without the clamp the cast to unsigned would turn -1 into
  // 4294967295 ms.
  void RowE(const std::string& label, int32_t ms) {
    Line("<tr><td>&nbsp;</td><td>" + H(label) + "</td><td>" + MsToTimeText(static_cast<uint32_t>(std::max(ms, 0))) +
         " </td></tr>");
  }
  // The row appears only when the GUID is set, an event list is there and the event is found in
  // it. A GUID that leads to no event is passed over silently.
  void EventRow(const char* key, const std::string& guid) {
    if (guid.empty() || !E.Events) return;
    if (const TMasterEventList* ev = MasterEvent_FindByGUID(E.Events, guid)) RowB(Global(key), ev->Caption);
  }
  static std::string H(std::string_view s) { return EscapeHtmlText(s); }

  // The caption row comes first for each point; the rows below it depend on the group's Kind, not
  // on the point. The data is asked for as the type that belongs to this kind, and when As gives
  // null, or the kind is none of the four, the caption stands alone.
  void Point(const TZarizeni& g, const TIOZarizeni& p) {
    Line("<tr><td colspan=\"2\" style=\"font-size: small\">" + H(p.Caption) + "</td><td>&nbsp;</td></tr>");
    if (g.Kind == ikDI) {
      if (const TDataDI* d = p.Data.As<TDataDI>()) {
        if (d->Active) RowA(Label("chkVstupAktivni"));
        if (d->Balanced) RowA(Label("chkVstupVyvazeny"));
        if (d->Negated) RowA(Label("chkVstupNegovany"));
        if (d->PushDistinction) RowA(Label("chkPushDistinction"));
        EventRow(GlobalKey("lblDIActivate_Action"), d->OnEvent);
        EventRow(GlobalKey("lblDIDeactivate_Action"), d->OffEvent);
        EventRow(GlobalKey("lblDIActivateLong_Action"), d->OnLongEvent);
        EventRow(GlobalKey("lblDIDeactivateLong_Action"), d->OffLongEvent);
      }
    } else if (g.Kind == ikTHERM) {
      if (const TDataTeplomer* d = p.Data.As<TDataTeplomer>()) {
        // The temperatures are written whatever their value, zero too, unlike the flags of an
        // input.
        RowC(Label("lblNizkaTeplota"), d->LowTemp);
        RowC(Label("lblVysokaTeplota"), d->HighTemp);
        RowC(Label("lblOffsetovaTeplota"), d->Offset);
        RowC(Label("lblHystereze"), d->Hysteresis);
        EventRow(GlobalKey("lblHiTermActivate_Action"), d->HighOnEvent);
        EventRow(GlobalKey("lblHiTermDeactivate_Action"), d->HighOffEvent);
        EventRow(GlobalKey("lblLoTermActivate_Action"), d->LowOnEvent);
        EventRow(GlobalKey("lblLoTermDeactivate_Action"), d->LowOffEvent);
      }
    } else if (g.Kind == ikDO) {
      if (const TDataDO* d = p.Data.As<TDataDO>()) {
        if (d->Negated) RowA(Label("chkNegOutput"));
        // The delay is shown only while its flag is set, with a negative value taken as 0 as in
        // RowE.
        if (d->BoilerDelay) RowB(Label("chkCooperDelayTime"), MsToTimeText(static_cast<uint32_t>(std::max(d->BoilerDelayMs, 0))));
        EventRow(GlobalKey("lblDOActivate_Action"), d->OnEvent);
        EventRow(GlobalKey("lblDODeactivate_Action"), d->OffEvent);
      }
    } else if (g.Kind == ikAO) {
      if (const TDataAO* d = p.Data.As<TDataAO>()) {
        RowD(Label("lblUrovenMIN"), d->MinLevel);
        RowD(Label("lblUrovenMAX"), d->MaxLevel);
        RowE(Label("lblRON"), d->RampUpMs);
        RowE(Label("lblROFF"), d->RampDownMs);
        RowE(Label("lblBRG"), d->LevelChangeMs);
        RowE(Label("lblAOFF"), d->AutoOffMs);
        RowE(Label("lblTOFF"), d->DelayedOffMs);
        EventRow(GlobalKey("lblAOActivate_Action"), d->OnEvent);
        EventRow(GlobalKey("lblAODeactivate_Action"), d->OffEvent);
      }
    }
  }

  // Writes one table per module. The system module gets a blank row in place of the address; both
  // variants set the 30 px width of the first column, which the later rows rely on for their
  // indent.
  void Module(const THardware_Module& m) {
    const bool system = m.TypeCode == mtSystemModule, keypad = IsKeypad(m.TypeCode);
    Line("<table>");
    Line("<tr><td colspan=\"3\" style=\"font-weight: bold; font-size: large\">" + H(m.Caption) + "</td></tr>");
    if (system) {
      Line("<tr><td width=\"30px\">&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td></tr>");
    } else {
      char address[16];
      // Four hexadecimal digits of the low 16 bits: 418 prints as 01A2. The mask keeps the text at
      // four characters, also for a negative address, where the cast fills the upper bits.
      std::snprintf(address, sizeof address, "%04X", static_cast<unsigned>(m.BusAddress) & 0xFFFFu);
      Line("<tr><td width=\"30px\">&nbsp;</td><td>" + H(E.Labels ? E.Labels("frmSpravceZarizeni", "lblFAddress") : "") +
           "</td><td>" + address + "</td></tr>");
    }
    if (keypad)
      if (const THWData_ZUM2* k = m.HWData.As<THWData_ZUM2>()) {
        // These settings are written in both states, as 1 or 0, so here a missing row means that
        // the module carries no such data, not that a setting is off.
        const std::pair<const char*, bool> settings[] = {{"chKeyUseAlarm", k->UseAlarm},
                                                         {"chKeyUseHeat", k->UseHeat},
                                                         {"chkKeyBeepOnKeyPress", k->BeepOnKeyPress},
                                                         {"chkKeyAutoLogOut", k->AutoLogOut}};
        for (const auto& [key, on] : settings)
          Line("<tr><td>&nbsp;</td><td>" + H(Label(key)) + "</td><td>" + (on ? "1" : "0") + "</td></tr>");
      }
    Line("<tr><td colspan=\"3\" ><hr></td></tr>");
    // Empty slots are passed over. Of the groups in use, the system module lists just its ikDI
    // ones and a keypad everything but ikDO; a group left out takes its points with it.
    for (const auto& slot : m.Groups) {
      if (!slot) continue;
      const TZarizeni& g = *slot;
      // Status groups belong to the module itself, not to the installation.
      if (g.AlwaysUsed || !g.Used || (system && g.Kind != ikDI) || (keypad && g.Kind == ikDO)) continue;
      // The heading is written before the points are looked at, so a group whose points are all
      // absent or without data still shows its name.
      Line("<tr><td colspan=\"3\" style=\"font-size: medium\">" + H(m.Caption) + " ~ " + H(ShownGroupCaption(g.Caption, E.Language)) + "</td></tr>");
      for (const TIOZarizeni& p : g.Points)
        if (!p.Absent && p.Data.HasData()) Point(g, p);
    }
    Line("</table>");
  }

  // Leaves the page untouched when there is no project ini or no circuit, so that no empty heating
  // table appears.
  void Heating() {
    if (!E.ProjectIni) return;
    TOkruhVytapeniList circuits;
    OkruhVytapeni_LoadAllCaption(E.ProjectIni, &circuits);
    if (circuits.empty()) return;
    TTimeProgList programs;
    // The programs are loaded once before the loop, by the name of the ini's file; each circuit
    // then just looks its own up by GUID.
    TimeProg_LoadAllCaption(E.ProjectIni->FileName(), &programs, "", false);
    Line("<table>");
    Line("<tr><td colspan=\"3\" style=\"font-weight: bold; font-size: large\">" + H(Label("tsVytapeni")) + "</td></tr>");
    Line("<tr><td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td></tr>");
    // Writes a row only for an address that leads to a group in the module list. A circuit without
    // cooling, for example, simply has no cooling rows.
    auto describe = [&](const TIOAddress& a, const char* key) {
      if (!HW_FindGroup(E.Modules, &a, true)) return;
      RowB(Label(key), GetHardwarePopis(E.Modules, &a, "[MO] ~ [UN] ~ [IO]", "", E.Language));
    };
    for (const TOkruhVytapeniItem& item : circuits) {
      if (!item.Object) continue;
      const TOkruhVytapeni& c = *item.Object;
      Line("<tr><td style=\"font-size: medium\" colspan=\"2\" >" + H(Label("lblNazevOkruhu")) +
           "</td><td style=\"font-size: medium\">" + H(c.Caption) + "</td></tr>");
      describe(c.Thermometer, "lblVytapeniTeplomer");
      describe(c.HeatingValve, "lblJednotkaVytapeni");
      describe(c.HeatingSource, "lblRizeniVytapeni");
      describe(c.CoolingValve, "lblJednotkaChlazeni");
      describe(c.CoolingSource, "lblVystupChlazeni");
      describe(c.SetpointUnit, "lblOvladacTerm");
      // The limit and its two events are shown only with a critical thermometer that can be found.
      // The test is the same as in describe, so the temperature row, which has no label, always
      // follows the row that names the thermometer.
      if (HW_FindGroup(E.Modules, &c.CriticalThermometer, true)) {
        describe(c.CriticalThermometer, "lblKritickaTeplotaOkruhu");
        Line("<tr><td>&nbsp;</td><td>&nbsp;</td><td>" + Fmt("%0.1f", c.CriticalTemperature) + " °C</td></tr>");
        EventRow(GlobalKey("lblKT_Activate_Action"), c.CriticalEvents.Activate);
        EventRow(GlobalKey("lblKT_DEActivate_Action"), c.CriticalEvents.Deactivate);
      }
      RowC(Label("lblHystereze"), c.Hysteresis);
      // A circuit may name no program, or one that is not in the list; both leave the row out.
      if (!c.TimeProgram.empty())
        if (const TCasovyProgram* p = TimeProg_FindByGUID(&programs, c.TimeProgram))
          RowB(Label("grpVytapeniTydeniProgram"), p->Caption);
    }
    Line("</table>");
  }

  const TExportHWList& E;
  std::string Out;
};

}  // namespace

// One pair of caption and pattern, which is why Export accepts no index but 1.
std::string TExportHWList::GetFilter() const {
  return GlobalTextOr(Language, GlobalKey("extHTML"), "html soubor") + "|*.html";
}

// Modules and ProjectIni may be null: the page then lacks their part, at the least it is head and
// tail. A project named Roof with no window label gives the title "Roof - Hardware".
std::string TExportHWList::MakeHTML() const {
  TPage page(*this);
  // The title names the project and the page: browsers show it on the tab and the printout.
  std::string title = Labels ? Labels("frmSpravceZarizeni", "frmSpravceZarizeni") : std::string();
  if (title.empty()) title = "Hardware";
  const std::string project = ProjectIni ? ProjectIni->ReadString("SETUP", "NAME", "") : std::string();
  if (!project.empty()) title = project + " - " + title;
  page.Out = ExportHtmlHead(GlobalIni, TExportCellAlign::Left, title);
  if (Modules)
    for (const auto& m : *Modules)
      if (m) page.Module(*m);
  page.Heating();
  return page.Out + ExportHtmlTail();
}

bool TExportHWList::ExportToHTML(const std::string& fileName) {
  // Cleared at the start, so that LastError speaks of this run and not of an earlier one.
  FError.clear();
  return WriteExportFile(fileName, MakeHTML(), &FError);
}

bool TExportHWList::Export(const std::string& fileName, int filterIndex) {
  bool ok = false;
  if (filterIndex == 1) ok = ExportToHTML(ChangeFileExt(fileName, ".html"));
  // The name is derived here just as for the write above; the two must stay alike, or the question
  // would open another file than the one written.
  if (ok) OfferToOpenExport(Ask, Language, ChangeFileExt(fileName, ".html"));
  return ok;
}
