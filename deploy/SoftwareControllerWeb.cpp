#include "deploy/SoftwareControllerWeb.h"

#include <filesystem>
#include <system_error>

#include "deploy/DeployFiles.h"
#include "platform/FileIO.h"
#include "platform/TextUtils.h"
#include "platform/Resources.h"

namespace fs = std::filesystem;

namespace {
struct TRootResource {
  const char* Resource;
  const char* File;
};
constexpr TRootResource kRootResources[] = {
    {"web/virtuplc/WEB_LOGIN_XML", "login.xml"},   {"web/virtuplc/WEB_LOGIN_XSL", "login.xsl"},
    {"web/virtuplc/WEB_LOGOUT_XML", "logout.xml"}, {"web/virtuplc/WEB_LOGOUT_XSL", "logout.xsl"},
    {"web/virtuplc/WEB_SYS_CSS", "plcform.css"},
};

std::string Reason(const std::error_code& ec) { return ec ? ec.message() : std::string("unknown error"); }

bool CopyTree(const fs::path& from, const fs::path& to, std::vector<std::string>& failures) {
  std::error_code ec;
  bool ok = true;
  for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::path target = to / fs::relative(it->path(), from, ec);
    std::error_code step;
    if (it->is_symlink(step)) continue;  // the web folder is ours; a link points outside it
    // The access file holds the passwords in clear text: it lies beside the root, never in it.
    if (it.depth() == 0 && SameText(it->path().filename().string(), "PSW.TXT")) continue;
    if (it->is_directory(step)) {
      fs::create_directories(target, step);
    } else if (it->is_regular_file(step)) {
      // A second name of the web folder's file: the page set is made anew in a fresh folder every
      // time and never changed in place, and its files are on the disk already, flushed before it
      // was swapped in. A copy where a link cannot be made (another file system).
      fs::create_hard_link(it->path(), target, step);
      if (step) {
        step.clear();
        fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, step);
      }
    }
    if (step) {
      failures.push_back(target.string() + ": " + Reason(step));
      ok = false;
    }
  }
  if (ec) {
    failures.push_back(from.string() + ": " + Reason(ec));
    ok = false;
  }
  return ok;
}
}  // namespace

std::string SoftwareControllerFolder() {
  const std::string data = WorkFolder("VirtuPLC");
  return data.empty() ? data : data + "ORVAN_CPU/";
}

void RemoveSoftwareControllerLeftovers(const std::string& controllerFolder) {
  const fs::path root = fs::path(controllerFolder) / "Root";
  std::error_code ec;
  fs::remove_all(root / "WWW.new", ec);
  fs::remove_all(root / "WWW.old", ec);
}

bool CopyWebForSoftwareController(const std::string& webFolder, const std::string& controllerFolder,
                                  std::vector<std::string>& failures, bool keepReplaced) {
  const std::size_t before = failures.size();
  std::error_code ec;
  const fs::path root = fs::path(controllerFolder) / "Root";
  const fs::path www = root / "WWW";
  const fs::path fresh = root / "WWW.new";
  const fs::path old = root / "WWW.old";
  fs::create_directories(root, ec);
  if (ec) {
    failures.push_back(root.string() + ": " + Reason(ec));
    return false;
  }
  std::string error;
  if (!CopyFileReplacing(webFolder + "PSW.TXT", controllerFolder + "PSW.TXT", &error, true))
    failures.push_back(controllerFolder + "PSW.TXT: " + error);

  // Leftovers of an interrupted run are ours to drop.
  fs::remove_all(fresh, ec);
  fs::remove_all(old, ec);
  fs::create_directories(fresh, ec);
  if (ec) {
    failures.push_back(fresh.string() + ": " + Reason(ec));
    return false;
  }
  bool whole = CopyTree(webFolder, fresh, failures);
  for (const TRootResource& r : kRootResources) {
    const auto content = GetResource(r.Resource);
    const std::string file = (fresh / r.File).string();
    if (!content) {
      failures.push_back(file + ": the program carries no " + r.Resource);
      whole = false;
    } else if (!WriteFileUnflushed(file, *content, &error)) {
      failures.push_back(file + ": " + error);
      whole = false;
    }
  }
  // The new root is flushed once, its folders' names and the resources with it, before it is put in
  // place: a flush per file waits for the disk once per file.
  if (whole && !FlushFolder(fresh.string(), &error)) {
    failures.push_back(error);
    whole = false;
  }
  if (!whole) {
    fs::remove_all(fresh, ec);
    return false;
  }
  if (fs::exists(www, ec)) {
    fs::rename(www, old, ec);
    if (ec) {
      failures.push_back(www.string() + ": " + Reason(ec));
      fs::remove_all(fresh, ec);
      return false;
    }
  }
  fs::rename(fresh, www, ec);
  if (ec) {
    failures.push_back(www.string() + ": " + Reason(ec));
    std::error_code back;
    fs::rename(old, www, back);
    return false;
  }
  if (!keepReplaced) fs::remove_all(old, ec);
  return failures.size() == before;
}
