#pragma once
#include <string>

class QImage;

// Saves the picture as a progressive JPEG of quality 70, replacing the file through a temporary
// one. False for a null or empty picture and when encoding or writing fails (the old file stays).
bool SaveImageAsJpeg(const std::string& path, const QImage* image);
