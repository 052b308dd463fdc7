// The controller's web server over loopback: what it serves, fills, writes and refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/ByteOrder.h"
#include "tools/virtual-controller/VcMemory.h"
#include "tools/virtual-controller/VcWebPages.h"
#include "tools/virtual-controller/VcWebServer.h"
#include "tools/virtual-controller/VirtualController.h"

namespace fs = std::filesystem;

namespace {

// After the first line, each line is a user, a password and a level. The same user appears with
// level 9 under a password and with level 0 under an empty one, and the last line has neither name
// nor password.
const char* const kAccess = "v,1,1\r\norvan,secret,9\r\norvan,,0\r\n,,-1\r\n";
// The variable names in the page say where a value lives and how it is printed; the zeros are
// placeholders that the server replaces with values from the controller's memory.
const char* const kPage = "<PLC>\r\n  <ACCESS PAGE_LEVEL=\"0\" USER_LEVEL=\"0\" />\r\n"
                          "  <INPUT NAME=\"__Y40.2_BOOL_i\" VALUE=\"0\"/>\r\n  <INPUT NAME=\"__R100_REAL_0.1f\" VALUE=\"0\"/>\r\n"
                          "  <INPUT NAME=\"__R12_UINT_i\" VALUE=\"0\"/>\r\n</PLC>";

// An image as the file store holds it (the server does not check its CRCs).
std::vector<uint8_t> Image(const std::vector<std::pair<std::string, std::string>>& files) {
  // 80 bytes of header, 59 for each file's entry and 2 more, then the contents. Zero filling
  // supplies the fields that are not set below.
  std::vector<uint8_t> image(80 + 59 * files.size() + 2, 0);
  PutLE16(image.data(), 0x0300);
  PutLE16(image.data() + 2, 64);
  PutLE32(image.data() + 76, static_cast<uint32_t>(files.size()));
  for (std::size_t i = 0; i < files.size(); ++i) {
    uint8_t* e = image.data() + 80 + 59 * i;
    PutLE32(e, static_cast<uint32_t>(files[i].second.size()));
    // Offsets count from byte 64, not from the start. With one file the contents begin at 80 + 59
    // + 2 = 141, so the entry holds 77. The image's current size is the place where this file will
    // be appended.
    PutLE32(e + 4, static_cast<uint32_t>(image.size() - 64));
    // The name takes the rest of the entry, 28 + 31 = 59, so a longer one is cut and one of 31
    // bytes has no closing zero.
    std::memcpy(e + 28, files[i].first.data(), std::min<std::size_t>(31, files[i].first.size()));
    // Appended last, as growing the vector may move it and leave e pointing at freed memory.
    image.insert(image.end(), files[i].second.begin(), files[i].second.end());
  }
  image.resize(image.size() + 2, 0);
  // The length from byte 64 to the end is stored twice and can be set only now, when the image has
  // its final size.
  PutLE32(image.data() + 44, static_cast<uint32_t>(image.size() - 64));
  PutLE32(image.data() + 68, static_cast<uint32_t>(image.size() - 64));
  return image;
}

struct TReply {
  std::string Head, Body;
  // In "HTTP/1.1 200 OK" the code is the three characters from position 9. No reply, or one too
  // short to hold a code, gives 0.
  int Status() const { return Head.size() > 12 ? std::stoi(Head.substr(9, 3)) : 0; }
};

// Sends one request on a connection of its own and reads until the server closes it, so this works
// only with a server that closes after the reply. Without a connection the reply stays empty and
// its status is 0.
TReply Request(uint16_t port, const std::string& request) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  TReply r;
  if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    ::send(s, request.data(), request.size(), MSG_NOSIGNAL);
    std::string data;
    char buffer[4096];
    ssize_t n;
    while ((n = ::recv(s, buffer, sizeof buffer, 0)) > 0) data.append(buffer, static_cast<std::size_t>(n));
    const std::size_t end = data.find("\r\n\r\n");
    // Without a blank line everything received becomes the head and the body stays empty.
    r.Head = data.substr(0, end);
    if (end != std::string::npos) r.Body = data.substr(end + 4);
  }
  ::close(s);
  return r;
}

// An empty cookie leaves the header line out, so the result of SessionCookie can be passed on even
// after a failed login.
TReply Get(uint16_t port, const std::string& path, const std::string& cookie = {}) {
  return Request(port, "GET " + path + " HTTP/1.1\r\nHost: x\r\n" + (cookie.empty() ? "" : "Cookie: " + cookie + "\r\n") + "\r\n");
}

