#pragma once
// Polymorphic memory resources as the standard library has them (<memory_resource>), under the
// name `pmr`. Every standard library we build with has them but the browser build's (libc++
// before 16, which lacks the header): there a small stand-in of the same names and behaviour
// takes their place, with a pool that keeps freed blocks by size until it goes.

#if __has_include(<memory_resource>)
#include <memory_resource>
namespace pmr = std::pmr;
#else
#include <cstddef>
#include <functional>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pmr {
class memory_resource
{
public:
  virtual ~memory_resource() = default;
  void* allocate(size_t bytes, size_t alignment = alignof(std::max_align_t)) { return do_allocate(bytes, alignment); }
  void deallocate(void* p, size_t bytes, size_t alignment = alignof(std::max_align_t))
  {
    do_deallocate(p, bytes, alignment);
  }
  bool is_equal(const memory_resource& other) const noexcept { return do_is_equal(other); }

private:
  virtual void* do_allocate(size_t bytes, size_t alignment) = 0;
  virtual void do_deallocate(void* p, size_t bytes, size_t alignment) = 0;
  virtual bool do_is_equal(const memory_resource& other) const noexcept { return this == &other; }
};

/// operator new and delete.
memory_resource* new_delete_resource() noexcept;

template <class T> class polymorphic_allocator
{
public:
  using value_type = T;
  polymorphic_allocator() noexcept : m_resource(new_delete_resource()) {}
  polymorphic_allocator(memory_resource* resource) noexcept : m_resource(resource) {}
  template <class U>
  polymorphic_allocator(const polymorphic_allocator<U>& other) noexcept : m_resource(other.resource())
  {
  }
  T* allocate(size_t n) { return static_cast<T*>(m_resource->allocate(n * sizeof(T), alignof(T))); }
  void deallocate(T* p, size_t n) { m_resource->deallocate(p, n * sizeof(T), alignof(T)); }
  memory_resource* resource() const noexcept { return m_resource; }
  // Containers copied keep the default resource, as the standard's allocator does.
  polymorphic_allocator select_on_container_copy_construction() const { return polymorphic_allocator(); }
  template <class U> bool operator==(const polymorphic_allocator<U>& other) const noexcept
  {
    return m_resource == other.resource() || m_resource->is_equal(*other.resource());
  }

private:
  memory_resource* m_resource;
};

struct pool_options
{
  size_t max_blocks_per_chunk = 0;
  size_t largest_required_pool_block = 0;
};

/// Blocks up to the largest pooled size come from chunks of the upstream resource and go back
/// to a free list of their size class when freed; larger ones go to the upstream at once. All
/// chunks are returned when the pool goes. One thread at a time.
class unsynchronized_pool_resource : public memory_resource
{
public:
  unsynchronized_pool_resource() : unsynchronized_pool_resource(pool_options{}) {}
  explicit unsynchronized_pool_resource(const pool_options& options);
  ~unsynchronized_pool_resource() override;
  unsynchronized_pool_resource(const unsynchronized_pool_resource&) = delete;
  unsynchronized_pool_resource& operator=(const unsynchronized_pool_resource&) = delete;

private:
  void* do_allocate(size_t bytes, size_t alignment) override;
  void do_deallocate(void* p, size_t bytes, size_t alignment) override;

  static constexpr size_t SMALLEST = 16;
  size_t m_largest = 4096;
  size_t m_blocks_per_chunk = 64;
  std::vector<void*> m_free;   // per size class, a list threaded through the free blocks
  std::vector<void*> m_chunks; // every chunk taken from upstream
};

template <class T> using vector = std::vector<T, polymorphic_allocator<T>>;
using string = std::basic_string<char, std::char_traits<char>, polymorphic_allocator<char>>;
template <class K, class V, class H = std::hash<K>, class E = std::equal_to<K>>
using unordered_map = std::unordered_map<K, V, H, E, polymorphic_allocator<std::pair<const K, V>>>;
} // namespace pmr
#endif
