// What a user reads after "Save configuration to controller": done with the build's warnings, what
// failed with what was written and what not, and the build log's warning lines.
#include "deploy/SaveConfigSummary.h"

#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "platform/FileIO.h"

namespace {

TSaveConfigResult Ran(bool ok, bool generated, bool exported, bool web, bool store) {
  TSaveConfigResult r;
  r.Outcome = TSaveConfigOutcome::Ran;
  r.Ok = ok;
  r.Generated = generated;
  r.Exported = exported;
  r.WebMade = web;
  r.FileStoreWritten = store;
  return r;
}

TEST(SaveConfigSummary, SaysWhatWasWrittenAndWhatWasNot) {
  struct TCase {
    const char* Name;
    TSaveConfigResult Result;
    std::string Expected;
  };
  TSaveConfigResult done = Ran(true, true, true, true, true);
  done.Warnings = {"Alarm area is not included to alarm groups : Hall ~ Inputs ~ IN5"};
  // The program was generated although the run as a whole is not ok, so the text opens with the
  // upload that worked and lists the other three parts as not written.
  TSaveConfigResult exportFailed = Ran(false, true, false, false, false);
  exportFailed.Messages = {"The SCADA export files were not written:", "/x/oxr.exp: denied"};
  // With no flag set there is no "Written" list at all.
  TSaveConfigResult buildFailed = Ran(false, false, false, false, false);
  buildFailed.Messages = {"The controller program was not built; nothing else was written:"};
  // Cancelling replaces the opening sentence, while the flags still sort the parts into the two
  // lists.
  TSaveConfigResult cancelled = Ran(false, true, true, false, false);
  cancelled.Cancelled = true;
  // Messages of a successful run follow after "but:", and no lists appear because nothing is left
  // unwritten.
  TSaveConfigResult notes = Ran(true, true, true, true, true);
  notes.Messages = {"The web pages were made, but: a.png"};
  const TCase cases[] = {
      {"done", done,
       "The configuration was saved into the controller.\n\nWarnings of the program build:\n"
       "Alarm area is not included to alarm groups : Hall ~ Inputs ~ IN5"},
      {"export failed after the upload", exportFailed,
       "The program was uploaded into the controller, but not everything was written:\n"
       "The SCADA export files were not written:\n/x/oxr.exp: denied\n\nWritten:\nthe controller program\n\n"
       "Not written:\nthe SCADA export files\nthe web pages\nthe project in the controller's file store"},
      {"build failed", buildFailed,
       "The configuration was not saved into the controller:\n"
       "The controller program was not built; nothing else was written:\n\nNot written:\nthe controller program\n"
       "the SCADA export files\nthe web pages\nthe project in the controller's file store"},
      {"cancelled", cancelled,
       "Saving the configuration was cancelled.\n\nWritten:\nthe controller program\nthe SCADA export files\n\n"
       "Not written:\nthe web pages\nthe project in the controller's file store"},
      {"done with notes", notes, "The configuration was saved into the controller, but:\nThe web pages were made, but: a.png"},
  };
  for (const TCase& c : cases) EXPECT_EQ(SaveConfigSummary(c.Result, nullptr), c.Expected) << c.Name;
  // A declined run did nothing, so its summary is empty text and not a sentence about a failure.
  TSaveConfigResult declined;
  declined.Outcome = TSaveConfigOutcome::Declined;
  EXPECT_EQ(SaveConfigSummary(declined, nullptr), "");
}

// Only lines marked [W] are returned, without the mark and the spaces after it: "[W]   Second"
// becomes "Second", while the [I] and [E] lines are left out.
TEST(SaveConfigSummary, TheBuildLogsWarningLinesWithoutTheirMark) {
  const std::string log = MakeTestDir("summary_log") + "/config.log";
  // The log is in the ANSI code page: "ň" is 0xF2 there.
  ASSERT_TRUE(WriteFileAtomic(log, "[I] start\r\n[W] Alarm area is not included to alarm groups : Kuchy\xF2\r\n"
                                   "[E] other\r\n[W]   Second\r\n"));
  // The log's single byte 0xF2 must come back converted to the encoding of this source text.
  EXPECT_EQ(BuildWarnings(log),
            (std::vector<std::string>{"Alarm area is not included to alarm groups : Kuchyň", "Second"}));
  // A missing log counts as a build without warnings.
  EXPECT_TRUE(BuildWarnings(log + ".missing").empty());
}

}  // namespace
