/*
 * Checks the small platform helpers, mostly with fixed inputs and exact outputs: code page
 * conversion, number texts, GUIDs, per-thread error codes, logging, events, messages and paths.
 * Code page, debug sink and log file are shared state: a test sets the code page before it
 * converts, and the log test closes its file and removes its sink when done.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <regex>
#include <thread>

#include "TestEnvironment.h"
#include "platform/CodePage.h"
#include "platform/FileIO.h"
#include "platform/Guid.h"
#include "platform/LastError.h"
#include "platform/Log.h"
#include "platform/ManualResetEvent.h"
#include "platform/Messages.h"
#include "platform/Numbers.h"

TEST(CodePage, Cp1250RoundTripAndReplacement) {
  SetAnsiCodePage(1250);
  auto ansi = Utf8ToAnsi("Příliš žluťoučký kůň");
  EXPECT_EQ(ansi.Replaced, 0);
  EXPECT_EQ(static_cast<unsigned char>(ansi.Text[1]), 0xF8);  // ř
  EXPECT_EQ(AnsiToUtf8(ansi.Text).Text, "Příliš žluťoučký kůň");
  auto lossy = Utf8ToAnsi("a€b日c");
  // The literal is split because "b" is a hex digit and would be taken into the escape. The euro
  // sign exists in CP1250 as 0x80; the Japanese character does not and becomes one counted "?".
  EXPECT_EQ(lossy.Text, "a\x80" "b?c");
  EXPECT_EQ(lossy.Replaced, 1);
  // A broken sequence costs only its own bytes, never the character after it.
  auto broken = Utf8ToAnsi("x\xC3" "A\xE2\x82" "b\xC5");
  // C3 lacks its second byte, E2 82 its third, and C5 stands at the end; each broken sequence
  // gives one "?", so A and b survive.
  EXPECT_EQ(broken.Text, "x?A?b?");
  EXPECT_EQ(broken.Replaced, 3);
}

TEST(CodePage, PlainAsciiPassesUnchangedInEveryCodePage) {
  // The explicit lengths matter: the second part starts with a zero byte, at which a plain C
  // string would end, and the first is cut after "{$ifdef ".
  const std::string ascii = std::string("OXR : 1.2\r\n\t{$ifdef debug}", 20) + std::string("\0\x7F~", 3);
  for (int codePage : {1250, 852, 1252}) {
    SetAnsiCodePage(codePage);
    for (const TCodePageResult& r : {Utf8ToAnsi(ascii), AnsiToUtf8(ascii)}) {
      EXPECT_EQ(r.Text, ascii) << codePage;
      EXPECT_EQ(r.Replaced, 0) << codePage;
    }
  }
  // One byte past ASCII anywhere takes the converter: in CP852 "ů" is 0x85, not CP1250's 0xF9.
  SetAnsiCodePage(852);
  EXPECT_EQ(Utf8ToAnsi("Dům").Text, "D\x85m");
  SetAnsiCodePage(1250);
  EXPECT_EQ(Utf8ToAnsi("Dům").Text, "D\xF9m");
}

TEST(Numbers, FormatAndParse) {
  EXPECT_EQ(FormatFixed(21.5, 6), "21.500000");
  // 0.25 is exact in binary and lies midway between 0.2 and 0.3; the tie goes to the even digit.
  EXPECT_EQ(FormatFixed(0.25, 1), "0.2");
  EXPECT_EQ(FormatFloatText(21.5), "21.5");
  EXPECT_EQ(ParseFloat(" 6,75 ").value(), 6.75);
  EXPECT_FALSE(ParseFloat("6.75x").has_value());
  EXPECT_EQ(ParseInt("0x10").value(), 16);
  EXPECT_FALSE(ParseInt("12a").has_value());
}

TEST(Numbers, ShortestFloatTextReadsBackTheSameFloat) {
  for (float v : {0.1f, 3.75f, 55.5f, -0.001f, 1e-7f, 123456.7f, 0.0f, 100.0f}) {
    const std::string text = FloatToShortestText(v);
    // The text is parsed as a double and narrowed; it needs only enough digits to land on the same
    // float, so 0.1f gives "0.1" and not its longer exact value.
    EXPECT_EQ(static_cast<float>(ParseFloat(text).value()), v) << text;
  }
  EXPECT_EQ(FloatToShortestText(0.1f), "0.1");
  EXPECT_EQ(FloatToShortestText(3.75f), "3.75");
  EXPECT_EQ(FloatToShortestText(100.0f), "100");
}

TEST(Numbers, ParseIntAtTheEndsOfTheRange) {
  // A number past either end gives no value instead of being clamped. The sign stands before the
  // "$", and 8000000000000000 in hex is 2^63, which fits only when negative.
  struct Row {
    const char* text;
    std::optional<long long> value;
  } rows[] = {
      {"-9223372036854775808", LLONG_MIN},  {"9223372036854775807", LLONG_MAX},
      {"9223372036854775808", std::nullopt}, {"-9223372036854775809", std::nullopt},
      {"-$8000000000000000", LLONG_MIN},    {"0x8000000000000000", std::nullopt},
      {"99999999999999999999", std::nullopt},
      // Plain digits take a short way; what it leaves to the full parse reads as before.
      {" 42 ", 42},  {"-17", -17},  {"007", 7},  {"-0", 0},  {"+5", 5},  {"-", std::nullopt},
      {"", std::nullopt},  {"1-2", std::nullopt},  {"999999999999999999", 999999999999999999LL},
      {"-999999999999999999", -999999999999999999LL},  {"\t$FF", 255},
  };
  for (const auto& r : rows) EXPECT_EQ(ParseInt(r.text), r.value) << r.text;
}

TEST(Guid, FormatAndUniqueness) {
  // regex_match must cover the whole text, so the braces, upper-case digits and 8-4-4-4-12
  // grouping are all required.
  std::regex form("\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}");
  std::string a = NewGuidText(), b = NewGuidText();
  EXPECT_TRUE(std::regex_match(a, form)) << a;
  EXPECT_NE(a, b);
}

TEST(LastError, IsPerThread) {
  SetLastError(ERROR_FILE_NOT_FOUND);
  // A new thread starts with ERROR_SUCCESS, whatever its creator has set.
  std::thread([] { EXPECT_EQ(GetLastError(), ERROR_SUCCESS); }).join();
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(Log, DebugAndFileLines) {
  std::vector<std::string> lines;
  SetDebugSink([&](std::string_view l) { lines.emplace_back(l); });
  std::string path = MakeTestDir("log") + "/messages.log";
  // Logged before the file is open, this line reaches the sink as lines[0] but not the file, so
  // the pattern below expects two lines only.
  LogMessage("TLanguage::SetCaption", "not open yet");
  ASSERT_TRUE(LogFile().Open(path));
  LogMessage("TLanguage::SetCaption", "hello");
  LogError("HW_LoadAll", "bad module", 17);
  LogFile().Close();
  { TProfiler p("load"); }
  // The sink refers to the local vector and must be gone before that is.
  SetDebugSink({});
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[1], "{OXR} TLanguage::SetCaption hello");
  EXPECT_EQ(lines[2], "{OXR} [ERR] HW_LoadAll bad module 17");
  EXPECT_EQ(lines[3].rfind("{OXR} [PROFILER] START     load", 0), 0u);
  std::string text;
  ASSERT_EQ(ReadWholeFile(path, text), TReadResult::Ok);
  // Both names are padded to 50 characters before a separating blank: 21 + 29 and 10 + 40. The 20
  // characters in front are left open.
  std::regex first("^.{20} TLanguage::SetCaption {29} hello\n.{20} HW_LoadAll {40} \\[ERR\\] bad module 17\n$");
  EXPECT_TRUE(std::regex_match(text, first)) << text;
}

TEST(ManualResetEvent, WaitsUntilSet) {
  TManualResetEvent ev;
  EXPECT_FALSE(ev.Wait(10));
  std::thread t([&] { ev.Set(); });
  EXPECT_TRUE(ev.Wait(5000));
  t.join();
  // A successful wait does not use the event up; it stays set until Reset, and a wait of 0 only
  // looks.
  EXPECT_TRUE(ev.Wait(0));
  ev.Reset();
  EXPECT_FALSE(ev.IsSet());
}

TEST(Messages, DirectTargetSendsAndQueues) {
  std::vector<uint32_t> seen;
  TDirectMessageTarget target([&](const TMessage& m) {
    seen.push_back(m.Msg);
    return static_cast<intptr_t>(m.WParam + 1);
  });
  // Send runs the handler at once and returns its result, 41 + 1; Post only queues, so the second
  // message is seen when ProcessPosted runs it.
  EXPECT_EQ(target.Send(WM_COMM_STATE, 41, 0), 42);
  target.Post(WM_GEN_CODE_USAGE, 1, 2);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(target.ProcessPosted(), 1);
  EXPECT_EQ(seen, (std::vector<uint32_t>{WM_COMM_STATE, WM_GEN_CODE_USAGE}));
}

TEST(FileIO, PathHelpers) {
  EXPECT_EQ(JoinPath("/base", "\\OXR\\DEBUG\\"), "/base/OXR/DEBUG/");
  EXPECT_EQ(JoinPath("/base/", "OXR.ini"), "/base/OXR.ini");
  // The dot in the folder name "a.b" is not taken for the start of an extension, so without one in
  // the file name the new one is appended.
  EXPECT_EQ(ChangeFileExt("/p/a.b/proj.oxrm", ".oxre"), "/p/a.b/proj.oxre");
  EXPECT_EQ(ChangeFileExt("/p/a.b/proj", ".oxre"), "/p/a.b/proj.oxre");
  EXPECT_EQ(ExtractFileExt("/x/y.JPG"), ".JPG");
  EXPECT_EQ(ExtractFilePath("/x/y.JPG"), "/x/");
}
