#pragma once
// A growable array whose elements never move: storage comes in fixed pages, so a reference to
// an element stays valid while callbacks add elements (a completion that starts a new tween).
// Only Reserve and Add allocate, and Add only when it needs a page beyond those reserved.

#include <cstddef>
#include <memory>
#include <vector>

template <class T, size_t SLOTS_PER_PAGE = 64> class SlotPages
{
public:
  size_t Size() const { return m_size; }
  size_t Capacity() const { return m_pages.size() * SLOTS_PER_PAGE; }

  T& operator[](size_t index) { return m_pages[index / SLOTS_PER_PAGE][index % SLOTS_PER_PAGE]; }
  const T& operator[](size_t index) const { return m_pages[index / SLOTS_PER_PAGE][index % SLOTS_PER_PAGE]; }

  /// Allocates pages until `count` elements fit. Elements are default-constructed.
  void Reserve(size_t count)
  {
    const size_t pages = (count + SLOTS_PER_PAGE - 1) / SLOTS_PER_PAGE;
    m_pages.reserve(pages);
    while (m_pages.size() < pages) {
      m_pages.push_back(std::make_unique<T[]>(SLOTS_PER_PAGE));
    }
  }

  /// Appends an element and returns its index.
  size_t Add()
  {
    if (m_size == Capacity()) {
      m_pages.push_back(std::make_unique<T[]>(SLOTS_PER_PAGE));
    }
    return m_size++;
  }

private:
  std::vector<std::unique_ptr<T[]>> m_pages;
  size_t m_size = 0;
};
