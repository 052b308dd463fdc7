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

TEST(EscapeHtml, AttributeDoublesBracesSoTheStylesheetTakesThemLiterally) {
  EXPECT_EQ(EscapeHtmlAttribute("{$VAL$} \"x\""), "{{$VAL$}}&#160;&quot;x&quot;");
}

TEST(EscapeScriptString, NothingCanEndTheStringOrTheScript) {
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
  for (const auto& c : cases) EXPECT_EQ(WebLinkTarget(c.in), c.out) << c.in;
}

TEST(WithCrLf, EveryLineEndBecomesCrLf) { EXPECT_EQ(WithCrLf("a\nb\n"), "a\r\nb\r\n"); }
