/*
 * Turns a parsed item into the model that generators read, pairing each syntax node with its
 * attribute record. Control descends from `Container::from_ast` through `enum_from_ast` or
 * directly to `struct_from_ast`, and then to `fields_from_ast`. On the way back up, rename rules,
 * the flatten mark and the transparent mark are applied before the semantic checks run. Problems
 * are recorded in the shared `cx`, and reading continues except for a union, which yields no
 * model.
 */
#include "internals/ast.h"

#include <string>

#include "internals/check.h"
#include "internals/respan.h"
#include "syntax/print.h"

namespace wexel::internals::ast {

using syntax::TokenStream;

void to_tokens(const Member& member, TokenStream& out) {
  if (member.is_named()) {
    syntax::to_tokens(member.ident(), out);
  } else {
    out.push_back(syntax::unsuffixed_integer_literal(member.index()));
  }
}

// The pointers refer to elements of `variants` or `fields`, so they dangle once those vectors grow
// or are destroyed.
std::vector<const Field*> Data::all_fields() const {
  std::vector<const Field*> out;
  if (is_enum()) {
    for (const auto& variant : variants)
      for (const auto& field : variant.fields) out.push_back(&field);
  } else {
    for (const auto& field : fields) out.push_back(&field);
  }
  return out;
}

bool Data::has_getter() const {
  for (const Field* field : all_fields())
    if (field->attrs.getter() != nullptr) return true;
  return false;
}

Option<Container> Container::from_ast(const Ctxt& cx, const syntax::DeriveInput& item,
                                             Derive derive) {
  // Container attributes come first because the container's default is passed down to every field:
  // it decides whether a field skipped in deserialization gets its type's default.
  attr::Container attrs = attr::Container::from_ast(cx, item);

  Data data{};
  if (const auto* e = syntax::get_if<syntax::DataEnum>(&item.data.value)) {
    data.kind = Data::Kind::Enum;
    data.variants = enum_from_ast(cx, e->variants, attrs.default_());
  } else if (const auto* s = syntax::get_if<syntax::DataStruct>(&item.data.value)) {
    data.kind = Data::Kind::Struct;
    // A struct has no variant record, hence the null: there is no variant-level `borrow` to hand
    // to its field.
    auto [style, fields] = struct_from_ast(cx, s->fields, nullptr, attrs.default_());
    data.style = style;
    data.fields = std::move(fields);
  } else {
    cx.error_spanned_by(item, "Wexel does not support derive for unions");
    return std::nullopt;
  }

  bool has_flatten = false;
  // The container's rules rename variants or struct fields, while the fields inside a variant
  // follow that variant's own rules.
  if (data.is_enum()) {
    for (auto& variant : data.variants) {
      variant.attrs.rename_by_rules(attrs.rename_all_rules());
      for (auto& field : variant.fields) {
        if (field.attrs.flatten()) has_flatten = true;
        field.attrs.rename_by_rules(variant.attrs.rename_all_rules());
      }
    }
  } else {
    for (auto& field : data.fields) {
      if (field.attrs.flatten()) has_flatten = true;
      field.attrs.rename_by_rules(attrs.rename_all_rules());
    }
  }
  if (has_flatten) attrs.mark_has_flatten();
  if (attrs.transparent() && !data.is_enum()) mark_transparent_field(data.fields, derive);

  Container cont{item.ident, std::move(attrs), std::move(data), &item.generics, &item};
  // The checks need the finished model, so the marks above must already be set. The container is
  // returned whatever errors `cx` holds, so a value here does not mean the item was valid.
  check::check(cx, cont, derive);
  return cont;
}

std::vector<Variant> enum_from_ast(const Ctxt& cx,
                                   const syntax::Punctuated<syntax::Variant>& variants,
                                   const attr::Default& container_default) {
  std::vector<Variant> out;
  out.reserve(variants.size());
  for (const auto& variant : variants) {
    attr::Variant attrs = attr::Variant::from_ast(cx, variant);
    // The field reader looks at `attrs` for a `borrow` on the variant, so this call must precede
    // the move of `attrs` into the record below.
    auto [style, fields] = struct_from_ast(cx, variant.fields, &attrs, container_default);
    out.push_back(Variant{variant.ident, std::move(attrs), style, std::move(fields), &variant});
  }
  return out;
}

std::pair<Style, std::vector<Field>> struct_from_ast(const Ctxt& cx, const syntax::Fields& fields,
                                                     const attr::Variant* attrs,
                                                     const attr::Default& container_default) {
  switch (fields.kind) {
    case syntax::FieldsKind::Named:
      return {Style::Struct, fields_from_ast(cx, fields.fields, attrs, container_default)};
    case syntax::FieldsKind::Unnamed:
      return {fields.fields.size() == 1 ? Style::Newtype : Style::Tuple,
              fields_from_ast(cx, fields.fields, attrs, container_default)};
    case syntax::FieldsKind::Unit:
      break;
  }
  return {Style::Unit, {}};
}

std::vector<Field> fields_from_ast(const Ctxt& cx, const syntax::Punctuated<syntax::Field>& fields,
                                   const attr::Variant* attrs,
                                   const attr::Default& container_default) {
  std::vector<Field> out;
  out.reserve(fields.size());
  for (size_t i = 0; i < fields.items.size(); ++i) {
    const syntax::Field& field = fields.items[i];
    // An unnamed field is known by its position from zero: in `(A, B)`, `B` becomes member 1.
    Member member = field.ident ? Member{*field.ident} : Member{i};
    out.push_back(Field{std::move(member),
                        attr::Field::from_ast(cx, i, field, attrs, container_default), &field.ty,
                        &field});
  }
  return out;
}

bool allow_transparent(const Field& field, Derive derive) {
  // Only the last path segment is compared, so `PhantomData<T>` and `std::marker::PhantomData<T>`
  // both match.
  if (const auto* path = syntax::get_if<syntax::TypePath>(&ungroup(*field.ty).value)) {
    const auto& segments = path->path.segments;
    if (!segments.empty() && segments.items.back().ident.text == "PhantomData") return false;
  }
  if (derive == Derive::Serialize) return !field.attrs.skip_serializing();
  // Both tests are needed: a skipped field normally receives a default while its attributes are
  // read, but not when the container supplies the defaults.
  return !field.attrs.skip_deserializing() && field.attrs.default_().is_none();
}

void mark_transparent_field(std::vector<Field>& fields, Derive derive) {
  Field* transparent = nullptr;
  for (Field& field : fields) {
    if (!allow_transparent(field, derive)) continue;
    // A second candidate leaves every field unmarked. For example, `(PhantomData<T>, u32)` marks
    // field 1 if that field has no attributes, while `(u8, u16)` marks nothing.
    if (transparent != nullptr) return;
    transparent = &field;
  }
  if (transparent != nullptr) transparent->attrs.mark_transparent();
}

}  // namespace wexel::internals::ast
