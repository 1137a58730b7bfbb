/*
 * Puts generated code into an unnamed constant, with the framework import and the `try!`
 * definition placed ahead of it in the same block.
 */
#include "support/dummy.h"

#include "support/try.h"
#include "syntax/quote.h"

namespace wexel::dummy {

using syntax::quote;

syntax::TokenStream wrap_in_const(const Option<syntax::Path>& custom_wexel_path,
                                  syntax::TokenStream code) {
  syntax::TokenStream use_wexel =
      custom_wexel_path
          ? quote("use #path as _wexel;", {{"path", *custom_wexel_path}})
          : quote(
                "#[allow(unused_extern_crates, clippy::useless_attribute)] extern crate wexel as "
                "_wexel;");
  // Rust lets `const _` occur many times in one module, so several derives side by side do not
  // clash, and `_wexel` stays local to each block.
  return quote(R"(
    #[doc(hidden)]
    #[allow(non_upper_case_globals, unused_attributes, unused_qualifications)]
    const _: () = {
      #use_wexel
      #try_replacement
      #code
    };
  )",
               {{"use_wexel", std::move(use_wexel)},
                {"try_replacement", try_::replacement()},
                {"code", std::move(code)}});
}

}  // namespace wexel::dummy
