// The quoted debug form of a text, as Rust prints a string with `{:?}`: enclosed in double
// quotes, with quotes, backslashes and control characters escaped.
#pragma once

#include <string>
#include <string_view>

namespace wexel::internals {

std::string quoted(std::string_view text);

}  // namespace wexel::internals
