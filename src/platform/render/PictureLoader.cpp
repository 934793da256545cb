/*
 * Turns resource paths into decoded pictures on one worker thread, through fixed slots guarded by
 * one mutex. A slot goes from free to queued in Request, to working and then done in Work, and
 * back to free in Take, which hands its picture to the caller.
 */
#include "platform/render/PictureLoader.h"

#include "platform/core/Paths.h"
#include "platform/render/PictureBackend.h"

#include <sys/stat.h>

namespace {
// The picture file of a resource path, written into `out` (whose room is kept): no allocation
// once it has grown to the longest path. Empty when there is none.
void FindPictureFile(std::string_view path, std::string& out)
{
  // The order decides which file wins: for "Image/Stage/3" a 3.png hides a 3.jpg. The empty entry
  // comes last and serves a path that already carries its extension.
  static const char* const extensions[] = {".png", ".jpg", ".bmp", ""};
  for (const char* ext : extensions) {
    out.assign(Paths::GetAssetDir());
    out.push_back('/');
    out.append(path);
    out.append(ext);
    struct stat info
    {
    };
    if (::stat(out.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      return;
    }
  }
  out.clear();
}

} // namespace

PictureLoader::PictureLoader()
{
  for (Slot& slot : m_slots) {
    slot.path.reserve(128);
  }
  // Started last, since the loop above touches the slots without the lock.
  m_worker = std::thread([this] { Work(); });
}

PictureLoader::~PictureLoader()
{
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  m_wake.notify_all();
  // The worker may still be decoding and will store that picture in its slot, so the slots are
  // freed only after the join.
  m_worker.join();
  for (Slot& slot : m_slots) {
    if (slot.picture != nullptr) {
      PictureBackend::Free(slot.picture);
    }
  }
}

// The caller holds m_mutex. A freed slot keeps its old path, hence the check of the state.
PictureLoader::Slot* PictureLoader::Find(std::string_view path)
{
  for (Slot& slot : m_slots) {
    if (slot.state != eSlotState::TYPE_FREE && slot.path == path) {
      return &slot;
    }
  }
  return nullptr;
}

bool PictureLoader::Request(std::string_view path)
{
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Find(path) != nullptr) {
      return false;
    }
    Slot* free_slot = nullptr;
    for (Slot& slot : m_slots) {
      if (slot.state == eSlotState::TYPE_FREE) {
        free_slot = &slot;
        break;
      }
    }
    if (free_slot == nullptr) {
      return false;
    }
    free_slot->path.assign(path);
    free_slot->state = eSlotState::TYPE_QUEUED;
  }
  m_wake.notify_one();
  return true;
}

bool PictureLoader::IsRequested(std::string_view path)
{
  std::lock_guard<std::mutex> lock(m_mutex);
  return Find(path) != nullptr;
}

bool PictureLoader::IsDecoding(std::string_view path)
{
  std::lock_guard<std::mutex> lock(m_mutex);
  const Slot* slot = Find(path);
  return slot != nullptr && slot->state != eSlotState::TYPE_DONE;
}

NativePicture* PictureLoader::Take(std::string_view path)
{
  std::unique_lock<std::mutex> lock(m_mutex);
  Slot* slot = Find(path);
  if (slot == nullptr) {
    return nullptr;
  }
  // Waiting releases the mutex, without which the worker could not store its result.
  m_finished.wait(lock, [slot] { return slot->state == eSlotState::TYPE_DONE; });
  NativePicture* picture = slot->picture;
  slot->picture = nullptr;
  slot->state = eSlotState::TYPE_FREE;
  return picture;
}

void PictureLoader::Work()
{
  std::string file;
  file.reserve(512);
  std::string path;
  path.reserve(128);
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    Slot* job = nullptr;
    m_wake.wait(lock, [&] {
      if (m_stop) {
        return true; // what is still queued is never taken: not decoded either
      }
      // Takes the lowest queued slot, not the oldest request.
      for (Slot& slot : m_slots) {
        if (slot.state == eSlotState::TYPE_QUEUED) {
          job = &slot;
          return true;
        }
      }
      return false;
    });
    if (job == nullptr) {
      return; // stopping
    }
    // While the lock is off for the slow decoding, this state keeps the slot from being reused.
    job->state = eSlotState::TYPE_WORKING;
    path.assign(job->path);
    lock.unlock();
    FindPictureFile(path, file);
    NativePicture* picture = file.empty() ? nullptr : PictureBackend::Decode(file);
    lock.lock();
    job->picture = picture;
    // Set after a failure too, with a null picture, or Take would wait forever.
    job->state = eSlotState::TYPE_DONE;
    m_finished.notify_all();
  }
}
