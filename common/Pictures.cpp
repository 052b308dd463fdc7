#include "common/Pictures.h"

#include <QImage>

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
