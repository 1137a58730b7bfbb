// The container model: the derived item paired with its attribute records. Every generator
// reads the item through this model.
//
// The model borrows from the parsed item: identifiers are copied, but types, generics and the
// syntax nodes are referenced, so the `DeriveInput` must outlive the `Container` (both live
// for one derive call, owned by the frame). The model is complete when `from_ast` returns:
// `mark_has_flatten` and `mark_transparent` are part of building it, and the semantic checks
// only read it.
#pragma once

#include <utility>
#include <vector>

#include "option.h"
#include "internals/attr.h"
#include "internals/ctxt.h"
#include "syntax/ast.h"

namespace wexel::internals {

enum class Derive { Serialize, Deserialize };

namespace ast {

// Shape of a struct or of one variant, decided from the field list alone.
enum class Style {
  Struct,   // named fields, any number (`struct S {}` too)
  Tuple,    // parentheses with zero or two or more fields
  Newtype,  // parentheses with exactly one field
  Unit,     // no field list
};

// How generated code names a field: `self.x` or `self.0`.
class Member {
 public:
  Member(syntax::Ident ident) : ident_(std::move(ident)), named_(true) {}  // NOLINT: implicit
  Member(size_t index) : index_(index) {}                                  // NOLINT: implicit
  bool is_named() const { return named_; }
  const syntax::Ident& ident() const { return ident_; }  // when named
  size_t index() const { return index_; }                // when unnamed

 private:
  syntax::Ident ident_;
  size_t index_ = 0;
  bool named_ = false;
};
// A named member prints its identifier; an unnamed one its index as an unsuffixed literal with
// the call-site span.
void to_tokens(const Member& member, syntax::TokenStream& out);

struct Field {
  Member member;
  attr::Field attrs;
  const syntax::Type* ty;
  const syntax::Field* original;
};

struct Variant {
  syntax::Ident ident;
  attr::Variant attrs;
  Style style;
  std::vector<Field> fields;
  const syntax::Variant* original;
};

struct Data {
  enum class Kind { Enum, Struct };
  Kind kind;
  std::vector<Variant> variants;  // Enum
  Style style = Style::Unit;      // Struct
  std::vector<Field> fields;      // Struct

  bool is_enum() const { return kind == Kind::Enum; }
  // Every field: a struct's in order; an enum's variant after variant.
  std::vector<const Field*> all_fields() const;
  bool has_getter() const;
};

struct Container {
  syntax::Ident ident;
  attr::Container attrs;
  Data data;
  const syntax::Generics* generics;
  const syntax::DeriveInput* original;

  // Builds the model, reading every attribute and running the semantic checks; errors go to
  // `cx`. Nothing for a union ("Wexel does not support derive for unions").
  static Option<Container> from_ast(const Ctxt& cx, const syntax::DeriveInput& item,
                                           Derive derive);
};

std::vector<Variant> enum_from_ast(const Ctxt& cx,
                                   const syntax::Punctuated<syntax::Variant>& variants,
                                   const attr::Default& container_default);
std::pair<Style, std::vector<Field>> struct_from_ast(const Ctxt& cx, const syntax::Fields& fields,
                                                     const attr::Variant* attrs,
                                                     const attr::Default& container_default);
std::vector<Field> fields_from_ast(const Ctxt& cx, const syntax::Punctuated<syntax::Field>& fields,
                                   const attr::Variant* attrs,
                                   const attr::Default& container_default);

// Whether the field may be the one a transparent container forwards to: the derive reads it
// (not skipped; for `Deserialize` no default either) and it is not a `PhantomData`.
bool allow_transparent(const Field& field, Derive derive);
// Marks the field a transparent struct forwards to: the one field `allow_transparent` admits.
// With none or several nothing is marked; the checks report that.
void mark_transparent_field(std::vector<Field>& fields, Derive derive);

}  // namespace ast
}  // namespace wexel::internals
