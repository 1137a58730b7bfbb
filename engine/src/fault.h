// Internal faults: violations of the engine's own invariants. They unwind to the C interface
// (bridge.cpp), which reports them to the bridge as a fault message; the bridge panics with
// it. User errors are never faults: they go to `Ctxt` as values.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace wexel {

// Holds its message itself rather than deriving from the standard library's error classes,
// whose header every source would otherwise parse.
class InternalError : public std::exception {
 public:
  explicit InternalError(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

[[noreturn]] inline void fault(const std::string& message) { throw InternalError(message); }

}  // namespace wexel

#define WEXEL_CHECK(cond, message)                  \
  do {                                              \
    if (!(cond)) ::wexel::fault(message);           \
  } while (0)
