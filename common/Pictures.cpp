#include "common/Pictures.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <jpeglib.h>

#include "platform/FileIO.h"
#include "platform/Log.h"

namespace {

constexpr int kJpegQuality = 70;

struct TJpegError {
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
};

[[noreturn]] void OnJpegError(j_common_ptr info) {
  auto* err = reinterpret_cast<TJpegError*>(info->err);
  std::longjmp(err->Jump, 1);
}

void OnJpegMessage(j_common_ptr) {}

// Encodes tightly packed RGB rows. Only plain C objects live in this frame, because libjpeg
// reports errors by a long jump back into it.
bool EncodeRgb(const unsigned char* rgb, int width, int height, int stride, unsigned char** out,
               unsigned long* outSize) {
  jpeg_compress_struct cinfo;
  TJpegError err;
  cinfo.err = jpeg_std_error(&err.Manager);
  err.Manager.error_exit = OnJpegError;
  err.Manager.output_message = OnJpegMessage;
  if (setjmp(err.Jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, out, outSize);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, kJpegQuality, TRUE);
  cinfo.dct_method = JDCT_IFAST;
  jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<std::size_t>(cinfo.next_scanline) * stride);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

bool SaveImageAsJpeg(const std::string& path, const QImage* image) {
  if (!image || image->isNull()) return false;
  QImage rgb = image->convertToFormat(QImage::Format_RGB888);
  if (rgb.isNull()) return false;
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  bool encoded = EncodeRgb(rgb.constBits(), rgb.width(), rgb.height(), static_cast<int>(rgb.bytesPerLine()), &jpeg,
                           &size);
  bool ok = false;
  std::string error;
  if (encoded && jpeg) ok = WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(jpeg), size), &error);
  std::free(jpeg);
  if (!ok) DebugOut("{OXR} SaveImageAsJpeg " + (encoded ? error : std::string("cannot encode the picture")));
  return ok;
}

namespace {

enum class TPictureFormat { None, Bmp, Jpeg, Png, Gif };

TPictureFormat SniffFormat(std::string_view b) {
  if (b.size() >= 8 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return TPictureFormat::Png;
  if (b.size() >= 2 && uint8_t(b[0]) == 0xFF && uint8_t(b[1]) == 0xD8) return TPictureFormat::Jpeg;
  if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') return TPictureFormat::Bmp;
  if (b.size() >= 6 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a")) return TPictureFormat::Gif;
  return TPictureFormat::None;
}

const char* FormatName(TPictureFormat f) {
  switch (f) {
    case TPictureFormat::Bmp: return "bmp";
    case TPictureFormat::Jpeg: return "jpeg";
    case TPictureFormat::Png: return "png";
    case TPictureFormat::Gif: return "gif";
    default: return "";
  }
}

// libjpeg fills a cut-off file with grey and only warns; a JPEG must end with its end marker.
bool JpegComplete(std::string_view b) {
  size_t end = b.size();
  while (end > 2 && b[end - 1] == '\0') --end;
  return end >= 4 && uint8_t(b[end - 2]) == 0xFF && uint8_t(b[end - 1]) == 0xD9;
}

}  // namespace

bool LoadImageBytes(const std::string& bytes, TLoadedImage& target) {
  target.Transparent = false;
  target.TransparentColour = 0;
  target.Error.clear();
  const TPictureFormat format = SniffFormat(bytes);
  if (format == TPictureFormat::None) {
    target.Error = "not a picture";
    return false;
  }
  if (format == TPictureFormat::Jpeg && !JpegComplete(bytes)) {
    target.Error = "the JPEG file is cut off";
    return false;
  }
  QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, FormatName(format));
  reader.setAutoTransform(false);
  const QSize claimed = reader.size();
  if (claimed.width() > kMaxDecodedSide || claimed.height() > kMaxDecodedSide) {
    target.Error = "the picture is larger than " + std::to_string(kMaxDecodedSide) + " x " + std::to_string(kMaxDecodedSide);
    return false;
  }
  QImage decoded;
  if (!reader.read(&decoded) || decoded.isNull()) {
    target.Error = reader.errorString().toStdString();
    if (target.Error.empty()) target.Error = "the picture cannot be decoded";
    return false;
  }
  if (decoded.width() > kMaxDecodedSide || decoded.height() > kMaxDecodedSide) {
    target.Error = "the picture is larger than " + std::to_string(kMaxDecodedSide) + " x " + std::to_string(kMaxDecodedSide);
    return false;
  }
  if (format == TPictureFormat::Png || format == TPictureFormat::Gif) {
    const QImage argb = decoded.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height() && !target.Transparent; ++y) {
      const QRgb* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
      for (int x = 0; x < argb.width(); ++x)
        if (qAlpha(row[x]) == 0) {
          target.Transparent = true;
          target.TransparentColour = uint32_t(qRed(row[x])) | uint32_t(qGreen(row[x])) << 8 | uint32_t(qBlue(row[x])) << 16;
          break;
        }
    }
  }
  if (target.Image) *target.Image = decoded.convertToFormat(QImage::Format_RGB32);
  return true;
}

bool LoadImageFile(const std::string& path, TLoadedImage& target) {
  std::string bytes;
  // A file larger than any picture the limit allows is not read whole.
  const TReadResult read = ReadWholeFile(path, bytes, uint64_t(kMaxDecodedSide) * kMaxDecodedSide * 4 + 65536);
  if (read != TReadResult::Ok) {
    target.Error = read == TReadResult::Missing ? "the file does not exist" : read == TReadResult::TooLarge ? "the file is too large" : "the file cannot be read";
    return false;
  }
  return LoadImageBytes(bytes, target);
}
