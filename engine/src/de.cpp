#include "de.h"

#include "dummy.h"
#include "internals/ast.h"

namespace wexel::de {

using internals::Ctxt;
using internals::Derive;
namespace ast = internals::ast;

std::variant<syntax::TokenStream, std::vector<syntax::Error>> expand_derive_deserialize(
    syntax::DeriveInput& input) {
  Ctxt cx;
  std::optional<ast::Container> cont = ast::Container::from_ast(cx, input, Derive::Deserialize);
  if (!cont) return cx.check();
  std::vector<syntax::Error> errors = cx.check();
  if (!errors.empty()) return errors;

  syntax::TokenStream impl_block;
  return dummy::wrap_in_const(cont->attrs.custom_wexel_path(), "DESERIALIZE", cont->ident,
                              std::move(impl_block));
}

}  // namespace wexel::de
