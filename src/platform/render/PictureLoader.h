#pragma once
// Decodes pictures on a worker thread, so that a picture the game will show soon (the next
// stage's backdrop) is ready before its frame and no frame waits for a PNG decoder. Engine
// internal: Resources asks for a picture ahead with Request and collects it with Take when the
// picture is loaded; the texture is still made on the main thread (renderers are not shared).
//
// A few requests are kept at once in fixed slots; their memory is reserved up front, so asking
// ahead in play allocates nothing.

#include <array>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

struct NativePicture;

class PictureLoader
{
public:
  /// Starts the worker.
  PictureLoader();
  /// Stops the worker (a picture still queued is dropped undecoded) and frees every picture
  /// nobody took.
  ~PictureLoader();
  PictureLoader(const PictureLoader&) = delete;
  PictureLoader& operator=(const PictureLoader&) = delete;

  /// Queues the picture of a resource path ("Image/Stage/3"). False when it is queued already
  /// or every slot is busy (it is then loaded on the spot when needed).
  bool Request(std::string_view path);
  /// The decoded picture of `path` (RGBA; the caller frees it with PictureBackend::Free),
  /// waiting for the worker when it is not done; null when it was not requested or could not
  /// be read.
  NativePicture* Take(std::string_view path);
  /// True while `path` is queued or decoded and not yet taken.
  bool IsRequested(std::string_view path);
  /// True while `path` is queued or being decoded: a Take now would wait for the worker.
  bool IsDecoding(std::string_view path);

private:
  enum class eSlotState
  {
    TYPE_FREE = 0,
    TYPE_QUEUED = 1,
    TYPE_WORKING = 2,
    TYPE_DONE = 3,
  };
  struct Slot
  {
    std::string path;
    NativePicture* picture = nullptr;
    eSlotState state = eSlotState::TYPE_FREE;
  };
  static constexpr size_t SLOT_COUNT = 4;

  void Work();
  Slot* Find(std::string_view path);

  std::array<Slot, SLOT_COUNT> m_slots;
  std::mutex m_mutex;
  std::condition_variable m_wake;     // the worker: a request or the end
  std::condition_variable m_finished; // Take: a picture was decoded
  bool m_stop = false;
  std::thread m_worker;
};
