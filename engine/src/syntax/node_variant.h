// `NodeVariant<T...>`: the alternatives of a syntax node, one of `T...` at a time, and the
// free functions that read it (`visit`, `get`, `get_if`, `holds_alternative`).
//
// A tagged union written for the syntax tree: storage for the largest alternative and the
// index of the one it holds. Copy, move and destruction dispatch on the index with one test per
// alternative; they are declared here and compiled once, in ast.cpp, for every node variant of
// the tree. They are never inlined, not even after ast.cpp in a larger unit, which would
// otherwise compile them again at every use there (the attribute counts only where it is
// declared before the first use). Everything else is small enough to inline where it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "fault.h"

namespace wexel::syntax {

// An alternative that holds nothing (`PathArguments` without arguments).
struct Empty {};

namespace node_variant_detail {

// The `I`-th type of `T...`.
template <size_t I, class T0, class... T>
struct At {
  using type = typename At<I - 1, T...>::type;
};
template <class T0, class... T>
struct At<0, T0, T...> {
  using type = T0;
};

// The position of the first `true` in `flags`, or `sizeof...(flags)`.
template <size_t N>
constexpr size_t first_of(const bool (&flags)[N]) {
  for (size_t i = 0; i < N; ++i) {
    if (flags[i]) return i;
  }
  return N;
}

// The alternative a value of type `U` initialises: the one of the same type, else the first
// one `U` converts to implicitly (`Type` to `Box<Type>`); `sizeof...(T)` when there is none.
template <class U, class... T>
constexpr size_t alternative_for() {
  using D = std::remove_cvref_t<U>;
  constexpr bool same[] = {std::is_same_v<D, T>...};
  constexpr size_t exact = first_of(same);
  if constexpr (exact < sizeof...(T)) {
    return exact;
  } else {
    constexpr bool convertible[] = {std::is_convertible_v<U&&, T>...};
    return first_of(convertible);
  }
}

template <size_t... N>
constexpr size_t max_of() {
  size_t m = 1;
  ((m = N > m ? N : m), ...);
  return m;
}

}  // namespace node_variant_detail

template <class... T>
class NodeVariant {
  static_assert(sizeof...(T) > 0 && sizeof...(T) < 256);

 public:
  static constexpr size_t size = sizeof...(T);
  template <size_t I>
  using Alt = typename node_variant_detail::At<I, T...>::type;
  // The index of alternative `U` (exact type), or `size` when `U` is none of them.
  template <class U>
  static constexpr size_t index_of = node_variant_detail::first_of({std::is_same_v<U, T>...});

  // Holds a value-initialised first alternative.
  [[gnu::noinline]] NodeVariant();
  [[gnu::noinline]] NodeVariant(const NodeVariant&);
  [[gnu::noinline]] NodeVariant(NodeVariant&&) noexcept;
  [[gnu::noinline]] NodeVariant& operator=(const NodeVariant&);
  [[gnu::noinline]] NodeVariant& operator=(NodeVariant&&) noexcept;
  [[gnu::noinline]] ~NodeVariant();

  template <class U, size_t I = node_variant_detail::alternative_for<U, T...>(),
            class = std::enable_if_t<!std::is_same_v<std::remove_cvref_t<U>, NodeVariant> &&
                                     (I < sizeof...(T))>>
  NodeVariant(U&& value) : index_(static_cast<uint8_t>(I)) {  // NOLINT: implicit by design
    ::new (static_cast<void*>(storage_)) Alt<I>(std::forward<U>(value));
  }

  // Assigns to the held alternative when it is `U`'s, else replaces it. The new value is made
  // before the old one goes, so a throwing conversion leaves the variant as it was.
  template <class U, size_t I = node_variant_detail::alternative_for<U, T...>(),
            class = std::enable_if_t<!std::is_same_v<std::remove_cvref_t<U>, NodeVariant> &&
                                     (I < sizeof...(T))>>
  NodeVariant& operator=(U&& value) {
    if (index_ == I) {
      unchecked<I>() = std::forward<U>(value);
    } else {
      Alt<I> made(std::forward<U>(value));
      destroy_();
      ::new (static_cast<void*>(storage_)) Alt<I>(std::move(made));
      index_ = static_cast<uint8_t>(I);
    }
    return *this;
  }

