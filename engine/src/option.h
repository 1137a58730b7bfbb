// `Option<T>`: a `T` or nothing, for the optional parts of syntax nodes, results and the
// derive model.
//
// The operations of `std::optional` the engine uses, with the same names (`has_value`, `*`,
// `->`, `value`, `value_or`, `emplace`, `reset`, `std::nullopt` for "nothing"), written as one
// flat class: each node type that is optional somewhere then costs one small class to compile
// instead of the standard one's layers of bases and helpers.
#pragma once

#include <new>
#include <optional>
#include <type_traits>
#include <utility>

#include "fault.h"

namespace wexel {

template <class T>
class Option {
  // Conversions from `U` other than from an option or from `std::nullopt`.
  template <class U>
  static constexpr bool converts_ = std::is_convertible_v<U&&, T> &&
                                    !std::is_same_v<std::remove_cvref_t<U>, Option> &&
                                    !std::is_same_v<std::remove_cvref_t<U>, std::nullopt_t>;

 public:
  Option() noexcept {}
  Option(std::nullopt_t) noexcept {}  // NOLINT: implicit by design
  template <class U = T, class = std::enable_if_t<converts_<U>>>
  Option(U&& value) : has_(true) {  // NOLINT: implicit by design
    ::new (static_cast<void*>(&value_)) T(std::forward<U>(value));
  }
  Option(const Option& other) : has_(other.has_) {
    if (has_) ::new (static_cast<void*>(&value_)) T(other.value_);
  }
  Option(Option&& other) noexcept(std::is_nothrow_move_constructible_v<T>) : has_(other.has_) {
    if (has_) ::new (static_cast<void*>(&value_)) T(std::move(other.value_));
  }
  ~Option() { reset(); }

  Option& operator=(std::nullopt_t) noexcept {
    reset();
    return *this;
  }
  Option& operator=(const Option& other) {
    if (other.has_) {
      *this = other.value_;
    } else {
      reset();
    }
    return *this;
  }
  Option& operator=(Option&& other) noexcept(std::is_nothrow_move_constructible_v<T>) {
    if (other.has_) {
      *this = std::move(other.value_);
    } else {
      reset();
    }
    return *this;
  }
  template <class U = T, class = std::enable_if_t<converts_<U>>>
  Option& operator=(U&& value) {
    if (has_) {
      value_ = std::forward<U>(value);
    } else {
      ::new (static_cast<void*>(&value_)) T(std::forward<U>(value));
      has_ = true;
    }
    return *this;
  }

  template <class... A>
  T& emplace(A&&... args) {
    reset();
    ::new (static_cast<void*>(&value_)) T(std::forward<A>(args)...);
    has_ = true;
    return value_;
  }
  void reset() noexcept {
    if (has_) {
      value_.~T();
      has_ = false;
    }
  }

  bool has_value() const { return has_; }
  explicit operator bool() const { return has_; }

  // The value, which must be there (else an internal fault).
  T& value() & {
    check_();
    return value_;
  }
  const T& value() const& {
    check_();
    return value_;
  }
  T&& value() && {
    check_();
    return std::move(value_);
  }
  template <class U>
  T value_or(U&& fallback) const& {
    return has_ ? value_ : static_cast<T>(std::forward<U>(fallback));
  }

  // Unchecked access; precondition: `has_value()`.
  T& operator*() & { return value_; }
  const T& operator*() const& { return value_; }
  T&& operator*() && { return std::move(value_); }
  T* operator->() { return &value_; }
  const T* operator->() const { return &value_; }

  friend bool operator==(const Option& a, std::nullopt_t) { return !a.has_; }
  friend bool operator==(const Option& a, const Option& b)
    requires requires(const T& x) { x == x; }
  {
    return a.has_ == b.has_ && (!a.has_ || a.value_ == b.value_);
  }

 private:
  void check_() const { WEXEL_CHECK(has_, "read of an absent optional value"); }

  union {
    T value_;
  };
  bool has_ = false;
};

}  // namespace wexel
