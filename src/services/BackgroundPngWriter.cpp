/*
 * Encodes and writes one picture at a time on a worker thread. Write() stores the path and raises
 * m_busy under the mutex; Run() wakes, writes the file outside the lock, then lowers m_busy and
 * signals m_done. The result fields have no lock of their own, so LastSucceeded() has a meaning
 * only once IsBusy() has turned false.
 */
#include "services/BackgroundPngWriter.h"

#include "platform/engine/Engine.h"

BackgroundPngWriter::BackgroundPngWriter(size_t reserve_bytes)
{
  m_image.rgba.reserve(reserve_bytes);
  // Paths of the data folder fit; a longer one grows the string once.
  m_path.reserve(512);
  m_error.reserve(512);
  m_thread = std::thread([this] { Run(); });
}

BackgroundPngWriter::~BackgroundPngWriter()
{
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_quit = true;
  }
  m_wake.notify_one();
  m_thread.join();
}

bool BackgroundPngWriter::Write(const std::string& path)
{
  if (IsBusy()) {
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_path.assign(path);
    m_busy.store(true, std::memory_order_release);
  }
  m_wake.notify_one();
  return true;
}

bool BackgroundPngWriter::LastSucceeded(std::string& error) const
{
  if (!m_ok) {
    error.assign(m_error);
  }
  return m_ok;
}

void BackgroundPngWriter::WaitUntilDone()
{
  std::unique_lock<std::mutex> lock(m_mutex);
  m_done.wait(lock, [this] { return !m_busy.load(std::memory_order_acquire); });
}

void BackgroundPngWriter::Run()
{
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_wake.wait(lock, [this] { return m_quit || m_busy.load(std::memory_order_acquire); });
      // Quitting with a write still pending falls through, so that file is finished before the
      // thread ends.
      if (!m_busy.load(std::memory_order_acquire) && m_quit) {
        return;
      }
    }
    m_ok = Engine::WritePng(m_image, m_path);
    m_error.clear();
    if (!m_ok) {
      m_error = "スクリーンショットを書けません: " + m_path;
    }
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      // Lowered under the mutex so that WaitUntilDone() cannot test the flag and then miss the
      // signal.
      m_busy.store(false, std::memory_order_release);
    }
    m_done.notify_all();
  }
}
