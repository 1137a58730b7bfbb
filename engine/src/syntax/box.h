// `Box<T>`: an owning pointer with value semantics (copying copies the pointee), so that
// recursive syntax nodes stay plain copyable values. Never null once constructed from a value;
// null only after being moved from.
//
// It owns a plain pointer rather than a `std::unique_ptr`, whose layers of helpers would be
// compiled for every boxed node type.
#pragma once

#include <utility>

namespace wexel::syntax {

template <class T>
class Box {
 public:
  Box() : ptr_(new T()) {}
  Box(T value) : ptr_(new T(std::move(value))) {}  // NOLINT: implicit by design
  Box(const Box& other) : ptr_(other.ptr_ ? new T(*other.ptr_) : nullptr) {}
  Box(Box&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  Box& operator=(const Box& other) {
    if (this != &other) {
      T* copy = other.ptr_ ? new T(*other.ptr_) : nullptr;
      delete ptr_;
      ptr_ = copy;
    }
    return *this;
  }
  Box& operator=(Box&& other) noexcept {
    if (this != &other) {
      delete ptr_;
      ptr_ = std::exchange(other.ptr_, nullptr);
    }
    return *this;
  }
  ~Box() { delete ptr_; }

  T& operator*() { return *ptr_; }
  const T& operator*() const { return *ptr_; }
  T* operator->() { return ptr_; }
  const T* operator->() const { return ptr_; }
  T* get() { return ptr_; }
  const T* get() const { return ptr_; }

 private:
  T* ptr_;
};

}  // namespace wexel::syntax