TReply Post(uint16_t port, const std::string& path, const std::string& body, const std::string& cookie = {}) {
  return Request(port, "POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
                           (cookie.empty() ? "" : "Cookie: " + cookie + "\r\n") +
                           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
}

std::string SessionCookie(const TReply& r) {
  const std::size_t at = r.Head.find("Set-Cookie: ");
  if (at == std::string::npos) return {};
  // Skips the 12 characters of "Set-Cookie: " and stops before the attributes: name and value stay
  // together, ready to be sent back in a Cookie line.
  return r.Head.substr(at + 12, r.Head.find(';', at) - at - 12);
}

// Gives each test its own controller with a small file store, and a web server on a port chosen by
// the system. The server is declared after the controller it refers to, so it is also destroyed
// first.
class VcWeb : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto image = Image({{"BACKUP/BACKUP.ZIP", "zip"},
                              {"ROOT/WWW/PLAN1.XML", kPage},
                              {"ROOT/WWW/IMAGES/LAMP_ON.PNG", "png"},
                              {"PSW.TXT", kAccess}});
    // The image goes to the start of the flash; what lies behind it keeps its erased bytes.
    Controller.WithMemory([&](TVcMemory& m) { std::copy(image.begin(), image.end(), m.Flash.begin()); });
    std::string error;
    ASSERT_TRUE(Web.Start(0, error)) << error;
  }
  uint8_t Y40() {
    uint8_t b = 0;
    Controller.WithMemory([&](TVcMemory& m) { b = m.Y[40]; });
    return b;
  }
  TVirtualController Controller;
  TVcWebServer Web{Controller};
};

TEST_F(VcWeb, ServesTheFileStoreWithoutCaseAndFillsTheDataDocument) {
  Controller.WithMemory([](TVcMemory& m) {
    // 0x04 is bit 2 alone, the bit that the page names as Y40.2.
    m.Y[40] = 0x04;
    const float f = -3.5f;
    uint32_t bits;
    // Copies the float's bits unchanged, so that they can be stored low byte first whatever the
    // machine's own order.
    std::memcpy(&bits, &f, 4);
    PutLE32(m.R.data() + 100, bits);
    // 513 is 0x0201, whose two bytes differ: read in the wrong order it would come out as 258.
    PutLE16(m.R.data() + 12, 513);
  });
  const TReply page = Get(Web.Port(), "/plan1.xml");
  ASSERT_EQ(page.Status(), 200) << page.Head;
  EXPECT_NE(page.Head.find("text/xml"), std::string::npos);
  EXPECT_NE(page.Body.find("USER_LEVEL=\"0\""), std::string::npos);
  EXPECT_NE(page.Body.find("NAME=\"__Y40.2_BOOL_i\" VALUE=\"1\""), std::string::npos) << page.Body;
  EXPECT_NE(page.Body.find("NAME=\"__R100_REAL_0.1f\" VALUE=\"-3.5\""), std::string::npos) << page.Body;
  EXPECT_NE(page.Body.find("NAME=\"__R12_UINT_i\" VALUE=\"513\""), std::string::npos) << page.Body;
  // The case differs from the stored name both in the folder and in the file.
  EXPECT_EQ(Get(Web.Port(), "/Images/lamp_on.png").Body, "png");
}

TEST_F(VcWeb, ServesNothingOutsideTheWebFolder) {
  // The files exist in the store, so a 404 comes from the folder rule. The paths try the bare
  // name, dot segments, their percent-encoded forms and backslashes; the last one simply does not
  // exist.
  for (const char* path : {"/PSW.TXT", "/psw.txt", "/../PSW.TXT", "/%2e%2e/PSW.TXT", "/BACKUP/BACKUP.ZIP",
                           "/..%2fPSW.TXT", "/images/..\\..\\PSW.TXT", "/nothing.xml"})
    EXPECT_EQ(Get(Web.Port(), path).Status(), 404) << path;
}

TEST_F(VcWeb, WritesOnlyForALoginOfTheAccessFileAboveLevelZero) {
  // No login, a wrong password, an unknown user, the level-0 user: nothing is written.
  EXPECT_EQ(Post(Web.Port(), "/PLAN1.xml", "__Y40.2_BOOL_i=1").Status(), 200);
  // The third and fourth logins match lines of the access file, with the levels 0 and -1, and
  // still must not get a session.
  for (const char* login : {"USER=orvan&PASSWORD=wrong", "USER=admin&PASSWORD=secret", "USER=orvan&PASSWORD=",
                            "USER=&PASSWORD=", "PASSWORD=secret"}) {
    const TReply r = Post(Web.Port(), "/login.xml", login);
    EXPECT_EQ(SessionCookie(r), "") << login;
    EXPECT_EQ(Post(Web.Port(), "/PLAN1.xml", "__Y40.2_BOOL_i=1", SessionCookie(r)).Status(), 200);
  }
  // A session that the server did not give out counts as none.
  EXPECT_EQ(Post(Web.Port(), "/PLAN1.xml", "__Y40.2_BOOL_i=1", "OXRSESSION=made-up").Status(), 200);
  EXPECT_EQ(Y40(), 0);
  EXPECT_EQ(Web.Writes(), 0);

  // The user name is taken in another case than the access file has it.
  const std::string session = SessionCookie(Post(Web.Port(), "/login.xml", "USER=ORVAN&PASSWORD=secret"));
  ASSERT_FALSE(session.empty());
  EXPECT_NE(Get(Web.Port(), "/PLAN1.xml", session).Body.find("USER_LEVEL=\"9\""), std::string::npos);
  EXPECT_EQ(Post(Web.Port(), "/PLAN1.xml", "__Y40.2_BOOL_i=1&__Y40.5_BOOL_i=1", session).Status(), 200);
  // Both variables of one form are written: bit 2 is 0x04, bit 5 is 0x20, together 0x24.
  EXPECT_EQ(Y40(), 0x24);
  // A bad name or value writes nothing.
  Post(Web.Port(), "/PLAN1.xml", "__Y40.2_BOOL_i=7&__Q1_BOOL_i=1&__Y999999_USINT_i=1&__Y40_USINT_i=x", session);
  EXPECT_EQ(Y40(), 0x24);
  EXPECT_EQ(Post(Web.Port(), "/PLAN1.xml", "__Y40.2_BOOL_i=0", session).Status(), 200);
  // Clearing bit 2 leaves bit 5 alone: 0x24 becomes 0x20.
  EXPECT_EQ(Y40(), 0x20);

  Post(Web.Port(), "/logout.xml", "LOGOUT=1", session);
  // The cookie from before the logout is used again; had it still counted, Y40 would be back at
  // 0x24.
  Post(Web.Port(), "/PLAN1.xml", "__Y40.2_BOOL_i=1", session);
  EXPECT_EQ(Y40(), 0x20);
}

