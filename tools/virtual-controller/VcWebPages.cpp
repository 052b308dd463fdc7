/*
 * Turns web requests into file lookups, memory reads and writes, and login checks, with no sockets
 * and no state kept between calls. A variable name from a page or a form goes through
 * ParseVcWebVariable, and the result drives ReadVcWebValue or WriteVcWebValue. VcWebPathParts has
 * to run before either file lookup, as it refuses parent and backslash parts and yields the list
 * they expect. Both file store lookups share WalkEntries, which checks images and entries against
 * their bounds before it hands out a body.
 */
#include "VcWebPages.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "VcMemory.h"
#include "platform/ByteOrder.h"

namespace fs = std::filesystem;

namespace {

bool SameWithoutCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The whole text has to be one number: "12" gives 12, while "", "12a" and " 12" give nothing. A
// minus sign is accepted, so callers test the range themselves.
std::optional<long long> Integer(const std::string& text) {
  long long v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || p != end || text.empty()) return std::nullopt;
  return v;
}

const std::vector<uint8_t>* AreaOf(const TVcMemory& memory, uint8_t code) {
  switch (code) {
    case vcAreaX: return &memory.X;
    case vcAreaY: return &memory.Y;
    case vcAreaS: return &memory.S;
    case vcAreaR: return &memory.R;
    default: return nullptr;
  }
}

std::size_t TypeSize(const std::string& type) { return type == "UINT" ? 2 : type == "REAL" ? 4 : 1; }

std::string Field(const uint8_t* p, std::size_t size) {
  std::size_t n = 0;
  while (n < size && p[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(p), n);
}

// Calls visit(name, body, length) for each entry of each image; stops when visit returns true.
template <typename Visit>
void WalkEntries(const std::vector<uint8_t>& flash, Visit visit) {
  std::size_t start = 0;
  // The condition guarantees the 80 bytes that the fixed reads below need, the last being the
  // count at 76 to 79.
  for (int image = 0; image < 16 && start + 80 <= flash.size(); ++image) {
    const uint8_t* h = flash.data() + start;
    if (LittleWord(h) != 0x0300 || LittleWord(h + 2) != 64) return;
    // The stored length leaves out the 64 header bytes. Widening to 64 bits before adding them
    // keeps a huge length from wrapping round and passing the test against the flash size.
    const uint64_t length = static_cast<uint64_t>(LittleDWord(h + 44)) + 64;
    if (start + length > flash.size()) return;
    const uint32_t count = LittleDWord(h + 76);
    // The entry table starts at 80 with 59 bytes an entry, so two entries need 80 + 118 = 198
    // bytes of the image.
    if (80 + static_cast<uint64_t>(count) * 59 > length) return;
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* e = h + 80 + i * 59;
      std::string name = Field(e + 28, 31);
      const uint64_t bodyLength = LittleDWord(e);
      // Body offsets count from the end of the header. A bad or unnamed entry is skipped, whereas
      // a bad image header ends the walk.
      const uint64_t offset = static_cast<uint64_t>(LittleDWord(e + 4)) + 64;
      if (name.empty() || offset + bodyLength > length) continue;
      if (visit(name, h + offset, static_cast<std::size_t>(bodyLength))) return;
    }
    // The slot is the room after the header and decides where the next image starts. One smaller
    // than the image's own contents ends the walk, so start moves on by at least length each time.
    const uint64_t slot = LittleDWord(h + 68);
    if (slot < length - 64) return;
    start += 64 + slot;
  }
}

}  // namespace

// In "__R12.3_BOOL_i" the underscore after the address is at 7 and the next at 12, so the type is
// "BOOL" and the address text "12.3", which gives address 12 and bit 3. The second underscore must
// be there, but the format after it is not checked.
std::optional<TVcWebVariable> ParseVcWebVariable(const std::string& name) {
  // "__" area address ["." bit] "_" type "_" format
  if (name.size() < 6 || name.compare(0, 2, "__") != 0) return std::nullopt;
  TVcWebVariable v;
  switch (name[2]) {
    case 'X': v.Area = vcAreaX; break;
    case 'Y': v.Area = vcAreaY; break;
    case 'S': v.Area = vcAreaS; break;
    case 'R': v.Area = vcAreaR; break;
    default: return std::nullopt;
  }
  const std::size_t typeAt = name.find('_', 3);
  if (typeAt == std::string::npos) return std::nullopt;
  const std::size_t formatAt = name.find('_', typeAt + 1);
  if (formatAt == std::string::npos) return std::nullopt;
  v.Type = name.substr(typeAt + 1, formatAt - typeAt - 1);
  if (v.Type != "BOOL" && v.Type != "USINT" && v.Type != "UINT" && v.Type != "REAL") return std::nullopt;
  const std::string where = name.substr(3, typeAt - 3);
  const std::size_t dot = where.find('.');
  const auto address = Integer(where.substr(0, dot));
  if (!address || *address < 0 || *address > 0xFFFFFF) return std::nullopt;
  v.Address = static_cast<uint32_t>(*address);
  if (dot != std::string::npos) {
    const auto bit = Integer(where.substr(dot + 1));
    // A bit is refused on other types than BOOL. Bit stays -1 when none is named, and a BOOL then
    // means its whole byte.
    if (!bit || *bit < 0 || *bit > 7 || v.Type != "BOOL") return std::nullopt;
    v.Bit = static_cast<int>(*bit);
  }
  return v;
}

