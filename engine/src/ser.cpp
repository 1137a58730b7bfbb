#include "ser.h"

#include "dummy.h"
#include "internals/ast.h"

namespace wexel::ser {

using internals::Ctxt;
using internals::Derive;
namespace ast = internals::ast;

std::variant<syntax::TokenStream, std::vector<syntax::Error>> expand_derive_serialize(
    syntax::DeriveInput& input) {
  Ctxt cx;
  std::optional<ast::Container> cont = ast::Container::from_ast(cx, input, Derive::Serialize);
  if (!cont) return cx.check();
  std::vector<syntax::Error> errors = cx.check();
  if (!errors.empty()) return errors;

  syntax::TokenStream impl_block;
  return dummy::wrap_in_const(cont->attrs.custom_wexel_path(), "SERIALIZE", cont->ident,
                              std::move(impl_block));
}

}  // namespace wexel::ser
