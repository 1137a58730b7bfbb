// Internal faults: violations of the engine's own invariants. They unwind to the C interface
// (bridge.cpp), which reports them to the bridge as a fault message; the bridge panics with
// it. User errors are never faults: they go to `Ctxt` as values.
#pragma once

#include <stdexcept>
#include <string>

namespace wexel {

struct InternalError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] inline void fault(const std::string& message) { throw InternalError(message); }

}  // namespace wexel

#define WEXEL_CHECK(cond, message)                  \
  do {                                              \
    if (!(cond)) ::wexel::fault(message);           \
  } while (0)
