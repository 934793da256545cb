#pragma once
// A list of components on pooled objects, held by handle: each entry remembers the life of its
// object (PoolHandle), so an entry whose object has gone back to the pool and out again, or was
// destroyed, reads as null instead of reaching a stranger or freed memory. It reads like a vector
// of T* (index, iterate, find, erase) and never allocates while it stays within what was
// reserved. An entry whose object is still in its life reads as the component it was given.

#include "platform/pool/ObjectPool.h"

#include <cstddef>
#include <iterator>
#include <vector>

template <class T> class PoolList
{
  struct Entry
  {
    PoolHandle handle;
    T* component = nullptr;
  };

public:
  class const_iterator
  {
  public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T*;
    using difference_type = std::ptrdiff_t;
    using pointer = T* const*;
    using reference = T*;

    const_iterator() = default;
    T* operator*() const { return Read(*m_at); }
    const_iterator& operator++()
    {
      ++m_at;
      return *this;
    }
    const_iterator operator++(int)
    {
      const_iterator before = *this;
      ++m_at;
      return before;
    }
    const_iterator& operator+=(difference_type n)
    {
      m_at += n;
      return *this;
    }
    const_iterator operator+(difference_type n) const { return const_iterator(m_at + n); }
    difference_type operator-(const const_iterator& other) const { return m_at - other.m_at; }
    T* operator[](difference_type n) const { return Read(m_at[n]); }
    bool operator==(const const_iterator&) const = default;
    auto operator<=>(const const_iterator&) const = default;

  private:
    friend class PoolList;
    explicit const_iterator(const Entry* at) : m_at(at) {}
    const Entry* m_at = nullptr;
  };
  using iterator = const_iterator;

  void reserve(size_t n) { m_entries.reserve(n); }
  size_t size() const { return m_entries.size(); }
  bool empty() const { return m_entries.empty(); }
  void clear() { m_entries.clear(); }

  /// Entry `i` (below size()), or null when its object left the life it was added in.
  T* operator[](size_t i) const { return Read(m_entries[i]); }
  T* front() const { return Read(m_entries.front()); }
  T* back() const { return Read(m_entries.back()); }

  /// Adds `component` (on an object in the life it should be kept for: taken from the pool).
  void push_back(T* component) { m_entries.push_back({ObjectPool::GetHandle(component->GetObject()), component}); }
  /// Takes out the entry at `at`, keeping the order of the others.
  void erase(const_iterator at) { m_entries.erase(m_entries.begin() + (at.m_at - m_entries.data())); }

  const_iterator begin() const { return const_iterator(m_entries.data()); }
  const_iterator end() const { return const_iterator(m_entries.data() + m_entries.size()); }

private:
  static T* Read(const Entry& e)
  {
    const DisplayObject* object = DisplayObject::Resolve(e.handle.id);
    return object != nullptr && object->GetLife() == e.handle.life ? e.component : nullptr;
  }

  std::vector<Entry> m_entries;
};