std::string ReadVcWebValue(const TVcMemory& memory, const TVcWebVariable& v) {
  const std::vector<uint8_t>* area = AreaOf(memory, v.Area);
  if (!area || v.Address + TypeSize(v.Type) > area->size()) return "0";
  const uint8_t* p = area->data() + v.Address;
  if (v.Type == "BOOL") return (v.Bit < 0 ? *p != 0 : ((*p >> v.Bit) & 1) != 0) ? "1" : "0";
  if (v.Type == "USINT") return std::to_string(*p);
  if (v.Type == "UINT") return std::to_string(LittleWord(p));
  const uint32_t bits = LittleDWord(p);
  float f = 0;
  std::memcpy(&f, &bits, sizeof f);
  char text[64];
  // One decimal, whatever format the name asks for: 21.46 is sent as "21.5". The buffer holds even
  // the largest float, with its 39 digits before the point.
  auto [end, ec] = std::to_chars(text, text + sizeof text, f, std::chars_format::fixed, 1);
  return ec == std::errc() ? std::string(text, end) : "0";
}

bool WriteVcWebValue(TVcMemory& memory, const TVcWebVariable& v, const std::string& value) {
  std::vector<uint8_t>* area = memory.Area(v.Area);
  if (!area || v.Address + TypeSize(v.Type) > area->size()) return false;
  uint8_t* p = area->data() + v.Address;
  if (v.Type == "REAL") {
    float f = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), f);
    if (ec != std::errc() || end != value.data() + value.size() || value.empty()) return false;
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    PutLE32(p, bits);
    return true;
  }
  const auto n = Integer(value);
  if (!n || *n < 0) return false;
  if (v.Type == "BOOL") {
    if (*n > 1) return false;
    // A whole-byte BOOL is stored as 0 or 1, while a bit leaves the other seven alone: setting bit
    // 3 of 0x01 gives 0x09.
    if (v.Bit < 0)
      *p = static_cast<uint8_t>(*n);
    else
      *p = static_cast<uint8_t>(*n ? (*p | (1u << v.Bit)) : (*p & ~(1u << v.Bit)));
  } else if (v.Type == "USINT") {
    if (*n > 0xFF) return false;
    *p = static_cast<uint8_t>(*n);
  } else {
    if (*n > 0xFFFF) return false;
    PutLE16(p, static_cast<uint16_t>(*n));
  }
  return true;
}

std::string FillVcDataDocument(const std::string& document, const TVcMemory& memory, int userLevel) {
  std::string out;
  out.reserve(document.size() + 256);
  const std::string nameKey = "NAME=\"", valueKey = "VALUE=\"0\"", levelKey = "USER_LEVEL=\"0\"";
  // Marks the first character not yet copied. Each pass handles whichever key comes next in the
  // document, and replacements go straight to out, so inserted text is not searched again.
  std::size_t at = 0;
  while (at < document.size()) {
    const std::size_t name = document.find(nameKey, at);
    const std::size_t level = document.find(levelKey, at);
    if (level != std::string::npos && (name == std::string::npos || level < name)) {
      out.append(document, at, level - at);
      out += "USER_LEVEL=\"" + std::to_string(userLevel) + "\"";
      at = level + levelKey.size();
      continue;
    }
    if (name == std::string::npos) break;
    const std::size_t nameEnd = document.find('"', name + nameKey.size());
    if (nameEnd == std::string::npos) break;
    const std::string variable = document.substr(name + nameKey.size(), nameEnd - name - nameKey.size());
    std::size_t value = nameEnd + 1;
    while (value < document.size() && document[value] == ' ') ++value;
    out.append(document, at, value - at);
    at = value;
    const auto v = ParseVcWebVariable(variable);
    // VALUE has to follow the closing quote of NAME with nothing but spaces between. Otherwise the
    // text up to here is already copied and the search goes on with nothing replaced.
    if (v && document.compare(value, valueKey.size(), valueKey) == 0) {
      out += "VALUE=\"" + ReadVcWebValue(memory, *v) + "\"";
      at = value + valueKey.size();
    }
  }
  if (at < document.size()) out.append(document, at, std::string::npos);
  return out;
}

