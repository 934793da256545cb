#pragma once
// Counts heap allocations for the benchmarks that prove a path allocates nothing. Include it in
// exactly one file of a benchmark program: it replaces the global operator new and delete.

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace allocation_counter {
inline std::atomic<int64_t> g_count{0};

/// Heap allocations made through operator new since the program started.
inline int64_t Count()
{
  return g_count.load(std::memory_order_relaxed);
}
} // namespace allocation_counter

// These are the allocator itself: free() on what malloc() gave is the matching pair, but GCC sees
// the replaced operator new behind it and warns.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
  allocation_counter::g_count.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size != 0 ? size : 1)) {
    return p;
  }
  throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
  return ::operator new(size);
}
void operator delete(void* p) noexcept
{
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
  std::free(p);
}
void operator delete[](void* p) noexcept
{
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
  std::free(p);
}

#pragma GCC diagnostic pop
