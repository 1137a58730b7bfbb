// Unused-member pretence for `remote` definitions. The local copy of a remote type is never
// read or built by the code itself, so the compiler would warn that its fields and variants
// are unused; these statements, which never run, mention every field and construct every
// variant. Frames emit them at the start of the generated function in the remote form.
//
// All templates name the local copy (`#ident`) with its own type generics, and use the
// placeholders __v0, __v1, ... for field values.
#pragma once

#include <vector>

#include "internals/ast.h"
#include "syntax/token.h"

namespace wexel::pretend {

namespace ast = internals::ast;

// pretend_fields_used followed by pretend_variants_used.
syntax::TokenStream pretend_used(const ast::Container& cont, bool is_packed);

// A pattern match naming every field: enums (struct, tuple and newtype variants), and structs
// with named or unnamed fields (by raw address when packed, because fields of a packed struct
// may not be borrowed). Nothing for unit structs.
//
// Tuple fields are matched too: the compiler counts a field as read when a pattern binds it,
// and without the pattern it warns that the local copy's unnamed fields are never read.
syntax::TokenStream pretend_fields_used(const ast::Container& cont, bool is_packed);
syntax::TokenStream pretend_fields_used_struct(const ast::Container& cont,
                                               const std::vector<ast::Field>& fields);
syntax::TokenStream pretend_fields_used_struct_packed(const ast::Container& cont,
                                                      const std::vector<ast::Field>& fields);
syntax::TokenStream pretend_fields_used_tuple_struct(const ast::Container& cont,
                                                     const std::vector<ast::Field>& fields);
syntax::TokenStream pretend_fields_used_tuple_struct_packed(const ast::Container& cont,
                                                            const std::vector<ast::Field>& fields);
syntax::TokenStream pretend_fields_used_enum(const ast::Container& cont,
                                             const std::vector<ast::Variant>& variants);

// One statement per variant of an enum that constructs it in a branch that never runs;
// nothing for a struct.
syntax::TokenStream pretend_variants_used(const ast::Container& cont);

}  // namespace wexel::pretend
