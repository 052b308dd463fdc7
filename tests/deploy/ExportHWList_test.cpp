/*
 * Builds small hardware trees in memory and looks for fragments in the HTML page TExportHWList
 * makes from them. Module and AddGroup create the modules, the fixture owns modules, events and
 * project settings, and Page runs a new exporter over them. Heating circuits take another way:
 * they are saved into the project ini, and the exporter reads them from there. Many checks are for
 * text that must be absent, because disabled, unused or unresolved items give no row.
 */
#include "deploy/exports/ExportHWList.h"

#include <gtest/gtest.h>

#include "automation/Vytapeni.h"
#include "platform/IniFile.h"
#include "tests/support/TestEnvironment.h"

namespace {

// A group of `kind` with `count` points, used, each point with the data record its kind makes.
TZarizeni& AddGroup(THardware_Module& m, int slot, int kind, int count, const std::string& caption) {
  // The slot must lie within Groups, and whatever it held is destroyed. The returned reference is
  // to an object the module owns, so it lasts no longer than the module does.
  m.Groups[static_cast<size_t>(slot)] = std::make_unique<TZarizeni>(kind, count);
  TZarizeni& g = *m.Groups[static_cast<size_t>(slot)];
  g.Used = true;
  g.Caption = caption;
  for (int i = 0; i < count; ++i) {
    TIOZarizeni& p = g.Points[static_cast<size_t>(i)];
    p.Absent = false;
    p.Caption = caption + " " + std::to_string(i + 1);
    // The record type has to fit the kind, since the tests fetch it later with As of the same
    // type. A kind not named here leaves the point without a new record.
    if (kind == ikDI) p.Data.Emplace<TDataDI>();
    if (kind == ikDO) p.Data.Emplace<TDataDO>();
    if (kind == ikAO) p.Data.Emplace<TDataAO>();
    if (kind == ikTHERM) p.Data.Emplace<TDataTeplomer>();
  }
  return g;
}

std::unique_ptr<THardware_Module> Module(int type, int address, uint16_t id, const std::string& caption) {
  auto m = std::make_unique<THardware_Module>(type, address, id);
  // Clearing the slots makes sure the page can show no groups but those a test adds.
  for (auto& g : m->Groups) g.reset();
  m->Caption = caption;
  return m;
}

class HWListExport : public ::testing::Test {
 protected:
  void SetUp() override {
    // The caption holds <, >, & and quotes so that the tests can see the escaping.
    auto event = std::make_unique<TMasterEventList>();
    event->GUID = "{E1}";
    event->Caption = "Rozsvítit <vše> & \"hned\"";
    Events.push_back(std::move(event));
  }
  // The exporter is built anew on each call, so changes to Modules, Events or Project between two
  // calls show up in the next page.
  std::string Page() {
    TExportHWList e(nullptr, &Modules, &Events);
    // Labels come back as "section.key", which lets the checks name the label asked for and keeps
    // them independent of any translation.
    e.Labels = [](std::string_view section, std::string_view key) { return std::string(section) + "." + std::string(key); };
    e.ProjectIni = Project.get();
    return e.MakeHTML();
  }
  static bool Has(const std::string& page, const std::string& part) { return page.find(part) != std::string::npos; }
  THardwareList Modules;
  TEventList Events;
  std::unique_ptr<TMemIniFile> Project = std::make_unique<TMemIniFile>(MakeTestDir("hwlist") + "/project.oxrm");
};

TEST_F(HWListExport, ModulesListTheirAddressGroupsAndPointRows) {
  auto m = Module(3148, 0x1A, 5, "Rozvaděč");
  TZarizeni& di = AddGroup(*m, 0, ikDI, 3, "Vstupy");
  di.Points[0].Data.As<TDataDI>()->Balanced = true;
  di.Points[0].Data.As<TDataDI>()->OnEvent = "{E1}";
  // No event has this GUID, so the point is listed without a row for its off action.
  di.Points[1].Data.As<TDataDI>()->OffEvent = "{missing}";
  di.Points[2].Absent = true;  // disabled: not listed
  TZarizeni& ao = AddGroup(*m, 1, ikAO, 1, "Stmívač");
  // The level is shown as a whole percentage, 33.25 as "33 %", and the ramp time of 1500 ms as
  // 00:00:01.500.
  ao.Points[0].Data.As<TDataAO>()->MinLevel = 33.25f;
  ao.Points[0].Data.As<TDataAO>()->RampUpMs = 1500;
  // The reset hits the second point alone, so "Výstupy 1" must be on the page and "Výstupy 2" must
  // not.
  AddGroup(*m, 2, ikDO, 2, "Výstupy").Points[1].Data.Reset();  // no record: not listed
  AddGroup(*m, 3, ikDO, 1, "Nepoužito").Used = false;
  Modules.push_back(std::move(m));
  const std::string page = Page();
  // The address is written as four hexadecimal digits: 0x1A becomes 001A.
  EXPECT_TRUE(Has(page, "<tr><td width=\"30px\">&nbsp;</td><td>frmSpravceZarizeni.lblFAddress</td><td>001A</td></tr>\r\n"));
  EXPECT_TRUE(Has(page, "<tr><td colspan=\"3\" style=\"font-size: medium\">Rozvaděč ~ Vstupy</td></tr>"));
  EXPECT_TRUE(Has(page, "Vstupy 2"));
  EXPECT_FALSE(Has(page, "Vstupy 3"));
  EXPECT_TRUE(Has(page, "<td>frmIOSetup.chkVstupAktivni</td><td>&nbsp;</td>"));
  EXPECT_TRUE(Has(page, "<td>frmIOSetup.chkVstupVyvazeny</td>"));
  // An event that exists shows its caption, escaped; one that does not gives no row.
  EXPECT_TRUE(Has(page, "<td>Rozsvítit &lt;vše&gt; &amp; &quot;hned&quot;</td>"));
  EXPECT_EQ(page.find("lblDIDeactivate_Action"), std::string::npos);
  EXPECT_TRUE(Has(page, "<td>frmIOSetup.lblUrovenMIN</td><td>33 %</td>"));
  EXPECT_TRUE(Has(page, "<td>frmIOSetup.lblRON</td><td>00:00:01.500 </td>"));
  EXPECT_TRUE(Has(page, "Výstupy 1"));
  EXPECT_FALSE(Has(page, "Výstupy 2"));
  EXPECT_FALSE(Has(page, "Nepoužito"));
  EXPECT_TRUE(page.ends_with("</table>\r\n  </font></body>\r\n</html>\r\n"));
  EXPECT_TRUE(Has(page, "    text-align:left;\r\n  };"));
  EXPECT_FALSE(Has(page, "tsVytapeni"));  // no circuits, no heating table
}

TEST_F(HWListExport, SystemModuleAndKeypads) {
  auto system = Module(mtSystemModule, 0, 1, "Systém");
  AddGroup(*system, 0, ikDI, 1, "Systémové vstupy");
  AddGroup(*system, 1, ikDO, 1, "Systémové výstupy");
  Modules.push_back(std::move(system));
  auto keypad = Module(3111, 3, 2, "Klávesnice");
  // UseAlarm is the one option set here. The page is also expected to show 1 for the heating and
  // automatic log-out rows.
  keypad->HWData.Emplace<THWData_ZUM2>().UseAlarm = true;
  AddGroup(*keypad, 0, ikDO, 1, "Podsvícení");
  AddGroup(*keypad, 1, ikDI, 1, "Tlačítka");
  Modules.push_back(std::move(keypad));
  const std::string page = Page();
  // The system module has no address row; a row of blank cells stands in its place.
  EXPECT_TRUE(Has(page, "Systém</td></tr>\r\n<tr><td width=\"30px\">&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td></tr>\r\n"));
  EXPECT_TRUE(Has(page, "Systémové vstupy"));
  // For the system module the inputs are listed and the outputs are left out. The keypad below is
  // treated the same way.
  EXPECT_FALSE(Has(page, "Systémové výstupy"));
  EXPECT_TRUE(Has(page, "<td>frmIOSetup.chKeyUseAlarm</td><td>1</td></tr>\r\n<tr><td>&nbsp;</td><td>frmIOSetup.chKeyUseHeat</td><td>1</td>"));
  EXPECT_TRUE(Has(page, "<td>frmIOSetup.chkKeyAutoLogOut</td><td>1</td></tr>\r\n<tr><td colspan=\"3\" ><hr>"));
  EXPECT_FALSE(Has(page, "Podsvícení"));
  EXPECT_TRUE(Has(page, "Tlačítka"));
}

TEST_F(HWListExport, HeatingCircuitsAlwaysShowTheirHysteresis) {
  auto m = Module(3148, 2, 9, "Kotelna");
  AddGroup(*m, 0, ikTHERM, 1, "Teploty");
  Modules.push_back(std::move(m));
  TOkruhVytapeni zone(true);
  zone.Caption = "Obývák";
  zone.Hysteresis = 0.5f;
  // The 9 is the module's id, the third argument of Module above, and not its address 2. Group 0
  // and point 0 then lead to "Kotelna ~ Teploty ~ Teploty 1".
  zone.Thermometer = TIOAddress::Make(9, 0, 0);
  zone.HeatingValve = TIOAddress::Make(77, 0, 0);  // no such module: no row
  // The last argument keeps the two circuits apart in the ini: 0 for this one, 1 for the next.
  OkruhVytapeni_Save(Project.get(), &zone, false, 0);
  TOkruhVytapeni bare(true);
  bare.Caption = "Garáž";
  OkruhVytapeni_Save(Project.get(), &bare, false, 1);
  const std::string page = Page();
  EXPECT_TRUE(Has(page, "<td style=\"font-size: medium\">Obývák</td>"));
  EXPECT_TRUE(Has(page, "<td>frmIOSetup.lblVytapeniTeplomer</td><td>Kotelna ~ Teploty ~ Teploty 1</td>"));
  EXPECT_FALSE(Has(page, "lblJednotkaVytapeni"));
  EXPECT_TRUE(Has(page, "<td>frmIOSetup.lblHystereze</td><td>0.5 °C</td>"));
  // This circuit has no thermometer and no hysteresis set, so its caption is followed directly by
  // the 0.1 °C it starts with.
  EXPECT_TRUE(Has(page, "Garáž</td></tr>\r\n<tr><td>&nbsp;</td><td>frmIOSetup.lblHystereze</td><td>0.1 °C</td></tr>\r\n"));
  // The thermometer's own rows, always written.
  EXPECT_TRUE(Has(page, "<td>frmIOSetup.lblNizkaTeplota</td><td>5.0 °C</td>"));
}

}  // namespace

TEST_F(HWListExport, ThePageIsTitledWithTheProjectAndTheDeviceManagersCaption) {
  // Without a project name the title is the device manager's caption alone, with no leading dash.
  // The name set next is put in front and escaped.
  EXPECT_TRUE(Has(Page(), "<title>frmSpravceZarizeni.frmSpravceZarizeni</title>"));
  Project->WriteString("SETUP", "NAME", "Dům <A>");
  EXPECT_TRUE(Has(Page(), "<title>Dům &lt;A&gt; - frmSpravceZarizeni.frmSpravceZarizeni</title>"));
}