TEST(VcWebFolder, ServesTheSoftwareControllersRootAndItsAccessFile) {
  // The process number keeps test runs at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("vcweb-" + std::to_string(::getpid()));
  fs::create_directories(dir / "Root/WWW/images");
  std::ofstream(dir / "Root/WWW/index.xml") << kPage;
  std::ofstream(dir / "Root/WWW/images/LAMP_ON.png") << "png";
  std::ofstream(dir / "PSW.TXT") << kAccess;
  std::ofstream(dir / "Root/secret.txt") << "secret";
  // The link lies inside the web folder but leads out of it, so checking the requested path alone
  // would not catch it.
  fs::create_symlink(dir / "Root/secret.txt", dir / "Root/WWW/link.txt");
  TVirtualController controller;
  TVcWebServer web(controller, dir.string());
  std::string error;
  ASSERT_TRUE(web.Start(0, error)) << error;
  // The bare root path is answered with index.xml.
  EXPECT_NE(Get(web.Port(), "/").Body.find("<PLC>"), std::string::npos);
  EXPECT_EQ(Get(web.Port(), "/Images/lamp_on.PNG").Body, "png");
  for (const char* path : {"/../PSW.TXT", "/link.txt", "/../secret.txt", "/%2E%2E/secret.txt"})
    EXPECT_EQ(Get(web.Port(), path).Status(), 404) << path;
  const std::string session = SessionCookie(Post(web.Port(), "/login.xml", "USER=orvan&PASSWORD=secret"));
  ASSERT_FALSE(session.empty());
  Post(web.Port(), "/index.xml", "__Y40.2_BOOL_i=1", session);
  uint8_t b = 0;
  controller.WithMemory([&](TVcMemory& m) { b = m.Y[40]; });
  // The login comes from the folder's access file, while the write goes to the controller's
  // memory: bit 2 of Y40.
  EXPECT_EQ(b, 0x04);
  // Stopped before its folder is removed, so that it does not serve from a folder that is going
  // away.
  web.Stop();
  fs::remove_all(dir);
}

TEST(VcWebVariable, ReadsTheNamesThePagesWrite) {
  // Bit is -1 for a variable that is not a BOOL. The refused names have a bit above 7, a bit on a
  // type that takes none, an unknown area, a negative address, an unknown type, no leading
  // underscores, no format, or nothing at all.
  const struct {
    const char* Name;
    bool Ok;
    uint8_t Area;
    uint32_t Address;
    int Bit;
  } cases[] = {
      {"__Y40.0_BOOL_i", true, vcAreaY, 40, 0},  {"__R17120_REAL_0.1f", true, vcAreaR, 17120, -1},
      {"__X3_UINT_i", true, vcAreaX, 3, -1},     {"__S7.7_BOOL_i", true, vcAreaS, 7, 7},
      {"__Y40.8_BOOL_i", false, 0, 0, 0},        {"__R1.1_USINT_i", false, 0, 0, 0},
      {"__D1_USINT_i", false, 0, 0, 0},          {"__R-1_USINT_i", false, 0, 0, 0},
      {"__R1_LREAL_i", false, 0, 0, 0},          {"R1_USINT_i", false, 0, 0, 0},
      {"__R1_USINT", false, 0, 0, 0},            {"", false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const auto v = ParseVcWebVariable(c.Name);
    ASSERT_EQ(v.has_value(), c.Ok) << c.Name;
    // A refused name has no value to look into, so the comparisons below must be skipped.
    if (!v) continue;
    EXPECT_EQ(v->Area, c.Area) << c.Name;
    EXPECT_EQ(v->Address, c.Address) << c.Name;
    EXPECT_EQ(v->Bit, c.Bit) << c.Name;
  }
}

}  // namespace
