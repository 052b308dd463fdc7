#pragma once
// Reads on threads of its own what a window's first layout and paint wait for and what a process
// reads only once: the desktop's font list (most of the first text measurement) and the image
// readers (loaded at the first icon). The window is built meanwhile; where it needs either before
// the read is done, it waits for that read alone.
#include <thread>

class TFirstPaintPreload {
 public:
  TFirstPaintPreload();
  // Waits for the reads: they use the application, which outlives the window that holds this.
  ~TFirstPaintPreload();
  TFirstPaintPreload(const TFirstPaintPreload&) = delete;
  TFirstPaintPreload& operator=(const TFirstPaintPreload&) = delete;

 private:
  std::thread FFonts;
  std::thread FImageReaders;
};
