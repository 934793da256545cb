#pragma once
// A callable kept inside the object: like std::function, but a lambda whose captures fit in
// CAPACITY bytes (every callback the game hands its tweens, sequences and routines) is stored
// without a heap allocation, so that starting a tween in play allocates nothing. A larger one
// still works and is kept on the heap.
//
// Copying copies the callable; a moved-from function is empty.

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

template <class Signature, size_t CAPACITY = 64> class InlineFunction;

template <class R, class... Args, size_t CAPACITY> class InlineFunction<R(Args...), CAPACITY>
{
public:
  InlineFunction() = default;
  InlineFunction(std::nullptr_t) {}

  template <class F, class D = std::decay_t<F>,
            class = std::enable_if_t<!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, Args...>>>
  InlineFunction(F&& f)
  {
    if constexpr (std::is_same_v<D, std::function<R(Args...)>> || std::is_pointer_v<D>) {
      if (!f) {
        return; // an empty std::function or a null pointer stays empty
      }
    }
    if constexpr (FitsInline<D>()) {
      new (m_storage) D(std::forward<F>(f));
      m_ops = &InlineOps<D>;
    } else {
      *reinterpret_cast<D**>(m_storage) = new D(std::forward<F>(f));
      m_ops = &HeapOps<D>;
    }
  }

  InlineFunction(const InlineFunction& other)
  {
    if (other.m_ops != nullptr) {
      other.m_ops->copy(m_storage, other.m_storage);
      m_ops = other.m_ops;
    }
  }

  InlineFunction(InlineFunction&& other) noexcept
  {
    if (other.m_ops != nullptr) {
      other.m_ops->move(m_storage, other.m_storage);
      m_ops = other.m_ops;
      other.m_ops = nullptr; // the move left nothing there to destroy
    }
  }

  InlineFunction& operator=(const InlineFunction& other)
  {
    if (this != &other) {
      InlineFunction copy(other);
      *this = std::move(copy);
    }
    return *this;
  }

  InlineFunction& operator=(InlineFunction&& other) noexcept
  {
    if (this != &other) {
      Reset();
      if (other.m_ops != nullptr) {
        other.m_ops->move(m_storage, other.m_storage);
        m_ops = other.m_ops;
        other.m_ops = nullptr;
      }
    }
    return *this;
  }

  InlineFunction& operator=(std::nullptr_t)
  {
    Reset();
    return *this;
  }

  ~InlineFunction() { Reset(); }

  explicit operator bool() const { return m_ops != nullptr; }

  /// Calls the callable; calling an empty function throws std::bad_function_call.
  R operator()(Args... args) const
  {
    if (m_ops == nullptr) {
      throw std::bad_function_call();
    }
    return m_ops->call(const_cast<unsigned char*>(m_storage), std::forward<Args>(args)...);
  }

private:
  struct Ops
  {
    R (*call)(void* storage, Args&&... args);
    void (*copy)(void* to, const void* from);
    void (*move)(void* to, void* from); // leaves `from` destroyed
    void (*destroy)(void* storage);
  };

  template <class D> static constexpr bool FitsInline()
  {
    return sizeof(D) <= CAPACITY && alignof(D) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<D>;
  }

  template <class D>
  static constexpr Ops InlineOps = {
      [](void* s, Args&&... args) -> R { return std::invoke(*static_cast<D*>(s), std::forward<Args>(args)...); },
      [](void* to, const void* from) { new (to) D(*static_cast<const D*>(from)); },
      [](void* to, void* from) {
        new (to) D(std::move(*static_cast<D*>(from)));
        static_cast<D*>(from)->~D();
      },
      [](void* s) { static_cast<D*>(s)->~D(); },
  };

  template <class D>
  static constexpr Ops HeapOps = {
      [](void* s, Args&&... args) -> R { return std::invoke(**static_cast<D**>(s), std::forward<Args>(args)...); },
      [](void* to, const void* from) { *static_cast<D**>(to) = new D(**static_cast<D* const*>(from)); },
      [](void* to, void* from) { *static_cast<D**>(to) = *static_cast<D**>(from); },
      [](void* s) { delete *static_cast<D**>(s); },
  };

  void Reset()
  {
    if (m_ops != nullptr) {
      m_ops->destroy(m_storage);
      m_ops = nullptr;
    }
  }

  alignas(std::max_align_t) unsigned char m_storage[CAPACITY];
  const Ops* m_ops = nullptr;
};
