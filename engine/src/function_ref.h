// A callable borrowed for the length of a call: what the engine's callbacks take instead of
// an owning function wrapper. It holds the callable's address (or the function's) and one
// function that calls it, so it allocates nothing and copies as two pointers; the callable must
// outlive every call, which holds for a lambda written in the argument list (it lives to the end of
// the caller's full expression). Empty when default-constructed.
#pragma once

#include <type_traits>
#include <utility>

namespace wexel {

template <class Signature>
class FunctionRef;

template <class R, class... Args>
class FunctionRef<R(Args...)> {
 public:
  FunctionRef() noexcept = default;

  template <class F,
            class = std::enable_if_t<!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> &&
                                     std::is_invocable_r_v<R, F&, Args...>>>
  FunctionRef(F&& f) noexcept {  // NOLINT: implicit, like the wrapper it replaces
    using Callable = std::remove_reference_t<F>;
    if constexpr (std::is_function_v<Callable> || std::is_pointer_v<Callable>) {
      // A function, named or by pointer: its address is kept, not the argument's.
      using Pointer = std::decay_t<Callable>;
      target_.function = reinterpret_cast<void (*)()>(static_cast<Pointer>(f));
      call_ = &call_function<Pointer>;
    } else {
      target_.object = const_cast<void*>(static_cast<const void*>(&f));
      call_ = &call_object<Callable>;
    }
  }

  R operator()(Args... args) const { return call_(target_, std::forward<Args>(args)...); }

  explicit operator bool() const noexcept { return call_ != nullptr; }

 private:
  union Target {
    void* object;
    void (*function)();
  };

  template <class F>
  static R call_object(Target target, Args... args) {
    return (*static_cast<F*>(target.object))(std::forward<Args>(args)...);
  }
  template <class Pointer>
  static R call_function(Target target, Args... args) {
    return reinterpret_cast<Pointer>(target.function)(std::forward<Args>(args)...);
  }

  Target target_{nullptr};
  R (*call_)(Target, Args...) = nullptr;
};

}  // namespace wexel
