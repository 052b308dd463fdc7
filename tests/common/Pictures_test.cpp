#include "common/Pictures.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cstdio>

#include <jpeglib.h>

#include "FileTestUtil.h"
#include "TestEnvironment.h"

namespace {
struct TJpegInfo {
  bool Read = false;
  bool Progressive = false;
  int Width = 0;
  int Height = 0;
};

TJpegInfo ReadJpegHeader(const std::string& path) {
  TJpegInfo info;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return info;
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, f);
  if (jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK) {
    info.Read = true;
    info.Progressive = jpeg_has_multiple_scans(&cinfo);
    info.Width = static_cast<int>(cinfo.image_width);
    info.Height = static_cast<int>(cinfo.image_height);
  }
  jpeg_destroy_decompress(&cinfo);
  std::fclose(f);
  return info;
}
}  // namespace

TEST(SaveImageAsJpeg, WritesAProgressiveJpeg) {
  std::string dir = MakeTestDir("jpeg");
  for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_Indexed8}) {
    QImage image(37, 21, QImage::Format_RGB32);
    // Two flat halves keep their colours through every format, indexed included.
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        image.setPixelColor(x, y, x < 18 ? QColor(200, 40, 60) : QColor(30, 180, 220));
    image = image.convertToFormat(format);
    std::string path = dir + "/plan.jpg";
    ASSERT_TRUE(SaveImageAsJpeg(path, &image)) << format;
    TJpegInfo info = ReadJpegHeader(path);
    ASSERT_TRUE(info.Read) << format;
    EXPECT_TRUE(info.Progressive) << format;
    EXPECT_EQ(info.Width, 37);
    EXPECT_EQ(info.Height, 21);
    QImage back(QString::fromStdString(path));
    ASSERT_FALSE(back.isNull());
    for (int x : {4, 32}) {
      QColor want = image.pixelColor(x, 10), got = back.pixelColor(x, 10);
      EXPECT_NEAR(got.red(), want.red(), 12) << format;
      EXPECT_NEAR(got.green(), want.green(), 12) << format;
      EXPECT_NEAR(got.blue(), want.blue(), 12) << format;
    }
  }
}

TEST(SaveImageAsJpeg, RefusesMissingPicturesAndKeepsTheOldFileOnFailure) {
  std::string dir = MakeTestDir("jpegbad");
  PutFile(dir + "/plan.jpg", "old");
  QImage empty;
  EXPECT_FALSE(SaveImageAsJpeg(dir + "/plan.jpg", nullptr));
  EXPECT_FALSE(SaveImageAsJpeg(dir + "/plan.jpg", &empty));
  EXPECT_EQ(GetFile(dir + "/plan.jpg"), "old");
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  EXPECT_FALSE(SaveImageAsJpeg(dir + "/no/such/folder/plan.jpg", &image));
}
