/*
 * Reads, copies and deletes the picture and settings file behind a plan, and maintains the
 * project's list of plans. Showing a plan starts with its settings, because they decide whether
 * the picture is its own, another plan's or a plain coloured area. A key becomes part of a path,
 * so deleting and duplicating refuse one that is not a plain file name. Those two handle both
 * files even when the first fails, and collect the failures as messages.
 */
#include "plans/PlanCommands.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/FileNames.h"
#include "common/Pictures.h"
#include "plans/PlanGraphics.h"
#include "plans/PlanPaths.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/TextUtils.h"

namespace {
// A plan area larger than this would take more memory than any screen shows.
constexpr int kMaxPlanArea = 16384;

// A plan's picture is nearly always a colour JPEG, decoded here without Qt's reader and its copy,
// into 24 bits a pixel, or 8 when it has no colour (a drawing): the shown plan's picture is held as
// long as the plan is shown, and is drawn from those formats nearly as fast as from 32 bits.
// Anything else is read by Qt as it comes.
bool ReadPlanPicture(const std::string& path, QImage& image) {
  // The limit is 64 shifted left by 20, or 67,108,864 bytes. When the read or the JPEG decoding
  // does not succeed, the path goes to Qt's loader below.
  constexpr uint64_t kLargestRead = uint64_t(64) << 20;
  std::string bytes;
  if (ReadWholeFile(path, bytes, kLargestRead) == TReadResult::Ok &&
      DecodeJpegToKeep(bytes, image))
    return true;
  return image.load(QString::fromStdString(path));
}
}  // namespace

std::string NextPlanKey(const TMemIniFile& project) {
  const std::vector<std::string> keys = project.ReadSection("PLANS");
  // The loop ends because the list is finite: with n keys, one of the first n + 1 numbers is free.
  // Gaps are filled, so PLAN1 and PLAN3 give PLAN2.
  for (int n = 1;; ++n) {
    std::string key = "PLAN" + std::to_string(n);
    if (std::none_of(keys.begin(), keys.end(), [&](const std::string& k) { return SameText(k, key); })) return key;
  }
}

QSize PlainPlanArea(const TMemIniFile* project) {
  // The lower limit of 1 matters as much as the upper: a QImage with a zero or negative side is
  // null, and the plan would have no area to draw on.
  const int w = std::clamp(project ? project->ReadInteger("SETUP", "PlanWidth", 800) : 800, 1, kMaxPlanArea);
  const int h = std::clamp(project ? project->ReadInteger("SETUP", "PlanHeight", 600) : 600, 1, kMaxPlanArea);
  return {w, h};
}

TPlanFiles ReadPlanSettings(const std::string& projectDir, const std::string& key) {
  TPlanFiles r;
  r.Key = key;
  r.Ini = std::make_unique<TMemIniFile>(PlanFilePath(projectDir, key, kPlanFileExtension));
  return r;
}

TPlanFiles ReadPlanFiles(const std::string& projectDir, const std::string& key, QSize plainArea) {
  TPlanFiles r = ReadPlanSettings(projectDir, key);
  // The settings must be loaded first, since they choose the picture. ObjectsRead stays false
  // here; the objects are not read.
  r.Picture = LoadPlanPicture(projectDir, key, *r.Ini, plainArea);
  return r;
}

