// Error values of the syntax layer: one or more messages, each covering a token range from a
// first to a last span. Rendered as `compile_error!` invocations whose leading tokens carry the
// first span and whose argument group carries the last span, so the compiler underlines the
// whole range.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "option.h"
#include "syntax/token.h"

namespace wexel::syntax {

struct ErrorMessage {
  Span first;
  Span last;
  std::string message;
};

class Error {
 public:
  Error() = default;
  Error(Span span, std::string message) { messages_.push_back({span, span, std::move(message)}); }
  Error(Span first, Span last, std::string message) {
    messages_.push_back({first, last, std::move(message)});
  }
  // Spanned from the first to the last token of `tokens` (call site when empty).
  static Error new_spanned(const TokenStream& tokens, std::string message) {
    return Error(first_span(tokens), last_span(tokens), std::move(message));
  }

  void combine(Error other) {
    for (auto& m : other.messages_) messages_.push_back(std::move(m));
  }
  const std::vector<ErrorMessage>& messages() const { return messages_; }
  // The first message's text (the usual single-message case).
  const std::string& message() const { return messages_.front().message; }

  // `compile_error! { "message" }` per message, in order (see error.cpp for why unqualified).
  TokenStream to_compile_error() const;

 private:
  std::vector<ErrorMessage> messages_;
};

// A value or an error. `ok()` tells which; `value()`/`error()` must match it. Two options
// rather than a variant: each file that returns or passes on a result compiles the result's
// moves and destruction, and a variant's take longer to compile. Making a result from a value
// is inline (the parser's common path); making one from an error, moving, copying and
// dropping one are never inlined: the parser makes and drops a result at every step, and
// inlined each would expand to the value's and the error's own moves and destruction there.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T&& value) : value_(std::move(value)) {}  // NOLINT: implicit by design
  Result(const T& value) : value_(value) {}        // NOLINT
  [[gnu::noinline]] Result(Error&& error);         // NOLINT
  [[gnu::noinline]] Result(const Error& error);    // NOLINT
  [[gnu::noinline]] Result(Result&& other) noexcept;
  [[gnu::noinline]] Result(const Result& other);
  [[gnu::noinline]] ~Result();
  [[gnu::noinline]] Result& operator=(Result&& other) noexcept;
  [[gnu::noinline]] Result& operator=(const Result& other);

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  T& value() { return value_.value(); }
  const T& value() const { return value_.value(); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  Error& error() { return error_.value(); }
  const Error& error() const { return error_.value(); }

 private:
  Option<T> value_;
  Option<Error> error_;
};

template <class T>
Result<T>::Result(Error&& error) : error_(std::move(error)) {}
template <class T>
Result<T>::Result(const Error& error) : error_(error) {}
template <class T>
Result<T>::Result(Result&& other) noexcept
    : value_(std::move(other.value_)), error_(std::move(other.error_)) {}
template <class T>
Result<T>::Result(const Result& other) = default;
template <class T>
Result<T>& Result<T>::operator=(Result&& other) noexcept {
  value_ = std::move(other.value_);
  error_ = std::move(other.error_);
  return *this;
}
template <class T>
Result<T>& Result<T>::operator=(const Result& other) = default;
template <class T>
Result<T>::~Result() = default;

}  // namespace wexel::syntax
