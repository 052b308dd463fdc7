/*
 * Runs chromium as a child process and talks to it in JSON messages, each ended by a zero byte,
 * over two pipes. Start() must come first, since it makes the profile folder, the pipes and the
 * process; Open() then creates a page and keeps its session id, which Evaluate() and WaitFor()
 * need. These methods go through Call(), which sends one request and reads with ReadMessage()
 * until the reply with its number arrives. The destructor closes the pipes, ends the process and
 * removes the profile, also after a Start() that failed halfway.
 */
#include "HeadlessBrowser.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
std::string Quoted(const std::string& text) {
  // A bare string cannot be a JSON document here, so it is wrapped in an object and cut out again.
  // For ab the text is {"v":"ab"}, 10 characters; 4 characters from position 5 give "ab" with its
  // quotes.
  QJsonObject o{{"v", QString::fromStdString(text)}};
  const std::string json = QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
  return json.substr(5, json.size() - 6);  // {"v": ... }
}
}  // namespace

THeadlessBrowser::~THeadlessBrowser() {
  if (FToBrowser >= 0) ::close(FToBrowser);
  if (FFromBrowser >= 0) ::close(FFromBrowser);
  // FPid is -1 before the fork and after a failed one, and kill() with -1 would signal every
  // process the user may signal.
  if (FPid > 0) {
    ::kill(FPid, SIGTERM);
    int status = 0;
    // A browser that does not go within ten seconds is killed.
    for (int i = 0; i < 100 && ::waitpid(FPid, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Zero means the child still runs. If the loop has already reaped it, this call returns -1 and
    // no signal goes to a pid that may belong to another process.
    if (::waitpid(FPid, &status, WNOHANG) == 0) {
      ::kill(FPid, SIGKILL);
      ::waitpid(FPid, &status, 0);
    }
  }
  // The profile goes last, when the browser can no longer write into it. The error code keeps a
  // failed removal from throwing out of the destructor.
  if (!FProfile.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(FProfile, ec);
  }
}

std::string THeadlessBrowser::Executable() {
  for (const char* path : {"/usr/bin/chromium", "/usr/lib/chromium/chromium"})
    if (::access(path, X_OK) == 0) return path;
  return {};
}

bool THeadlessBrowser::Start(std::string& error) {
  const std::string exe = Executable();
  if (exe.empty()) {
    error = "chromium is not installed";
    return false;
  }
  // mkdtemp() replaces the six X in place, so it needs a writable string. FProfile is set only
  // once the folder exists, and the destructor removes nothing before that.
  std::string profile = (std::filesystem::temp_directory_path() / "oxr-browser-XXXXXX").string();
  if (!::mkdtemp(profile.data())) {
    error = "no profile folder";
    return false;
  }
  FProfile = profile;
  int in[2], out[2];  // in: we write, the browser reads fd 3; out: the browser writes fd 4
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
    error = "no pipes";
    return false;
  }
  std::vector<std::string> args = {exe, "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                                   "--disable-component-update", "--disable-sync", "--disable-dev-shm-usage",
                                   "--remote-debugging-pipe", "--user-data-dir=" + FProfile, "about:blank"};
  // Chromium refuses to run as root with its sandbox on. The option goes behind the program name,
  // which must stay first.
  if (::geteuid() == 0) args.insert(args.begin() + 1, "--no-sandbox");
  FPid = ::fork();
  if (FPid == 0) {
    ::dup2(in[0], 3);
    ::dup2(out[1], 4);
    const int devnull = ::open("/dev/null", O_RDWR);
    ::dup2(devnull, 1);
    ::dup2(devnull, 2);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  // Stored before the fork result is looked at, so that the destructor closes both ends even when
  // there is no child.
  FToBrowser = in[1];
  FFromBrowser = out[0];
  if (FPid < 0) {
    error = "fork failed";
    return false;
  }
  // Needs no page, so it goes without a session. The reply shows that the browser has started and
  // reads its pipe.
  if (!Call("Browser.getVersion", "{}", false)) {
    error = "chromium did not answer on its DevTools pipe";
    return false;
  }
  return true;
}

bool THeadlessBrowser::Open(const std::string& url, std::string& error) {
  const auto target = Call("Target.createTarget", "{\"url\":" + Quoted(url) + "}", false);
  if (!target) {
    error = "no page for " + url;
    return false;
  }
  const QString id = QJsonDocument::fromJson(QByteArray::fromStdString(*target)).object()["targetId"].toString();
  // With flatten, the page's messages travel on the same pipe and are told apart by their
  // sessionId; this is what lets Call() address the page by adding one field.
  const auto attached = Call("Target.attachToTarget", "{\"targetId\":" + Quoted(id.toStdString()) + ",\"flatten\":true}", false);
  if (!attached) {
    error = "could not attach to the page";
    return false;
  }
  FSession = QJsonDocument::fromJson(QByteArray::fromStdString(*attached)).object()["sessionId"].toString().toStdString();
  return !FSession.empty();
}

std::optional<std::string> THeadlessBrowser::Evaluate(const std::string& expression) {
  const auto r = Call("Runtime.evaluate",
                      "{\"expression\":" + Quoted(expression) + ",\"returnByValue\":true,\"awaitPromise\":true}", true);
  if (!r) return std::nullopt;
  const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(*r)).object();
  // A script that throws, or a promise that is rejected, still gets a normal reply, so Call() does
  // not report it as an error.
  if (o.contains("exceptionDetails")) return std::nullopt;
  const QJsonObject value{{"v", o["result"].toObject()["value"]}};
  const std::string json = QJsonDocument(value).toJson(QJsonDocument::Compact).toStdString();
  return json.substr(5, json.size() - 6);
}

// Only the boolean true ends the wait: 1 gives 1, and the string gives "true" with quotes. An
// expression that throws is tried again, so it may touch elements not loaded yet. The limit is
// checked between evaluations, and a slow one can overrun it.
bool THeadlessBrowser::WaitFor(const std::string& expression, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    const auto v = Evaluate(expression);
    if (v && *v == "true") return true;
    if (FPid <= 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // polling the page, not a wait for it
  }
  return false;
}

// Method and params go into the message unescaped, so params must already be valid JSON.
std::optional<std::string> THeadlessBrowser::Call(const std::string& method, const std::string& params, bool inSession) {
  if (FToBrowser < 0) return std::nullopt;
  const int id = FNextId++;
  std::string message = "{\"id\":" + std::to_string(id) + ",\"method\":\"" + method + "\",\"params\":" + params;
  if (inSession) message += ",\"sessionId\":" + Quoted(FSession);
  message += "}";
  message.push_back('\0');
  // A pipe may take only part of a long message.
  std::size_t sent = 0;
  while (sent < message.size()) {
    const ssize_t n = ::write(FToBrowser, message.data() + sent, message.size() - sent);
    if (n <= 0) return std::nullopt;
    sent += static_cast<std::size_t>(n);
  }
  // One deadline covers all reads for this call, so a steady stream of events cannot prolong it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    const auto reply = ReadMessage(deadline);
    if (!reply) return std::nullopt;
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(*reply)).object();
    if (!o.contains("id") || o["id"].toInt() != id) continue;  // events and other replies
    if (o.contains("error")) return std::nullopt;
    return QJsonDocument(o["result"].toObject()).toJson(QJsonDocument::Compact).toStdString();
  }
}

// FPending keeps what was read past the first message. After a read of A, zero, B, zero, C, the
// next two calls return A and B without polling, and C waits for its end.
std::optional<std::string> THeadlessBrowser::ReadMessage(std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const std::size_t end = FPending.find('\0');
    if (end != std::string::npos) {
      std::string message = FPending.substr(0, end);
      FPending.erase(0, end + 1);
      return message;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd fd{FFromBrowser, POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
    char buffer[65536];
    const ssize_t n = ::read(FFromBrowser, buffer, sizeof buffer);
    // Zero means the browser has closed its end.
    if (n <= 0) return std::nullopt;
    FPending.append(buffer, static_cast<std::size_t>(n));
  }
}
