/*
 * Pools small allocations where the standard library has no <memory_resource>. A request is
 * rounded up to a power-of-two size class and served from that class's free list, which is
 * refilled by cutting up a new chunk when it runs dry. Freeing pushes the block back, so callers
 * must pass the size they allocated with: it alone picks the list.
 */
#include "platform/core/MemoryResource.h"

#if !__has_include(<memory_resource>)
#include <algorithm>

namespace pmr {
namespace {
class NewDeleteResource : public memory_resource
{
  void* do_allocate(size_t bytes, size_t alignment) override
  {
    return ::operator new(bytes, std::align_val_t(alignment));
  }
  void do_deallocate(void* p, size_t bytes, size_t alignment) override
  {
    ::operator delete(p, bytes, std::align_val_t(alignment));
  }
};

constexpr size_t CHUNK_BYTES = 64 * 1024;

// The size class of a block: 16, 32, 64, ... bytes.
size_t ClassOf(size_t bytes, size_t smallest)
{
  // Counts doublings: with smallest 16, 16 bytes or fewer give 0, 17 give 1 and 100 give 3 (128).
  size_t index = 0;
  for (size_t size = smallest; size < bytes; size *= 2) {
    ++index;
  }
  return index;
}
} // namespace

memory_resource* new_delete_resource() noexcept
{
  static NewDeleteResource resource;
  return &resource;
}

unsynchronized_pool_resource::unsynchronized_pool_resource(const pool_options& options)
{
  if (options.largest_required_pool_block != 0) {
    m_largest = std::max(options.largest_required_pool_block, SMALLEST);
  }
  if (options.max_blocks_per_chunk != 0) {
    m_blocks_per_chunk = std::clamp<size_t>(options.max_blocks_per_chunk, 1, 64);
  }
  // One list for each class up to the one that holds m_largest: 4096 gives index 8, so nine lists.
  m_free.assign(ClassOf(m_largest, SMALLEST) + 1, nullptr);
}

unsynchronized_pool_resource::~unsynchronized_pool_resource()
{
  // Blocks still in use go with their chunks; larger ones that bypassed the pool are not listed
  // here.
  for (void* chunk : m_chunks) {
    ::operator delete(chunk);
  }
}

void* unsynchronized_pool_resource::do_allocate(size_t bytes, size_t alignment)
{
  // The same test as in do_deallocate: if they differed, a block would be returned to the wrong
  // place.
  if (bytes > m_largest || alignment > SMALLEST) {
    return ::operator new(bytes, std::align_val_t(std::max(alignment, alignof(std::max_align_t))));
  }
  const size_t index = ClassOf(bytes, SMALLEST);
  if (m_free[index] == nullptr) {
    // Class 3 has 128-byte blocks: 65536 / 128 = 512, cut to 64 by the default limit.
    const size_t size = SMALLEST << index;
    // Chunks of about 64 KiB, or one block of a larger class.
    const size_t count = std::clamp<size_t>(CHUNK_BYTES / size, 1, m_blocks_per_chunk);
    char* chunk = static_cast<char*>(::operator new(size* count));
    m_chunks.push_back(chunk);
    for (size_t i = 0; i < count; ++i) {
      void* block = chunk + i * size;
      *static_cast<void**>(block) = m_free[index];
      m_free[index] = block;
    }
  }
  void* block = m_free[index];
  m_free[index] = *static_cast<void**>(block);
  return block;
}

void unsynchronized_pool_resource::do_deallocate(void* p, size_t bytes, size_t alignment)
{
  if (bytes > m_largest || alignment > SMALLEST) {
    ::operator delete(p, std::align_val_t(std::max(alignment, alignof(std::max_align_t))));
    return;
  }
  const size_t index = ClassOf(bytes, SMALLEST);
  *static_cast<void**>(p) = m_free[index];
  m_free[index] = p;
}
} // namespace pmr
#endif