std::string VcPercentDecode(const std::string& text, bool plusIsSpace) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+' && plusIsSpace) {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      // Both digits have been tested, so stoi cannot throw. A percent sign without two hex digits
      // after it stays as it is.
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> ParseVcFormBody(const std::string& body) {
  std::vector<std::pair<std::string, std::string>> out;
  std::size_t at = 0;
  // Splitting comes before decoding, so an "&" sent as %26 stays inside its value. Repeated names
  // are kept in order, and a field without "=" gets an empty value.
  while (at <= body.size()) {
    std::size_t end = body.find('&', at);
    if (end == std::string::npos) end = body.size();
    const std::string pair = body.substr(at, end - at);
    if (!pair.empty()) {
      const std::size_t eq = pair.find('=');
      out.emplace_back(VcPercentDecode(pair.substr(0, eq), true),
                       eq == std::string::npos ? std::string() : VcPercentDecode(pair.substr(eq + 1), true));
    }
    at = end + 1;
  }
  return out;
}

std::optional<int> VcAccessLevel(const std::string& accessFile, const std::string& user, const std::string& password) {
  if (user.empty()) return std::nullopt;
  std::size_t at = 0;
  while (at < accessFile.size()) {
    std::size_t end = accessFile.find('\n', at);
    if (end == std::string::npos) end = accessFile.size();
    std::string line = accessFile.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The password is what lies between the first and the last comma, so it may hold commas
    // itself: "user,a,b,2" gives the password "a,b" and level 2.
    const std::size_t first = line.find(',');
    const std::size_t last = line.rfind(',');
    if (first == std::string::npos || last == first) continue;
    const std::string name = line.substr(0, first);
    if (name.empty() || !SameWithoutCase(name, user) || line.substr(first + 1, last - first - 1) != password) continue;
    const auto level = Integer(line.substr(last + 1));
    if (!level) continue;
    return static_cast<int>(*level);
  }
  return std::nullopt;
}

std::optional<std::vector<std::string>> VcWebPathParts(const std::string& target) {
  // The query is cut off before decoding, so a "%3F" belongs to the file name. The tests below
  // need the decoded text, or "%2e%2e" would pass as an ordinary part.
  std::string path = target.substr(0, target.find_first_of("?#"));
  path = VcPercentDecode(path, false);
  if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos) return std::nullopt;
  std::vector<std::string> parts;
  std::size_t at = 1;
  while (at <= path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(at, end - at);
    if (part == ".." || part == "." || part.find('\\') != std::string::npos) return std::nullopt;
    if (!part.empty()) parts.push_back(part);
    at = end + 1;
  }
  if (parts.empty()) parts.push_back("index.xml");
  return parts;
}

// Entry names hold at most 31 characters and "ROOT/WWW/" takes nine, so a path of more than 22
// characters is not found. Of two entries with the same name, the first in flash order is
// returned.
std::optional<std::vector<uint8_t>> VcFileStoreWebFile(const std::vector<uint8_t>& flash,
                                                       const std::vector<std::string>& parts) {
  std::string wanted = "ROOT/WWW";
  for (const std::string& p : parts) wanted += "/" + p;
  std::optional<std::vector<uint8_t>> found;
  WalkEntries(flash, [&](const std::string& name, const uint8_t* body, std::size_t length) {
    if (!SameWithoutCase(name, wanted)) return false;
    found.emplace(body, body + length);
    return true;
  });
  return found;
}

std::string VcFileStoreAccessFile(const std::vector<uint8_t>& flash) {
  std::string found;
  WalkEntries(flash, [&](const std::string& name, const uint8_t* body, std::size_t length) {
    if (!SameWithoutCase(name, "PSW.TXT")) return false;
    found.assign(reinterpret_cast<const char*>(body), length);
    return true;
  });
  return found;
}

std::optional<std::string> VcFolderWebFile(const std::string& folder, const std::vector<std::string>& parts) {
  std::error_code ec;
  const fs::path root = fs::canonical(folder, ec);
  if (ec) return std::nullopt;
  fs::path path = root;
  for (const std::string& part : parts) {
    fs::path match;
    for (const auto& entry : fs::directory_iterator(path, ec)) {
      const std::string name = entry.path().filename().string();
      if (name == part) {
        match = entry.path();
        break;
      }
      // The first match without case is kept, but the loop goes on because an exact name found
      // later takes its place.
      if (match.empty() && SameWithoutCase(name, part)) match = entry.path();
    }
    if (ec || match.empty()) return std::nullopt;
    path = match;
  }
  const fs::path real = fs::canonical(path, ec);
  if (ec || !fs::is_regular_file(real, ec)) return std::nullopt;
  // Links are resolved by now, so real locations are compared. The slash at the end of base keeps
  // a sibling such as "/srv/WWW2" from counting as inside "/srv/WWW".
  const std::string r = real.string(), base = root.string() + "/";
  if (r.compare(0, base.size(), base) != 0) return std::nullopt;
  return r;
}
