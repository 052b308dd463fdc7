/*
 * Turns the bytes of a language file into an ini object in three steps: LoadLanguageFile reads the
 * whole file, DecodeLanguageText brings it to UTF-8, and TrimLanguageKeys tidies the key lines
 * before the text is parsed. A step that fails ends the load with a status and no object, so a
 * caller has nothing it could save over the file.
 */
#include "lang/LanguageFile.h"

#include <cstdint>

#include "platform/DebugOut.h"
#include "platform/FileIO.h"

namespace {

// Takes a code point up to 0x10FFFF that is no surrogate; DecodeUtf16 sorts those out first.
// Example: 0x10D gives 0xC0 | 4 and 0x80 | 0x0D, the bytes C4 8D.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool DecodeUtf16(std::string_view body, bool bigEndian, std::string& out) {
  if (body.size() % 2 != 0) return false;
  auto unit = [&](std::size_t i) -> uint32_t {
    const auto a = static_cast<unsigned char>(body[i]);
    const auto b = static_cast<unsigned char>(body[i + 1]);
    return bigEndian ? (uint32_t{a} << 8) | b : (uint32_t{b} << 8) | a;
  };
  out.clear();
  out.reserve(body.size() / 2);
  for (std::size_t i = 0; i < body.size(); i += 2) {
    uint32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF) {
      // The low half of the pair takes bytes i + 2 and i + 3, so both must exist before it is
      // read.
      if (i + 3 >= body.size()) return false;
      const uint32_t low = unit(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) return false;
      // Each half carries ten bits. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
      // extra step of i below passes over the low half.
      u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      return false;
    }
    AppendUtf8(out, u);
  }
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// The mark chooses the decoder and is not copied to the result; bytes without a mark are taken as
// they stand. After a false return utf8 may hold part of the text.
bool DecodeLanguageText(std::string_view bytes, std::string& utf8) {
  auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  bool ok = true;
  if (starts("\xFF\xFE"))
    ok = DecodeUtf16(bytes.substr(2), false, utf8);
  else if (starts("\xFE\xFF"))
    ok = DecodeUtf16(bytes.substr(2), true, utf8);
  else
    utf8.assign(starts("\xEF\xBB\xBF") ? bytes.substr(3) : bytes);
  // UTF-16 without a mark, UTF-32 and binary files all carry NUL bytes; no text does.
  return ok && utf8.find('\0') == std::string::npos;
}

// Works line by line with the line end kept in the line, so CRLF and LF files keep their own
// endings. "btnYES = Ano" has eq = 7, e = 6 and v = 9 and becomes "btnYES=Ano". Empty lines,
// comments, section headers and lines without "=" are copied unchanged.
std::string TrimLanguageKeys(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t nl = text.find('\n', start);
    const std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
    std::string_view line = text.substr(start, end - start);
    start = end;
    std::size_t b = 0;
    while (b < line.size() && IsBlank(line[b])) ++b;
    const std::size_t eq = line.find('=');
    if (b >= line.size() || line[b] == ';' || line[b] == '[' || eq == std::string_view::npos) {
      out += line;
      continue;
    }
    std::size_t e = eq;
    while (e > b && IsBlank(line[e - 1])) --e;
    std::size_t v = eq + 1;
    // Only "key = value" loses the blanks after "="; in "key= value" they are the value's own.
    if (e < eq)
      while (v < line.size() && IsBlank(line[v])) ++v;
    out += line.substr(b, e - b);
    out += '=';
    out += line.substr(v);
  }
  return out;
}

TLanguageFileLoad LoadLanguageFile(const std::string& path) {
  TLanguageFileLoad load;
  // An empty path counts as a missing file, the status a new result starts with.
  if (path.empty()) return load;
  std::string bytes;
  switch (ReadWholeFile(path, bytes, TMemIniFile::MaxFileSize())) {
    case TReadResult::Missing: return load;
    case TReadResult::Failed:
    case TReadResult::TooLarge:
      load.Status = TLanguageFileStatus::Unreadable;
      DebugOut("{OXR} language file could not be read, not used: " + path);
      return load;
    case TReadResult::Ok: break;
  }
  std::string text;
  if (!DecodeLanguageText(bytes, text)) {
    load.Status = TLanguageFileStatus::NotText;
    DebugOut("{OXR} language file is not UTF-8 or UTF-16 text, not used: " + path);
    return load;
  }
  load.File = std::make_unique<TMemIniFile>();
  load.File->SetText(TrimLanguageKeys(text));
  // The text was set from memory, so the object has to be given its path separately.
  load.File->Rename(path, false);
  load.Status = TLanguageFileStatus::Loaded;
  return load;
}
