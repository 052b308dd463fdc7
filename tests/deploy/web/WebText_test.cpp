/*
 * Checks the functions that make project texts fit for HTML, stylesheet attributes, script strings
 * and links, and turn line ends into CR LF. The tests are tables of input and exact result, and
 * they need no project or files.
 */
#include "deploy/web/WebText.h"

#include <gtest/gtest.h>

TEST(EscapeHtml, EntitiesForMarkupAndQuotesAndSpaces) {
  const struct {
    const char* text;
    const char* escaped;
  } cases[] = {
      {"a & b", "a&#160;&amp;&#160;b"},
      {"&x", "&amp;x"},
      {"<b>", "&lt;b&gt;"},
      {"\"q\" 'a'", "&quot;q&quot;&#160;&#39;a&#39;"},
      {"]]> </script>", "]]&gt;&#160;&lt;/script&gt;"},
      {"{$VAL$} ř", "{$VAL$}&#160;ř"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeHtml(c.text), c.escaped) << c.text;
}

// Each byte that cannot be part of valid text is replaced by itself, so a surrogate of three bytes
// gives three replacement characters. A good sequence before or after it is kept.
TEST(EscapeHtml, WhatXmlCannotHoldIsReplaced) {
  const std::string r = "\xEF\xBF\xBD";
  const struct {
    // The inputs are std::string because one holds a zero byte, where a plain C string would end.
    std::string text, escaped;
  } cases[] = {
      {"a\x01" "b", "a" + r + "b"},
      {std::string("a\0b", 3), "a" + r + "b"},
      {"\x1F\x0B\x0C", r + r + r},
      {"tab\tline\r\n", "tab\tline\r\n"},
      {"\xFF", r},
      {"\xC3", r},                          // cut short
      {"\xC3\xA9\xC3", "\xC3\xA9" + r},  // é, then a lead byte alone
      {"\xC0\xAF", r + r},                 // overlong "/"
      {"\xED\xA0\x80", r + r + r},         // a surrogate
      {"\xEF\xBF\xBE", r + r + r},         // U+FFFE
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"ř\x80<", "ř" + r + "&lt;"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscapeHtmlText(c.text), c.escaped) << c.text;
    EXPECT_EQ(EscapeHtml(c.text), c.escaped) << c.text;
  }
}

TEST(EscapeHtml, AttributeDoublesBracesSoTheStylesheetTakesThemLiterally) {
  // Single braces in a stylesheet attribute mark an expression to be evaluated; doubled ones come
  // out as one brace each.
  EXPECT_EQ(EscapeHtmlAttribute("{$VAL$} \"x\""), "{{$VAL$}}&#160;&quot;x&quot;");
}

TEST(EscapeScriptString, NothingCanEndTheStringOrTheScript) {
  // The '<' is written as \x3C because a browser ends the script at </script>, even inside a
  // string.
  EXPECT_EQ(EscapeScriptString("it's \\ \"x\"\n</script>"), "it\\'s \\\\ \\\"x\\\"\\n\\x3C/script>");
  // Escaped for the page first, so a tag reaches innerHTML as text.
  EXPECT_EQ(ScriptHtmlString("<b>'a'"), "&lt;b&gt;&#39;a&#39;");
}

TEST(WebLinkTarget, HostsGetASchemeAndScriptTargetsNone) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"www.example.com/x", "https://www.example.com/x"},
      {"http://example.com", "http://example.com"},
      {"HTTPS://example.com", "HTTPS://example.com"},
      {"javascript:alert(1)", ""},
      {"  JavaScript:alert(1)", ""},
      {"java\tscript:x", ""},
      {"data:text/html,x", ""},
      {"   ", ""},
  };
  // An empty result means no link. Leading spaces, capitals and a tab inside the word do not hide
  // a script scheme, and a scheme already present is kept as written.
  for (const auto& c : cases) EXPECT_EQ(WebLinkTarget(c.in), c.out) << c.in;
}

TEST(WithCrLf, EveryLineEndBecomesCrLf) { EXPECT_EQ(WithCrLf("a\nb\n"), "a\r\nb\r\n"); }
