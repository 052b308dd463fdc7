/*
 * Checks the exact text that a small hand-built project yields as SCADA declaration lines and as
 * SCADA publication lines, and how that text reaches disk. The fixture holds the hardware, time
 * programs and time actions, and Sources points at them. A test first fills these lists, then
 * hands Sources to the line makers or to the export functions, so anything added after that call
 * is missing from the result. The later tests cover names that must be numbered alike in both
 * outputs and export paths that are refused with a reason.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "BuiltInLanguage.h"
#include "FileTestUtil.h"
#include "TestEnvironment.h"
#include "deploy/exports/ScadaDeclaration.h"
#include "deploy/exports/ScadaFiles.h"
#include "deploy/exports/ScadaPublication.h"
#include "model/FBType.h"
#include "model/Hardware.h"
#include "model/HardwareData.h"
#include "platform/CodePage.h"
#include "platform/FileIO.h"

namespace {
// Starts each test with a project that holds nothing but a system module, so a test adds just the
// points it is about. Googletest builds a new fixture object per test, so numbering and addresses
// never carry over from one test to another.
class ScadaExportsTest : public ::testing::Test {
 protected:
  // The system group at address 16 in area paR is what produces the UserBits line, %MB16 in the
  // declaration and R B 16 in the publication. Tests reach this group as Hardware[0]->Groups[0],
  // so it has to be added first.
  void SetUp() override {
    auto system = std::make_unique<THardware_Module>(mtSystemModule, 0, 1);
    system->Groups[0] = std::make_unique<TZarizeni>(ikBit, 32);
    system->Groups[0]->Area = paR;
    system->Groups[0]->Address = 16;
    Hardware.push_back(std::move(system));
    Sources.Hardware = &Hardware;
    Sources.TimePrograms = &Programs;
    Sources.TimeActions = &Actions;
  }
  // A module with one group of the kind; its points get the captions and, with a block, type and address.
  TZarizeni& AddGroup(int kind, int count, int area, int address, const std::string& caption = "Unit") {
    // The numbers grow with the list so that modules differ: the system module already takes one
    // place, so the first added module gets 0x2001 and 11, the next 0x2002 and 12.
    auto module = std::make_unique<THardware_Module>(0x2000 + static_cast<int>(Hardware.size()), 1,
                                                     static_cast<uint16_t>(10 + Hardware.size()));
    // The caption belongs to the module; point captions and SCADA names are left to the test.
    // Where a point has no SCADA name, the module caption can become part of the exported name, as
    // in Unit_Porch_START.
    module->Caption = caption;
    module->Groups[0] = std::make_unique<TZarizeni>(kind, count);
    TZarizeni& g = *module->Groups[0];
    g.Used = true;
    g.Area = area;
    g.Address = address;
    for (int i = 0; i < count; ++i) {
      TIOZarizeni& p = g.Points[static_cast<size_t>(i)];
      p.Absent = false;
      // Points that already have data keep it; the others get a TDataCNTR_TIM, so that no point of
      // the group is left without data.
      if (!p.Data.HasData()) p.Data.Attach(std::make_unique<TDataCNTR_TIM>());
    }
    Hardware.push_back(std::move(module));
    // The reference stays valid while further modules are added, because the group lives on the
    // heap and moving the module's pointer into the list does not move the group.
    return g;
  }
  // Compares whole lines, so the leading space, the spacing around colons and the trailing comment
  // all count.
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  THardwareList Hardware;
  TTimeProgList Programs;
  TTimeActionList Actions;
  // Holds pointers to the lists above, not copies, which is why modules and programs added after
  // SetUp are still exported. Events is left unset here; a test that needs events points it at its
  // own list, which must live until the last line maker has run.
  TScadaSources Sources;
};
}  // namespace

TEST_F(ScadaExportsTest, TheSystemModuleAloneGivesTheBareDeclaration) {
  EXPECT_EQ(MakeScadaDeclarationLines(Sources),
            (std::vector<std::string>{"", "VAR_GLOBAL", "(*SCADA*)", " UserBits AT %MB16: UDINT;", "(*END_SCADA*)",
                                      "END_VAR"}));
  EXPECT_EQ(MakeScadaPublicationLines(Sources), (std::vector<std::string>{" UserBits R B 16 UDINT PUB_INOUT"}));
}

// The two files write the same bit differently. Point 10 of a group at byte 120 is declared as
// %IB120.10, but published as byte 120 + 10 / 8 = 121, bit 10 % 8 = 2. The SCADA name loses its
// outer spaces, and its inner ones become underscores in the identifier but stay in the comment.
TEST_F(ScadaExportsTest, ADigitalInputInBothFiles) {
  TZarizeni& di = AddGroup(ikDI, 16, paX, 120);
  di.Points[10].Scada = true;
  di.Points[10].ScadaName = " Hall light switch ";
  di.Points[10].FBType = fbIM;
  di.Points[10].FBAddress = 300;
  EXPECT_TRUE(Has(MakeScadaDeclarationLines(Sources), " Hall_light_switch AT %IB120.10: BOOL; (* Hall light switch *)"));
  EXPECT_TRUE(Has(MakeScadaPublicationLines(Sources), " Hall_light_switch X B 121 .2 BOOL PUB_INOUT"));
}

TEST_F(ScadaExportsTest, CounterAndDimmerTypesAreDeclaredOnceOnTop) {
  TZarizeni& cntr = AddGroup(ikCNTR, 4, paR, 0);
  for (int i : {1, 2}) {  // point 0 is not exported: the first exported point declares the type
    cntr.Points[static_cast<size_t>(i)].Scada = true;
    cntr.Points[static_cast<size_t>(i)].Caption = "C" + std::to_string(i);
    cntr.Points[static_cast<size_t>(i)].FBType = 30;
    // Gives blocks at 60 and 70 for points 1 and 2; C1 is therefore expected at %MB60.
    cntr.Points[static_cast<size_t>(i)].FBAddress = 50 + 10 * i;
  }
  TZarizeni& dimmers = AddGroup(ikAO, 2, paY, 70);
  for (int i : {0, 1}) {
    dimmers.Points[static_cast<size_t>(i)].Scada = true;
    dimmers.Points[static_cast<size_t>(i)].ScadaName = "Dim" + std::to_string(i);
    dimmers.Points[static_cast<size_t>(i)].FBType = fbDMR;
    // Dim1 has its block at 900 + 50 = 950. Its control structure is declared at that address and
    // its REAL value 39 bytes further on, at 989.
    dimmers.Points[static_cast<size_t>(i)].FBAddress = 900 + 50 * i;
  }
  const auto lines = MakeScadaDeclarationLines(Sources);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "TYPE TCNTR : "), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "TYPE TDMR: "), 1);
  EXPECT_EQ(lines[0], "TYPE TCNTR : ");
  EXPECT_EQ(lines[8], "TYPE TDMR: ");
  const auto var = std::find(lines.begin(), lines.end(), "VAR_GLOBAL");
  EXPECT_EQ(*(var - 1), "");
  EXPECT_TRUE(Has(lines, " C1 AT %MB60: TCNTR; (* C1 *)"));
  EXPECT_TRUE(Has(lines, " Dim1_Control AT %MB950: TDMR; (* Dim1 *)"));
  EXPECT_TRUE(Has(lines, " Dim1 AT %MB989: REAL; (* Dim1 *)"));
}

TEST_F(ScadaExportsTest, OutputsOfALargeGroupGetTheirOwnByteAndBit) {
  TZarizeni& dos = AddGroup(ikDO, 48, paY, 40);
  // Exports the points without setting Scada on each of them.
  Sources.AllPoints = true;
  for (int i = 0; i < 48; ++i) dos.Points[static_cast<size_t>(i)].FBType = 0;
  const auto pub = MakeScadaPublicationLines(Sources);
  std::vector<std::string> addresses;
  for (const std::string& l : pub)
    if (l.find(" Y B ") != std::string::npos) addresses.push_back(l.substr(l.find(" Y B ")));
  // Sorting comes first because adjacent_find compares neighbours only; equal addresses must stand
  // side by side to be noticed.
  std::sort(addresses.begin(), addresses.end());
  EXPECT_EQ(std::adjacent_find(addresses.begin(), addresses.end()), addresses.end());
  EXPECT_EQ(addresses.size(), 48u);
  // Output 1 at the data address bit 1, output 9 one byte on, bit 1.
  EXPECT_TRUE(std::find(addresses.begin(), addresses.end(), " Y B 40 .1 BOOL PUB_OUT") != addresses.end());
  EXPECT_TRUE(std::find(addresses.begin(), addresses.end(), " Y B 41 .1 BOOL PUB_OUT") != addresses.end());
  // The last output, 47, lands at byte 40 + 47 / 8 = 45, bit 47 % 8 = 7.
  EXPECT_TRUE(std::find(addresses.begin(), addresses.end(), " Y B 45 .7 BOOL PUB_OUT") != addresses.end());
}

// An address of -1 marks something that has not been built. The system group, one timer and one
// part of the time program carry it and must leave no line, while their built neighbours are still
// exported.
TEST_F(ScadaExportsTest, NothingIsWrittenFromAnAddressNotBuilt) {
  Hardware[0]->Groups[0]->Address = -1;
  TZarizeni& tim = AddGroup(ikTIM, 2, paR, 0);
  tim.Points[0].Scada = true;
  tim.Points[0].Caption = "Stairs";
  tim.Points[0].FBType = 31;
  tim.Points[0].FBAddress = -1;
  tim.Points[1].Scada = true;
  tim.Points[1].Caption = "Porch";
  tim.Points[1].FBType = 31;
  tim.Points[1].FBAddress = 80;
  auto program = std::make_unique<TCasovyProgram>(0, false);
  program->Caption = "Living";
  // The first position is built and yields LivingSetup at 400 + 3 = 403; the second is not, so no
  // line with _THS_TC may appear.
  program->Position = {400, -1};
  program->ScadaSetup = true;
  program->ScadaSetupName = "LivingSetup";
  Programs.push_back({"Living", std::move(program)});
  const auto pub = MakeScadaPublicationLines(Sources);
  const auto exp = MakeScadaDeclarationLines(Sources);
  for (const auto* lines : {&pub, &exp})
    for (const std::string& l : *lines) {
      // Looking for -1 is not enough by itself: the value of a timer lies one byte after its
      // start, so an unbuilt timer would give -1 + 1 = 0, which looks like a real address. The
      // names are therefore searched for as well.
      EXPECT_EQ(l.find("-1"), std::string::npos) << l;
      EXPECT_EQ(l.find("UserBits"), std::string::npos) << l;
      EXPECT_EQ(l.find("_THS_TC"), std::string::npos) << l;
      EXPECT_EQ(l.find("Stairs"), std::string::npos) << l;
    }
  EXPECT_TRUE(Has(pub, " Unit_Porch_START R B 80 .0 bool PUB_INOUT"));
  EXPECT_TRUE(Has(pub, " Unit_Porch_VALUE R B 81 UINT PUB_INOUT"));
  EXPECT_TRUE(Has(pub, " LivingSetup R B 403 __TTP4__ PUB_INOUT"));
}

// Events are named differently in the two files, evnt_X in the publication and plain X in the
// declaration. An event captioned with asterisks has nothing to form an identifier from and is
// left out of the declaration even though UseForScada is set.
TEST_F(ScadaExportsTest, EventsAndTimeActions) {
  TEventList events;
  auto e = std::make_unique<TMasterEventList>(false);
  e->Caption = "X";
  e->CanUseOnWWW = true;  // for the web page only: exported all the same
  e->PosByte = 12;
  e->PosBit = 3;
  events.push_back(std::move(e));
  auto unnamed = std::make_unique<TMasterEventList>(false);
  unnamed->Caption = "***";
  unnamed->UseForScada = true;
  unnamed->PosByte = 13;
  unnamed->PosBit = 0;
  events.push_back(std::move(unnamed));
  Sources.Events = &events;
  auto action = std::make_unique<TTimeAction>(false);
  // The caption contains the end mark of an IEC comment. Written unchanged it would close the
  // comment early, so a space is put between the two characters; in the identifier the whole run
  // between the words shrinks to one underscore.
  action->Caption = "Morning *) bell";
  action->Kind = takWeekly;
  action->Address = 700;
  action->Scada = true;
  Actions.push_back({"Morning", std::move(action)});
  const auto pub = MakeScadaPublicationLines(Sources);
  EXPECT_TRUE(Has(pub, " evnt_X R B 12 .3 BOOL PUB_INOUT"));
  // The days lie 9 bytes into the action's block: 700 + 9 = 709.
  EXPECT_TRUE(Has(pub, " Morning_bell_DAYS R B 709 UINT PUB_INOUT"));
  const auto exp = MakeScadaDeclarationLines(Sources);
  EXPECT_TRUE(Has(exp, " X AT %MB12.3 : BOOL; (* X *)"));
  EXPECT_TRUE(Has(exp, " Morning_bell AT %MB700: TTAW; (* Morning * ) bell *)"));
  for (const std::string& l : exp) EXPECT_EQ(l.find("%MB13.0"), std::string::npos) << l;
  const auto ttaw = std::find(exp.begin(), exp.end(), "TYPE TTAW : ");
  // Must stop the test when the type is absent, since the next check reads seven lines past the
  // iterator.
  ASSERT_NE(ttaw, exp.end());
  EXPECT_EQ(*(ttaw + 7), "END_TYPE");
}

TEST_F(ScadaExportsTest, FilesAreInTheCodePageWithCrLfAndTheExportPathGetsItsExtension) {
  const std::string home = MakeTestDir("scadahome");
  const std::string work = MakeTestDir("scadawork");
  TZarizeni& di = AddGroup(ikDI, 2, paX, 5);
  di.Points[0].Scada = true;
  di.Points[0].ScadaName = "Světlo";
  di.Points[0].FBType = fbIM;
  // The path ends in .pub, yet the declaration goes to house.exp, so one configured path serves
  // both exports without one overwriting the other. The same text is also written to the work
  // folder as oxr.exp.
  const TScadaWriteResult exp = ExportForReli_WAGO(Sources, work, home + "/out/house.pub", home);
  const TScadaWriteResult pub = ExportForReli_PUB(Sources, work, home + "/out/house.pub", home);
  EXPECT_TRUE(exp.Ok);
  EXPECT_TRUE(pub.Ok);
  const std::string text = GetFile(home + "/out/house.exp");
  EXPECT_EQ(text, GetFile(work + "/oxr.exp"));
  EXPECT_TRUE(text.ends_with("END_VAR\r\n"));
  // The identifier drops the accent, while the comment keeps it, converted to the code page.
  EXPECT_NE(text.find(" Svetlo AT %IB5.0: BOOL; (* " + Utf8ToAnsi("Světlo").Text + " *)\r\n"), std::string::npos);
  EXPECT_NE(text.find("\xec"), std::string::npos);  // "ě" in CP1250
  EXPECT_TRUE(GetFile(home + "/out/house.pub").ends_with("PUB_INOUT\r\n"));
  // As text this path begins with the home folder, but it climbs out through the two dots, so a
  // plain prefix comparison would accept it.
  const TScadaWriteResult outside = ExportForReli_PUB(Sources, work, home + "/../elsewhere/house.pub", home);
  EXPECT_FALSE(outside.Ok);
  ASSERT_EQ(outside.Failures.size(), 1u);
  EXPECT_NE(outside.Failures[0].find("outside the home folder"), std::string::npos);
  EXPECT_FALSE(FileExists(home + "/../elsewhere/house.pub"));
  // A work folder that cannot be made is a failure, not silence.
  PutFile(home + "/file", "");
  EXPECT_FALSE(ExportForReli_PUB(Sources, home + "/file/under", "", home).Ok);
}

// Repeated names get _2, _3 and so on in project order, and the first keeps its bare name. Both
// files must arrive at the same numbers, or one name would stand for different addresses in them.
TEST_F(ScadaExportsTest, RepeatedNamesAreNumberedAlikeInBothFilesAndEveryNameIsGivenOnce) {
  Sources.AllPoints = true;
  for (int m = 0; m < 3; ++m) AddGroup(ikAI, 1, paX, 100 + 4 * m, "Analog I/O").Points[0].Caption = "IN 1";
  TZarizeni& named = AddGroup(ikAI, 1, paX, 200);
  named.Points[0].ScadaName = "ANALOG_I_O_IN_1";  // IEC names do not tell case
  TZarizeni& sa = AddGroup(ikDO, 2, paY, 40, "Hall");
  sa.Points[0].ScadaName = "Lamp";
  // This lamp's own line lies 10 bytes into its block, at 320 + 10 = 330, and becomes Lamp_ON_2,
  // because Lamp_ON at 300 is already taken by a name derived from the first lamp.
  sa.Points[1].ScadaName = "Lamp_ON";  // the first lamp's switch-on bit is called so already
  for (TIOZarizeni* p : {&sa.Points[0], &sa.Points[1]}) p->FBType = fbSA;
  sa.Points[0].FBAddress = 300;
  sa.Points[1].FBAddress = 320;

  const std::vector<std::string> declaration = MakeScadaDeclarationLines(Sources);
  const std::vector<std::string> publication = MakeScadaPublicationLines(Sources);
  for (const char* line : {" Analog_I_O_IN_1 AT %IB100: REAL; (* Analog I/O ~ IN 1 *)",
                           " Analog_I_O_IN_1_2 AT %IB104: REAL; (* Analog I/O ~ IN 1 *)",
                           " Analog_I_O_IN_1_3 AT %IB108: REAL; (* Analog I/O ~ IN 1 *)",
                           " ANALOG_I_O_IN_1_4 AT %IB200: REAL; (* ANALOG_I_O_IN_1 *)"})
    EXPECT_TRUE(Has(declaration, line)) << line;
  for (const char* line : {" Analog_I_O_IN_1 X F 100 REAL PUB_INOUT", " Analog_I_O_IN_1_2 X F 104 REAL PUB_INOUT",
                           " Analog_I_O_IN_1_3 X F 108 REAL PUB_INOUT", " ANALOG_I_O_IN_1_4 X F 200 REAL PUB_INOUT",
                           " Lamp_ON R B 300 .0 BOOL PUB_INOUT", " Lamp_ON_2 R B 330 .0 BOOL PUB_INOUT"})
    EXPECT_TRUE(Has(publication, line)) << line;
  // No name twice in a file, without case; and the same project gives the same files.
  for (const auto& lines : {declaration, publication}) {
    // A new set for each file, since the same name is expected to occur in both.
    std::set<std::string> seen;
    for (const std::string& line : lines) {
      // Variable lines begin with exactly one space. Headings start without one and deeper
      // indented lines with more, so neither is taken for a name; the length test comes first so
      // that both characters exist.
      if (line.size() < 2 || line[0] != ' ' || line[1] == ' ') continue;
      // The position of the next space less one is the length: in " Lamp_ON R B 300" it is found
      // at 8, which gives 7 characters.
      std::string name = line.substr(1, line.find(' ', 1) - 1);
      // The cast to unsigned char is needed because toupper is undefined for negative values,
      // which a char above 127 can be.
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      EXPECT_TRUE(seen.insert(name).second) << line;
    }
  }
  // A second call must start numbering afresh; any count kept between calls would shift the
  // suffixes.
  EXPECT_EQ(MakeScadaDeclarationLines(Sources), declaration);
  EXPECT_EQ(MakeScadaPublicationLines(Sources), publication);
}

// The reasons speak the window's language; the paths stay as they are.
TEST(ScadaExportPathProblem, SaysWhyInTheLanguageOfTheTexts) {
  const std::string home = MakeTestDir("scadapathlanguage");
  // A folder occupies the very name the export would write to. The cases pass taken.pub, so they
  // also show that the check looks at the .exp path.
  ForceDirectories(home + "/taken.exp");
  PutFile(home + "/file", "x");
  const struct {
    int Lcid;
    std::string Path, Problem;
  } cases[] = {
      {1029, home + "/../elsewhere.pub", "elsewhere.exp: cesta exportu leží mimo domovskou složku " + home},
      {1029, home + "/taken.pub", home + "/taken.exp: je to složka"},
      {1029, home + "/file/house.pub", home + "/file/house.exp: toto není složka: " + home + "/file"},
      {1033, home + "/../elsewhere.pub", "elsewhere.exp: the export path lies outside the home folder " + home},
      {1033, home + "/taken.pub", home + "/taken.exp: is a folder"},
      {1033, home + "/file/house.pub", home + "/file/house.exp: this is no folder: " + home + "/file"},
  };
  for (const auto& c : cases) {
    auto language = BuiltInLanguage(c.Lcid);
    const std::string problem = ScadaExportPathProblem(c.Path, home, language.get());
    // Compares the ending only, so the expected text need not say how the part before
    // elsewhere.exp is spelled.
    EXPECT_TRUE(problem.ends_with(c.Problem)) << c.Lcid << ": " << problem;
  }
  // The write itself says it the same way.
  auto czech = BuiltInLanguage(1029);
  const TScadaWriteResult outside =
      WriteScadaFiles({"X"}, home + "/work", "oxr.pub", home + "/../elsewhere.pub", ".pub", home, czech.get());
  ASSERT_EQ(outside.Failures.size(), 1u);
  EXPECT_NE(outside.Failures[0].find(": cesta exportu leží mimo domovskou složku " + home), std::string::npos)
      << outside.Failures[0];
}

// Called without a language, the check gives its reasons in English. An empty path and folders
// that do not exist yet are no problem.
TEST(ScadaExportPathProblem, TellsBeforehandWhatTheWriteWouldRefuse) {
  const std::string home = MakeTestDir("scadapathhome");
  ForceDirectories(home + "/taken.exp");
  PutFile(home + "/file", "x");
  const struct {
    std::string Path, Problem;  // a part of the reason; empty: none
  } cases[] = {{"", ""},
               {home + "/scada/new/house.pub", ""},
               {home + "/../elsewhere.pub", "outside the home folder"},
               {home + "/taken.pub", "taken.exp: is a folder"},
               {home + "/file/house.pub", "is no folder"}};
  for (const auto& c : cases) {
    const std::string problem = ScadaExportPathProblem(c.Path, home);
    // An empty expectation needs its own comparison, because searching for an empty string
    // succeeds in any text and would hide an unexpected reason.
    if (c.Problem.empty())
      EXPECT_EQ(problem, "") << c.Path;
    else
      EXPECT_NE(problem.find(c.Problem), std::string::npos) << c.Path << ": " << problem;
  }
  EXPECT_FALSE(DirectoryExists(home + "/scada"));  // nothing is created
}

// The unbuilt point writes no line but still uses up Analog_I_O_IN_1, so the built one is _2 in
// both files. Its name therefore does not change once the first group gets an address.
TEST_F(ScadaExportsTest, APointKeepsItsNumberInBothFilesWhenAGroupBeforeItIsNotBuilt) {
  Sources.AllPoints = true;
  AddGroup(ikAI, 1, paX, -1, "Analog I/O").Points[0].Caption = "IN 1";  // not built: no line, but its name
  AddGroup(ikAI, 1, paX, 100, "Analog I/O").Points[0].Caption = "IN 1";
  EXPECT_TRUE(Has(MakeScadaDeclarationLines(Sources), " Analog_I_O_IN_1_2 AT %IB100: REAL; (* Analog I/O ~ IN 1 *)"));
  EXPECT_TRUE(Has(MakeScadaPublicationLines(Sources), " Analog_I_O_IN_1_2 X F 100 REAL PUB_INOUT"));
}