  size_t index() const { return index_; }

  // The held value as alternative `I`; precondition: `index() == I`.
  template <size_t I>
  Alt<I>& unchecked() {
    return *std::launder(reinterpret_cast<Alt<I>*>(storage_));
  }
  template <size_t I>
  const Alt<I>& unchecked() const {
    return *std::launder(reinterpret_cast<const Alt<I>*>(storage_));
  }

 private:
  template <size_t... I>
  void copy_from_(const NodeVariant& other, std::index_sequence<I...>);
  template <size_t... I>
  void move_from_(NodeVariant& other, std::index_sequence<I...>) noexcept;
  template <size_t... I>
  void destroy_(std::index_sequence<I...>) noexcept;
  [[gnu::noinline]] void destroy_() noexcept;

  alignas(T...) unsigned char storage_[node_variant_detail::max_of<sizeof(T)...>()];
  uint8_t index_;
};

template <class U, class... T>
bool holds_alternative(const NodeVariant<T...>& v) {
  constexpr size_t i = NodeVariant<T...>::template index_of<U>;
  static_assert(i < sizeof...(T), "not an alternative of this variant");
  return v.index() == i;
}

// The held value if it is a `U`, else null (also for a null `v`).
template <class U, class... T>
U* get_if(NodeVariant<T...>* v) {
  constexpr size_t i = NodeVariant<T...>::template index_of<U>;
  static_assert(i < sizeof...(T), "not an alternative of this variant");
  return v != nullptr && v->index() == i ? &v->template unchecked<i>() : nullptr;
}
template <class U, class... T>
const U* get_if(const NodeVariant<T...>* v) {
  constexpr size_t i = NodeVariant<T...>::template index_of<U>;
  static_assert(i < sizeof...(T), "not an alternative of this variant");
  return v != nullptr && v->index() == i ? &v->template unchecked<i>() : nullptr;
}

// The held value, which must be a `U` (else an internal fault).
template <class U, class... T>
U& get(NodeVariant<T...>& v) {
  U* value = get_if<U>(&v);
  WEXEL_CHECK(value != nullptr, "syntax node read as an alternative it does not hold");
  return *value;
}
template <class U, class... T>
const U& get(const NodeVariant<T...>& v) {
  const U* value = get_if<U>(&v);
  WEXEL_CHECK(value != nullptr, "syntax node read as an alternative it does not hold");
  return *value;
}

namespace node_variant_detail {

// `f` applied to the held alternative, trying the alternatives from `I` on.
template <size_t I, class F, class V>
decltype(auto) visit_from(F& f, V& v) {
  if constexpr (I + 1 == std::remove_cv_t<V>::size) {
    return f(v.template unchecked<I>());
  } else {
    if (v.index() == I) return f(v.template unchecked<I>());
    return visit_from<I + 1>(f, v);
  }
}

// The same when `f` returns nothing: one test per alternative in one function.
template <class F, class V, size_t... I>
void visit_void(F& f, V& v, std::index_sequence<I...>) {
  (void)((v.index() == I && (f(v.template unchecked<I>()), true)) || ...);
}

}  // namespace node_variant_detail

// `f(alternative)` for the alternative `v` holds; every call of `f` must return the same type.
template <class F, class... T>
decltype(auto) visit(F&& f, NodeVariant<T...>& v) {
  if constexpr (std::is_void_v<decltype(f(v.template unchecked<0>()))>) {
    node_variant_detail::visit_void(f, v, std::index_sequence_for<T...>{});
  } else {
    return node_variant_detail::visit_from<0>(f, v);
  }
}
template <class F, class... T>
decltype(auto) visit(F&& f, const NodeVariant<T...>& v) {
  if constexpr (std::is_void_v<decltype(f(v.template unchecked<0>()))>) {
    node_variant_detail::visit_void(f, v, std::index_sequence_for<T...>{});
  } else {
    return node_variant_detail::visit_from<0>(f, v);
  }
}

}  // namespace wexel::syntax
