/*
 * Answers HTTP on the loopback address with one accepting thread and one thread for each
 * connection, which carries a single request and is then closed. Run hands an accepted socket to
 * Serve, which collects head and body; Answer then applies a post first and looks up the page
 * afterwards, so a reply shows the values just written. Connection threads share the sessions
 * under FLock and reach the controller's memory through WithMemory. Start ends an earlier run
 * first, and Stop joins the threads before it closes the descriptors they use.
 */
#include "VcWebServer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "VcWebPages.h"
#include "VirtualController.h"

namespace {

constexpr std::size_t kMaxHead = 16 * 1024, kMaxBody = 64 * 1024;
constexpr int kReadTimeoutMs = 5000;
const char* const kCookie = "OXRSESSION";

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Kind(const std::string& name) {
  const std::string n = Lower(name);
  const std::size_t dot = n.rfind('.');
  const std::string ext = dot == std::string::npos ? std::string() : n.substr(dot);
  if (ext == ".xml") return "text/xml; charset=utf-8";
  if (ext == ".xsl") return "text/xsl; charset=utf-8";
  if (ext == ".js") return "application/javascript; charset=utf-8";
  if (ext == ".css") return "text/css; charset=utf-8";
  if (ext == ".htm" || ext == ".html") return "text/html; charset=utf-8";
  if (ext == ".png") return "image/png";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".gif") return "image/gif";
  return "application/octet-stream";
}

// extra holds complete header lines, each with its own "\r\n", because the blank line that ends
// the head follows it directly. A status other than 200, 400 and 404 gets the text of 405, so a
// new one needs its own case.
std::string Response(int status, const std::string& kind, const std::string& body, const std::string& extra = {}) {
  const char* text = status == 200 ? "OK" : status == 400 ? "Bad Request" : status == 404 ? "Not Found" : "Method Not Allowed";
  return "HTTP/1.1 " + std::to_string(status) + " " + text + "\r\nContent-Type: " + kind +
         "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nCache-Control: no-store\r\nConnection: close\r\n" + extra + "\r\n" + body;
}

// For a web folder without the login pages (the file store's): a plain form that posts the same fields.
const char* const kLoginPage =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Login</title></head><body>"
    "<form method=\"POST\" action=\"login.xml\"><p>User <input type=\"text\" name=\"USER\"></p>"
    "<p>Password <input type=\"password\" name=\"PASSWORD\"></p><p><input type=\"submit\" value=\"Login\"></p>"
    "</form><form method=\"POST\" action=\"logout.xml\"><input type=\"hidden\" name=\"LOGOUT\" value=\"1\">"
    "<input type=\"submit\" value=\"Logout\"></form><p><a href=\"index.xml\">Visualisation</a></p></body></html>";

bool ReadFileToString(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

std::string NewToken() {
  std::random_device random;
  std::string token;
  static const char hex[] = "0123456789abcdef";
  // Each digit carries four random bits, so the token has 32 * 4 = 128.
  for (int i = 0; i < 32; ++i) token += hex[random() & 15];
  return token;
}

bool SendAll(int socket, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    // send may take just a part of the data, hence the loop. MSG_NOSIGNAL makes a connection
    // closed by the client an error here instead of a SIGPIPE, which would end the process by
    // default.
    const ssize_t n = ::send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// The search includes the line break before the name, so a name inside another header's value does
// not match. For "\r\nCookie: a=1\r\n" at is 0 and from is 0 + 3 + 6 = 9, the blank, which is then
// skipped. head must end with a line break, which closes the last value.
std::string Header(const std::string& head, const std::string& name) {
  const std::string lower = Lower(head);
  const std::size_t at = lower.find("\r\n" + Lower(name) + ":");
  if (at == std::string::npos) return {};
  std::size_t from = at + 3 + name.size();
  const std::size_t end = head.find("\r\n", from);
  while (from < end && head[from] == ' ') ++from;
  return head.substr(from, end - from);
}
}  // namespace

TVcWebServer::TVcWebServer(TVirtualController& controller, std::string softwareControllerFolder)
    : FController(controller), FFolder(std::move(softwareControllerFolder)) {}

TVcWebServer::~TVcWebServer() { Stop(); }

bool TVcWebServer::Start(uint16_t port, std::string& error) {
  // Restarting is allowed. Sessions and the write counters are kept, as nothing here resets them.
  Stop();
  FSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (FSocket < 0) {
    error = std::string("web server: socket: ") + std::strerror(errno);
    return false;
  }
  const int on = 1;
  ::setsockopt(FSocket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(FSocket, 16) != 0) {
    error = "web server: port " + std::to_string(port) + ": " + std::strerror(errno);
    ::close(FSocket);
    FSocket = -1;
    return false;
  }
  // With port 0 the kernel picks the port, so the real one is read back for Port().
  socklen_t length = sizeof address;
  ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &length);
  FPort = ntohs(address.sin_port);
  if (::pipe2(FWake, O_CLOEXEC) != 0) {
    error = std::string("web server: pipe: ") + std::strerror(errno);
    ::close(FSocket);
    FSocket = -1;
    return false;
  }
  FThread = std::thread([this] { Run(); });
  return true;
}

