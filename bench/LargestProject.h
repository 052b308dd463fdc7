#pragma once
// The largest project of the long runs, as a user keeps it in a folder: the generator tests' maximal
// project (288 modules, events in call chains, ten plans of 200 objects, alarm users) with its
// hardware saved into the project file, and a JPEG picture for each of its ten plans, 933 KB
// together. The pictures are noise, so that they neither compress nor shrink below their size.
#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/HardwareFile.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "tests/generator/MaximalProject.h"

constexpr int kLargestProjectPlans = 10;
constexpr std::size_t kLargestProjectPictureBytes = 933000;

// A JPEG of noise at least `bytes` long, the same for the same seed.
inline QByteArray NoisePicture(std::size_t bytes, uint32_t seed) {
  for (int width = 160;; width += width / 8) {
    QImage image(width, width * 3 / 4, QImage::Format_RGB32);
    uint32_t x = seed;
    for (int y = 0; y < image.height(); ++y)
      for (int c = 0; c < image.width(); ++c) image.setPixel(c, y, (x = x * 1103515245 + 12345) >> 8);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", 75)) std::abort();
    if (static_cast<std::size_t>(jpeg.size()) >= bytes) return jpeg;
  }
}

// Writes the project into the folder; aborts when a file cannot be written, as a benchmark without
// its project has nothing to measure.
inline TMaximalProject MakeLargestProject(const std::string& dir, int events, int chainsPerUser = 2) {
  TMaximalProject project = MakeMaximalProject(dir, events, chainsPerUser);
  {
    TMemIniFile ini(project.File);
    if (!HW_SaveAll(&ini, &project.Hardware) || !ini.UpdateFile()) std::abort();
  }
  for (int p = 0; p < kLargestProjectPlans; ++p) {
    const QByteArray jpeg = NoisePicture(kLargestProjectPictureBytes / kLargestProjectPlans, 11u + static_cast<uint32_t>(p));
    if (!WriteFileAtomic(dir + "/PLAN" + std::to_string(p + 1) + ".jpg",
                         std::string_view(jpeg.constData(), static_cast<std::size_t>(jpeg.size())), nullptr))
      std::abort();
  }
  return project;
}
