#pragma once
// Writes a captured screen as a PNG file on a thread of its own, so that encoding and writing a
// full screen never holds up a frame. One picture at a time: the caller fills GetImage() while
// the writer is idle, then Write() hands it over until IsBusy() turns false. The caller decides
// when the file counts as written (WaitUntilDone), so nothing else depends on the thread's pace.

#include "platform/render/CapturedImage.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class BackgroundPngWriter
{
public:
  /// Starts the thread; `reserve_bytes` of picture memory are set aside now (not touched).
  explicit BackgroundPngWriter(size_t reserve_bytes);
  /// Finishes the file in hand, then stops the thread.
  ~BackgroundPngWriter();

  /// The picture Write() writes. The caller's only while !IsBusy().
  CapturedImage& GetImage() { return m_image; }
  /// Starts writing GetImage() to `path`. False (and nothing written) while a write runs.
  bool Write(const std::string& path);
  bool IsBusy() const { return m_busy.load(std::memory_order_acquire); }
  /// Blocks until the write in hand (if any) has finished.
  void WaitUntilDone();
  /// After a write: false when it failed, and why in `error` (the caller logs it; the thread
  /// never does).
  bool LastSucceeded(std::string& error) const;

private:
  void Run();

  CapturedImage m_image;
  std::string m_path;  // guarded by m_busy: the thread's while busy
  std::string m_error; // likewise
  bool m_ok = true;
  std::atomic<bool> m_busy{false};
  bool m_quit = false;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_done;
  std::thread m_thread;
};