TPlanPicture LoadPlanPicture(const std::string& projectDir, const std::string& key, const TMemIniFile& plan,
                             QSize plainArea) {
  TPlanPicture r;
  r.ShownKey = key;
  std::string path = FindPlanFile(projectDir, key, kPlanPictureExtension);
  const std::string borrowed = plan.ReadString("SETUP", "ImageFromPlanName", "");
  // Both the flag and a name are needed; a set flag with an empty name leaves the plan with its
  // own picture.
  if (plan.ReadBool("SETUP", "ImageFromPlan", false) && !borrowed.empty()) {
    r.ShownKey = borrowed;
    // The plan's own path is replaced even when nothing is found for the borrowed name, so the
    // result is then the plain area, not the plan's own picture.
    path = FindPlanFile(projectDir, borrowed, kPlanPictureExtension);
    if (!IsPlainFileName(borrowed)) r.Error = "The plan's picture is taken from \"" + borrowed + "\", which is no plan name.";
  }
  // This comes after the borrowing so that it overrides either picture; ShownKey still names the
  // borrowed plan.
  if (plan.ReadBool("SETUP", "OnlyColor", false)) path.clear();
  if (!path.empty()) {
    QImage image;
    if (ReadPlanPicture(path, image)) {
      r.Image = image;
      r.Path = path;
      return r;
    }
    // There is no return here: the plain area is built below and handed back together with this
    // error, with Path left empty.
    r.Error = path + ": the picture cannot be read.";
  }
  const QColor back = WindowsColour(static_cast<uint32_t>(plan.ReadInteger("SETUP", "BkColor", 0xFFFFFF)));
  // With equal channels one byte a pixel is enough: an 800 x 600 area takes 480,000 bytes instead
  // of 1,440,000. The default background, white, is such a case.
  const bool grey = back.red() == back.green() && back.green() == back.blue();
  r.Image = QImage(plainArea, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
  r.Image.fill(back);
  return r;
}

bool DeletePlanFiles(const std::string& projectDir, const std::string& key, std::vector<std::string>& messages) {
  if (!IsPlainFileName(key)) {
    messages.push_back("The plan \"" + key + "\" is no plain file name; no file is deleted.");
    return false;
  }
  bool ok = true;
  for (std::string_view ext : {kPlanPictureExtension, kPlanFileExtension}) {
    const std::string path = FindPlanFile(projectDir, key, ext);
    // A missing file is no failure, so a plan without a picture can still be deleted with true as
    // the result.
    if (path.empty()) continue;
    if (std::remove(path.c_str()) != 0) {
      messages.push_back(path + ": " + std::strerror(errno));
      ok = false;
    }
  }
  return ok;
}

bool DuplicatePlanFiles(const std::string& projectDir, const std::string& fromKey, const std::string& toKey,
                        std::vector<std::string>& messages) {
  if (!IsPlainFileName(fromKey) || !IsPlainFileName(toKey)) {
    messages.push_back("The plan \"" + fromKey + "\" is no plain file name; nothing is copied.");
    return false;
  }
  bool ok = true;
  for (std::string_view ext : {kPlanPictureExtension, kPlanFileExtension}) {
    const std::string from = FindPlanFile(projectDir, fromKey, ext);
    if (from.empty()) continue;
    // The directory is joined without a separator, so it must already end in one. The copy takes
    // the extension's constant spelling, even if the source file is spelt in another case.
    const std::string to = projectDir + toKey + std::string(ext);
    std::string content, error;
    if (ReadWholeFile(from, content) != TReadResult::Ok) {
      messages.push_back(from + ": the file cannot be read.");
      ok = false;
    } else if (!WriteFileAtomic(to, content, &error)) {
      messages.push_back(to + ": " + error);
      ok = false;
    }
  }
  return ok;
}

void ClearAllPlanObjects(TMemIniFile& plan) {
  // The section names come from "OBJECTS", so that section has to be erased last. The test for
  // "SETUP" keeps an object listed under that name from taking the plan's own settings with it.
  for (const std::string& section : plan.ReadSectionValueTexts("OBJECTS"))
    if (!SameText(section, "SETUP") && !SameText(section, "OBJECTS")) plan.EraseSection(section);
  plan.EraseSection("OBJECTS");
}

void RewritePlansSection(TMemIniFile& project, const std::vector<std::pair<std::string, std::string>>& plans) {
  std::vector<std::pair<std::string_view, std::string_view>> entries;
  // The entries are views into the caller's strings, not copies; the binding must stay a
  // reference, or they would point at strings that are gone after each pass.
  for (const auto& [key, caption] : plans) entries.emplace_back(key, caption);
  project.EraseSection("PLANS");
  project.ReplaceSection("PLANS", entries);
}

TPlanPictureChoice PlanPictureChoices(const std::string& projectDir,
                                      const std::vector<std::pair<std::string, std::string>>& plans,
                                      const std::string& key) {
  TPlanPictureChoice choice;
  for (int i = 0; i < int(plans.size()); ++i) {
    if (FindPlanFile(projectDir, plans[i].first, kPlanPictureExtension).empty()) continue;
    // Chosen counts entries, not plans, and is taken just before its entry is added. For plans A
    // without a picture, B and C, the key C gives Chosen 1, while that entry holds plan index 2.
    if (!key.empty() && SameText(plans[i].first, key)) choice.Chosen = int(choice.Entries.size());
    choice.Entries.push_back({plans[i].second, i});
  }
  return choice;
}
