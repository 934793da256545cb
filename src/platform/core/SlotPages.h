#pragma once
// A growable array whose elements never move: storage comes in fixed pages, so a reference to
// an element stays valid while callbacks add elements (a completion that starts a new tween).
// Only Reserve and Add allocate, and Add only when it needs a page beyond those reserved.

#include <cstddef>
#include <memory>
#include <vector>

template <class T, size_t PAGE_SIZE = 64> class SlotPages
{
public:
  size_t Size() const { return m_size; }
  size_t Capacity() const { return m_pages.size() * PAGE_SIZE; }

  T& operator[](size_t index) { return m_pages[index / PAGE_SIZE][index % PAGE_SIZE]; }
  const T& operator[](size_t index) const { return m_pages[index / PAGE_SIZE][index % PAGE_SIZE]; }

  /// Allocates pages until `count` elements fit. Elements are default-constructed.
  void Reserve(size_t count)
  {
    const size_t pages = (count + PAGE_SIZE - 1) / PAGE_SIZE;
    m_pages.reserve(pages);
    while (m_pages.size() < pages) {
      m_pages.push_back(std::make_unique<T[]>(PAGE_SIZE));
    }
  }

  /// Appends an element and returns its index.
  size_t Add()
  {
    if (m_size == Capacity()) {
      m_pages.push_back(std::make_unique<T[]>(PAGE_SIZE));
    }
    return m_size++;
  }

private:
  std::vector<std::unique_ptr<T[]>> m_pages;
  size_t m_size = 0;
};
