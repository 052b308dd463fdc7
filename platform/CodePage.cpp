#include "platform/CodePage.h"

#include <atomic>
#include <cerrno>
#include <iconv.h>

namespace {
std::atomic<int> gCodePage{1250};

std::size_t Utf8SequenceLength(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) return 2;
  if ((c & 0xF0) == 0xE0) return 3;
  if ((c & 0xF8) == 0xF0) return 4;
  return 1;
}

class TIconv {
 public:
  TIconv(const std::string& from, const std::string& to) : FHandle(iconv_open(to.c_str(), from.c_str())) {}
  ~TIconv() {
    if (Valid()) iconv_close(FHandle);
  }
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;
  bool Valid() const { return FHandle != reinterpret_cast<iconv_t>(-1); }
  iconv_t Get() const { return FHandle; }

 private:
  iconv_t FHandle;
};
}  // namespace

void SetAnsiCodePage(int codePage) { gCodePage = codePage; }
int AnsiCodePage() { return gCodePage; }

TCodePageResult ConvertCodePage(std::string_view text, const std::string& from, const std::string& to) {
  TCodePageResult result;
  TIconv cd(from, to);
  if (!cd.Valid()) {
    result.Text = std::string(text);
    result.Replaced = static_cast<int>(text.size());
    return result;
  }
  const bool fromUtf8 = from == "UTF-8";
  std::string& out = result.Text;
  out.reserve(text.size() * 2);
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char buf[4096];
  while (inLeft > 0) {
    char* o = buf;
    std::size_t oLeft = sizeof buf;
    std::size_t r = iconv(cd.Get(), &in, &inLeft, &o, &oLeft);
    out.append(buf, static_cast<std::size_t>(o - buf));
    if (r != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL: one character the target cannot hold (or a broken sequence) becomes "?".
    // A broken UTF-8 sequence ends at its first byte that is no continuation byte; that byte is
    // the next character, not part of the bad one.
    std::size_t length = fromUtf8 ? Utf8SequenceLength(static_cast<unsigned char>(*in)) : 1;
    std::size_t skip = 1;
    while (skip < length && skip < inLeft && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80) ++skip;
    in += skip;
    inLeft -= skip;
    out += '?';
    ++result.Replaced;
    iconv(cd.Get(), nullptr, nullptr, nullptr, nullptr);
  }
  return result;
}

// The ANSI code pages all hold the 128 ASCII characters as themselves, so a plain ASCII text needs no
// converter: opening one costs more than the debug and list files a run converts.
static bool PlainAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

TCodePageResult Utf8ToAnsi(std::string_view utf8) {
  if (PlainAscii(utf8)) return {std::string(utf8), 0};
  return ConvertCodePage(utf8, "UTF-8", "CP" + std::to_string(AnsiCodePage()));
}

TCodePageResult AnsiToUtf8(std::string_view ansi) {
  if (PlainAscii(ansi)) return {std::string(ansi), 0};
  return ConvertCodePage(ansi, "CP" + std::to_string(AnsiCodePage()), "UTF-8");
}
