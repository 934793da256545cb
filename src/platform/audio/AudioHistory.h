#pragma once
// The last sounds an audio device started, oldest first, in a ring of fixed size: recording a
// play reuses the slot of the oldest one (its name's memory included), so playing sounds in
// play allocates nothing.

#include <cstddef>
#include <iterator>
#include <vector>

template <class Record> class AudioHistory
{
public:
  explicit AudioHistory(size_t capacity) : m_records(capacity) {}

  /// The slot for a new record, overwriting the oldest when full; fill it in place.
  Record& Push()
  {
    Record& slot = m_records[(m_first + m_size) % m_records.size()];
    if (m_size < m_records.size()) {
      ++m_size;
    } else {
      m_first = (m_first + 1) % m_records.size();
    }
    return slot;
  }

  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  void clear()
  {
    m_first = 0;
    m_size = 0;
  }
  const Record& operator[](size_t i) const { return m_records[(m_first + i) % m_records.size()]; }
  const Record& front() const { return (*this)[0]; }
  const Record& back() const { return (*this)[m_size - 1]; }

  class const_iterator
  {
  public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = Record;
    using difference_type = std::ptrdiff_t;
    using pointer = const Record*;
    using reference = const Record&;

    const_iterator() = default;
    const_iterator(const AudioHistory* history, size_t i) : m_history(history), m_i(i) {}
    reference operator*() const { return (*m_history)[m_i]; }
    pointer operator->() const { return &(*m_history)[m_i]; }
    const_iterator& operator++()
    {
      ++m_i;
      return *this;
    }
    const_iterator operator++(int)
    {
      const_iterator before = *this;
      ++m_i;
      return before;
    }
    const_iterator& operator--()
    {
      --m_i;
      return *this;
    }
    const_iterator operator--(int)
    {
      const_iterator before = *this;
      --m_i;
      return before;
    }
    bool operator==(const const_iterator& o) const { return m_i == o.m_i; }

  private:
    const AudioHistory* m_history = nullptr;
    size_t m_i = 0;
  };

  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, m_size}; }

private:
  std::vector<Record> m_records;
  size_t m_first = 0; // the oldest
  size_t m_size = 0;
};
