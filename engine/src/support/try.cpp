/*
 * Quotes a `macro_rules!` definition whose error arm returns the error unchanged, without the
 * `From` conversion that `?` would apply.
 */
#include "support/try.h"

#include "syntax/quote.h"

namespace wexel::try_ {

syntax::TokenStream replacement() {
  return syntax::quote(R"(
    #[allow(unused_macros)]
    macro_rules! try {
      ($__expr:expr) => {
        match $__expr {
          _wexel::__private::Ok(__val) => __val,
          _wexel::__private::Err(__err) => { return _wexel::__private::Err(__err); }
        }
      }
    }
  )");
}

}  // namespace wexel::try_