void TVcWebServer::Stop() {
  // The byte in the pipe wakes the poll in Run. Joining comes before closing, or the thread could
  // poll a descriptor number already reused for something else. The join also waits for open
  // connections, so a silent client can hold Stop until its read times out.
  if (FThread.joinable()) {
    const char byte = 0;
    [[maybe_unused]] ssize_t n = ::write(FWake[1], &byte, 1);
    FThread.join();
  }
  for (int* fd : {&FSocket, &FWake[0], &FWake[1]}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

void TVcWebServer::Run() {
  for (;;) {
    pollfd fds[2] = {{FSocket, POLLIN, 0}, {FWake[0], POLLIN, 0}};
    // The timeout lets finished connections be joined even when no new client comes. After an
    // interrupted poll revents are still 0, so the loop just goes round.
    if (::poll(fds, 2, 1000) < 0 && errno != EINTR) break;
    if (fds[1].revents) break;
    FConnections.remove_if([](TConnection& c) {
      // Done is the last thing a connection thread sets, so the join below hardly waits and does
      // not hold up new clients.
      if (!c.Done) return false;
      c.Thread.join();
      return true;
    });
    if (!(fds[0].revents & POLLIN)) continue;
    const int client = ::accept4(FSocket, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    // The thread keeps a reference to this element, which a list leaves in place when others are
    // added or removed.
    TConnection& c = FConnections.emplace_back();
    c.Thread = std::thread([this, client, &c] {
      Serve(client);
      ::close(client);
      c.Done = true;
    });
  }
  // Destroying a std::thread that is still joinable ends the process, so each is joined before the
  // list is cleared.
  for (TConnection& c : FConnections) c.Thread.join();
  FConnections.clear();
}

void TVcWebServer::Serve(int socket) {
  std::string data;
  std::size_t headEnd = std::string::npos;
  // Total bytes to wait for, known once the head is complete: with headEnd at 100 and a
  // Content-Length of 20 it is 100 + 4 + 20 = 124. Each wait has its own timeout, and a client
  // that stalls or closes early gets no reply.
  std::size_t needed = 0;
  char buffer[4096];
  for (;;) {
    if (headEnd != std::string::npos && data.size() >= needed) break;
    pollfd fd{socket, POLLIN, 0};
    if (::poll(&fd, 1, kReadTimeoutMs) <= 0) return;
    const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    data.append(buffer, static_cast<std::size_t>(n));
    if (headEnd == std::string::npos) {
      headEnd = data.find("\r\n\r\n");
      if (headEnd == std::string::npos) {
        if (data.size() > kMaxHead) return;
        continue;
      }
      // The + 2 keeps the line break of the last header line, which Header needs to find the end
      // of its value.
      const std::string length = Header(data.substr(0, headEnd + 2), "Content-Length");
      std::size_t body = 0;
      if (!length.empty()) {
        try {
          body = std::stoul(length);
        } catch (...) {
          SendAll(socket, Response(400, "text/plain", "bad length\n"));
          return;
        }
      }
      if (body > kMaxBody) {
        SendAll(socket, Response(400, "text/plain", "too long\n"));
        return;
      }
      needed = headEnd + 4 + body;
    }
  }
  const std::string head = data.substr(0, headEnd + 2);
  const std::size_t firstSpace = head.find(' ');
  const std::size_t secondSpace = head.find(' ', firstSpace + 1);
  if (firstSpace == std::string::npos || secondSpace == std::string::npos) {
    SendAll(socket, Response(400, "text/plain", "bad request\n"));
    return;
  }
  SendAll(socket, Answer(head.substr(0, firstSpace), head.substr(firstSpace + 1, secondSpace - firstSpace - 1),
                         Header(head, "Cookie"), data.substr(headEnd + 4)));
}

// Read afresh for each login attempt, so a changed file counts from the next login on. A missing
// file gives an empty text, which grants no login.
std::string TVcWebServer::AccessFile() {
  if (!FFolder.empty()) {
    std::string text;
    ReadFileToString(FFolder + "/PSW.TXT", text);
    return text;
  }
  std::string text;
  FController.WithMemory([&](TVcMemory& m) { text = VcFileStoreAccessFile(m.Flash); });
  return text;
}

int TVcWebServer::SessionLevel(const std::string& cookie) {
  const std::string key = std::string(kCookie) + "=";
  std::size_t at = 0;
  while ((at = cookie.find(key, at)) != std::string::npos) {
    // The name has to start the cookie text or follow a blank or semicolon, so a longer name that
    // merely ends the same way is passed over. An unknown token gives level 0, the same as no
    // cookie.
    if (at == 0 || cookie[at - 1] == ' ' || cookie[at - 1] == ';') {
      const std::size_t from = at + key.size();
      const std::string token = cookie.substr(from, cookie.find(';', from) - from);
      std::lock_guard<std::mutex> lock(FLock);
      const auto it = FSessions.find(token);
      return it == FSessions.end() ? 0 : it->second;
    }
    at += key.size();
  }
  return 0;
}

std::string TVcWebServer::Answer(const std::string& method, const std::string& target, const std::string& cookie,
                                 const std::string& body) {
  if (method != "GET" && method != "POST" && method != "HEAD") return Response(405, "text/plain", "method not allowed\n");
  const auto parts = VcWebPathParts(target);
  if (!parts) return Response(404, "text/plain", "not found\n");
  const std::string page = Lower(parts->back());
  std::string extra;
  // A login or logout in this request replaces the level, so the page sent back already carries
  // the new one.
  int level = SessionLevel(cookie);
  if (method == "POST") {
    const auto fields = ParseVcFormBody(body);
    auto field = [&](const char* name) -> const std::string* {
      for (const auto& [k, v] : fields)
        if (k == name) return &v;
      return nullptr;
    };
    if (parts->size() == 1 && page == "login.xml") {
      const std::string* user = field("USER");
      const std::string* password = field("PASSWORD");
      const auto granted = user && password ? VcAccessLevel(AccessFile(), *user, *password) : std::nullopt;
      // Level 0 stands for no login, so a line that grants 0 or less opens no session. A failed
      // login leaves the level of an existing session as it was.
      if (granted && *granted > 0) {
        const std::string token = NewToken();
        {
          std::lock_guard<std::mutex> lock(FLock);
          FSessions[token] = *granted;
        }
        level = *granted;
        extra = "Set-Cookie: " + std::string(kCookie) + "=" + token + "; Path=/; HttpOnly; SameSite=Strict\r\n";
      }
    } else if (parts->size() == 1 && page == "logout.xml") {
      const std::size_t at = cookie.find(std::string(kCookie) + "=");
      if (at != std::string::npos) {
        const std::size_t from = at + std::strlen(kCookie) + 1;
        std::lock_guard<std::mutex> lock(FLock);
        FSessions.erase(cookie.substr(from, cookie.find(';', from) - from));
      }
      level = 0;
      extra = "Set-Cookie: " + std::string(kCookie) + "=; Path=/; Max-Age=0\r\n";
    } else {
      // Fields are judged one by one: a refused one does not undo or stop the others. Each counts
      // once, so a named submit button that is no variable raises FRefused.
      for (const auto& field : fields) {
        const auto variable = ParseVcWebVariable(field.first);
        bool written = false;
        if (variable && level > 0)
          FController.WithMemory([&](TVcMemory& m) { written = WriteVcWebValue(m, *variable, field.second); });
        ++(written ? FWrites : FRefused);
      }
    }
  }
  // The access file never leaves the controller, whatever folder holds it.
  if (page == "psw.txt") return Response(404, "text/plain", "not found\n");
  std::string content;
  bool found = false;
  if (!FFolder.empty()) {
    const auto path = VcFolderWebFile(FFolder + "/Root/WWW", *parts);
    found = path && ReadFileToString(*path, content);
  } else {
    FController.WithMemory([&](TVcMemory& m) {
      const auto file = VcFileStoreWebFile(m.Flash, *parts);
      if (file) content.assign(file->begin(), file->end());
      found = file.has_value();
    });
  }
  if (!found) {
    // Without page files of its own, a store still gets the built-in form. extra goes along here
    // and with the 404 below, so the cookie change reaches the browser even when no file was
    // found.
    if (parts->size() == 1 && (page == "login.xml" || page == "logout.xml"))
      return Response(200, "text/html; charset=utf-8", kLoginPage, extra);
    return Response(404, "text/plain", "not found\n", extra);
  }
  // page is in lower case, so "Data.XML" is filled too. The document was copied out before, and
  // the values are read now, after the writes of a post.
  if (page.ends_with(".xml"))
    FController.WithMemory([&](TVcMemory& m) { content = FillVcDataDocument(content, m, level); });
  if (method == "HEAD") content.clear();
  return Response(200, Kind(parts->back()), content, extra);
}
