// The `Serialize` derive's own steps in the shared derive frame (lib.cpp): its precondition,
// and the impl from a checked model: parameters with the impl's generics, the body, the impl
// (a trait impl, or for a `remote` definition an inherent `serialize` function on the local
// copy).
//
// Bodies always reach the framework through `_wexel`, which the constant block binds; only
// the impl header and the function signature use the `crate = "..."` path.
#pragma once

#include <string>
#include <vector>

#include "internals/ast.h"
#include "support/fragment.h"
#include "syntax/ast.h"
#include "syntax/error.h"

namespace wexel::ser {

namespace ast = internals::ast;
namespace attr = internals::attr;

// The impl for a model without errors, not yet in its constant block (the frame adds that).
syntax::TokenStream expand_impl(const ast::Container& cont);

// Identifier enums only deserialize; asking to serialize one is an error on the whole item.
void precondition(const internals::Ctxt& cx, const ast::Container& cont);

// What every body generator needs to know besides the model; built once per derive call.
struct Parameters {
  // `__self` for a remote definition (the value is a parameter of an inherent function),
  // else `self`.
  syntax::Ident self_var;
  // The type whose fields are read, in type and in expression position.
  syntax::Path this_type;
  syntax::Path this_value;
  // The impl's generics with the inferred bounds.
  syntax::Generics generics;
  bool is_remote = false;
  bool is_packed = false;

  explicit Parameters(const ast::Container& cont);

  // The last segment of `this_type`: the remote type's name or the container's.
  std::string type_name() const;
};

syntax::Generics build_generics(const ast::Container& cont);

// The field filter for inferred `Serialize` bounds: the field (and its variant) is serialized
// by its own `Serialize` impl, without a custom function or a bound of its own.
bool needs_serialize_bound(const attr::Field& field, const attr::Variant* variant);

fragment::Fragment serialize_body(const ast::Container& cont, const Parameters& params);
fragment::Fragment serialize_transparent(const ast::Container& cont, const Parameters& params);
fragment::Fragment serialize_into(const Parameters& params, const syntax::Type& type_into);
fragment::Fragment serialize_unit_struct(const attr::Container& cattrs);

// The span generated calls that concern one field carry, so that the compiler reports a
// missing implementation at that field: the first token of its type.
syntax::Span field_span(const ast::Field& field);

}  // namespace wexel::ser
