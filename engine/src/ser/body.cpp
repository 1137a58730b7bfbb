/*
 * Generates the bodies that write a struct's fields, and per-field statements that also work for
 * enum variants. A visitor takes each field's value expression, places it at the field, derives
 * the skip test from it, wraps it if a custom function is set, and emits one statement. The struct
 * functions put these statements between opening and ending a state; both sides meet in the name
 * `__wexel_state`, which the opening `let` binds. The length given at the opening is computed
 * apart from the statements, so `length_fold` and the visitors must leave out fields by the same
 * conditions.
 */
#include "ser/body.h"

#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "fault.h"
#include "internals/respan.h"
#include "ser/wrap.h"
#include "syntax/print.h"
#include "syntax/quote.h"

namespace wexel::ser {

namespace {

using fragment::Fragment;
using syntax::quote;
using syntax::quote_into;
using syntax::TokenStream;

}  // namespace

// Moves the whole path to `span` without exceptions, which suits fixed paths that hold neither
// user tokens nor locals. Values go through `at_field` instead, which spares the receiver and
// generated locals.
TokenStream spanned(std::string_view path, syntax::Span span) {
  return internals::respan(quote(path), span);
}

TokenStream at_field(const TokenStream& value, syntax::Span span) {
  return internals::span_at_field_except_locals(value, span);
}

TokenStream name_literal(const attr::Container& cattrs) {
  return {syntax::string_literal(cattrs.name().serialize_name())};
}

// The number is the field's position among all fields, skipped ones included: if field 0 is
// skipped, the next is still `__field1`. A pattern that binds the name must count the same way and
// use the same span, or the use does not resolve to it.
TokenStream field_binding(size_t i, const ast::Field& field) {
  syntax::TokenTree binding = syntax::make_ident("__field" + std::to_string(i));
  binding.span = field_span(field);
  return {std::move(binding)};
}

// A field with `skip_serializing_if` counts as serialized, because its statement still borrows the
// state mutably. Callers use the answer to decide on `mut`.
bool any_serialized(const std::vector<ast::Field>& fields) {
  for (const ast::Field& field : fields)
    if (!field.attrs.skip_serializing()) return true;
  return false;
}

// The result is a block expression, so it can stand after `if` as well as after `!`, and its local
// ends with the block, so repeated tests do not clash. For a field `a` with the predicate
// `Option::is_none` it reads `{ let __skip_value = &self.a; Option::is_none(__skip_value) }`.
TokenStream skip_call(const syntax::ExprPath& path, const TokenStream& field_expr) {
  // The value goes to the predicate through a local whose binding and use are both at the
  // attribute's literal: a predicate of another type is reported there, and the length's
  // call and the statement's give one error.
  const syntax::Span span = internals::literal_span(syntax::tokens_of(path));
  const TokenStream value = internals::respan(quote("__skip_value"), span);
  return quote("{ let #value = #field_expr; #call }",
               {{"value", value},
                {"field_expr", field_expr},
                {"call", internals::respan_call(
                             quote("#path(#value)", {{"path", path}, {"value", value}}), span)}});
}

// Builds the length expression to go with the visitors' statements. With `start` 1 and four
// fields, of which the second has a predicate and the third is always skipped, the constant ends
// at 3 and the result is 3 as a `usize` literal followed by `+ if {...} { 0 } else { 1 }`.
// `field_expr` receives the position among all fields, not among the serialized ones.
TokenStream length_fold(size_t start, const std::vector<ast::Field>& fields,
                        const FieldExpr& field_expr) {
  // The fields always serialized add up to one literal; only the conditional ones add terms,
  // so that the expression does not grow with the number of fields.
  size_t constant = start;
  TokenStream terms;
  for (size_t i = 0; i < fields.size(); ++i) {
    const ast::Field& field = fields[i];
    if (field.attrs.skip_serializing()) continue;
    if (const syntax::ExprPath* path = field.attrs.skip_serializing_if()) {
      quote_into(terms, "+ if #skip { 0 } else { 1 }",
                 {{"skip", skip_call(*path, field_expr(i, field))}});
    } else {
      ++constant;
    }
  }
  // The literal goes first even when it is 0, because each term begins with `+` and needs an
  // operand on its left.
  TokenStream len{syntax::integer_literal(constant, "usize")};
  syntax::extend(len, std::move(terms));
  return len;
}

// The method names differ: a plain tuple has elements, while tuple structs and tuple variants have
// fields. The switch has no default, so only a value outside the enumerators reaches the fault.
TokenStream serialize_element(TupleTrait tuple_trait, syntax::Span span) {
  switch (tuple_trait) {
    case TupleTrait::SerializeTuple:
      return spanned("_wexel::ser::SerializeTuple::serialize_element", span);
    case TupleTrait::SerializeTupleStruct:
      return spanned("_wexel::ser::SerializeTupleStruct::serialize_field", span);
    case TupleTrait::SerializeTupleVariant:
      return spanned("_wexel::ser::SerializeTupleVariant::serialize_field", span);
  }
  fault("serialize_element: tuple trait outside TupleTrait");
}

// A map's `serialize_entry` is called with state, key and value just like the two
// `serialize_field` methods, which lets the struct visitor emit one form of statement for the
// three traits.
TokenStream serialize_field(StructTrait struct_trait, syntax::Span span) {
  switch (struct_trait) {
    case StructTrait::SerializeMap:
      return spanned("_wexel::ser::SerializeMap::serialize_entry", span);
    case StructTrait::SerializeStruct:
      return spanned("_wexel::ser::SerializeStruct::serialize_field", span);
    case StructTrait::SerializeStructVariant:
      return spanned("_wexel::ser::SerializeStructVariant::serialize_field", span);
  }
  fault("serialize_field: struct trait outside StructTrait");
}

// Nothing is returned for a map, where a skipped entry is simply not written. The struct traits
// are told about the skipped field, so the visitor adds an `else` branch for them.
Option<TokenStream> skip_field(StructTrait struct_trait, syntax::Span span) {
  switch (struct_trait) {
    case StructTrait::SerializeMap:
      return std::nullopt;
    case StructTrait::SerializeStruct:
      return spanned("_wexel::ser::SerializeStruct::skip_field", span);
    case StructTrait::SerializeStructVariant:
      return spanned("_wexel::ser::SerializeStructVariant::skip_field", span);
  }
  fault("skip_field: struct trait outside StructTrait");
}

// The empty stream makes the keyword vanish from `let #mut`. A state that no statement borrows
// mutably would otherwise draw Rust's unused `mut` warning.
TokenStream mut_if(bool is_mut) { return is_mut ? quote("mut") : TokenStream{}; }

// Builds the expression that refers to one field, by origin of the value. A local impl gives
// `&self.a`, and a remote one `constrain::<T>(&__self.a)`, which ties the remote field to the type
// declared in the local copy. A getter is tested before the packed case, since it is handed the
// whole value and no field is accessed here.
TokenStream get_member(const Parameters& params, const ast::Field& field,
                       const ast::Member& written) {
  const syntax::ExprPath* getter = field.attrs.getter();
  // A named member at the field's type, with the rest of the access: an access spanning from
  // the field's name to its type would be reported over both.
  const ast::Member member =
      written.is_named()
          ? ast::Member{syntax::Ident{written.ident().text, written.ident().raw, field_span(field)}}
          : written;
  if (!params.is_remote) {
    if (getter != nullptr)
      fault("getter on a field of a local impl: the checks allow getters only with `remote`");
    // A reference straight into a packed struct may be unaligned, which Rust rejects. The braces
    // move the field's value out into a temporary first, and the reference is to that; this
    // requires a type that can be copied out of a borrowed value.
    if (params.is_packed)
      return quote("&{#self_var.#member}", {{"self_var", params.self_var}, {"member", member}});
    return quote("&#self_var.#member", {{"self_var", params.self_var}, {"member", member}});
  }
  if (getter != nullptr) {
    // The getter's call at the attribute's literal, with the constraint to the field's type:
    // a getter of another type is reported there.
    return internals::respan_call(
        quote("_wexel::__private::ser::constrain::<#ty>(&#getter(#self_var))",
              {{"ty", *field.ty}, {"getter", *getter}, {"self_var", params.self_var}}),
        internals::literal_span(syntax::tokens_of(*getter)));
  }
  if (params.is_packed) {
    return quote("_wexel::__private::ser::constrain::<#ty>(&{#self_var.#member})",
                 {{"ty", *field.ty}, {"self_var", params.self_var}, {"member", member}});
  }
  return quote("_wexel::__private::ser::constrain::<#ty>(&#self_var.#member)",
               {{"ty", *field.ty}, {"self_var", params.self_var}, {"member", member}});
}

namespace {

// The statements of a body with many fields, as closures of 64 statements each, called in
// turn: the compiler checks each closure as a body of its own, and one body with every
// statement would cost it more than linear time in their number.
std::vector<TokenStream> grouped(std::vector<TokenStream> stmts) {
  // Up to 64 statements are returned as they came. With 130, the loop makes three closures of 64,
  // 64 and 2 statements, in the original order. A `try!` inside a closure returns from that
  // closure only, so the outer `try!` is needed to pass the error on and keep later groups from
  // running. Each closure is called at once, so its mutable borrow of the state ends before the
  // next begins.
  constexpr size_t group = 64;
  if (stmts.size() <= group) return stmts;
  std::vector<TokenStream> out;
  for (size_t first = 0; first < stmts.size(); first += group) {
    TokenStream body;
    for (size_t i = first; i < first + group && i < stmts.size(); ++i)
      syntax::extend(body, std::move(stmts[i]));
    out.push_back(quote(
        "try!((|| -> _wexel::__private::Result<(), __S::Error> { #body _wexel::__private::Ok(()) })());",
        {{"body", std::move(body)}}));
  }
  return out;
}

}  // namespace

// Emits one statement per field that is not always skipped. A field 1 with a predicate becomes,
// with paths shortened, `if !{...} { try!(serialize_field(&mut __wexel_state, &self.1)); }`. There
// is no `else`: a tuple's skipped element is left out without telling the serializer.
std::vector<TokenStream> serialize_tuple_struct_visitor(const std::vector<ast::Field>& fields,
                                                        const Parameters& params, bool is_enum,
                                                        TupleTrait tuple_trait) {
  std::vector<TokenStream> out;
  out.reserve(fields.size());
  // The index advances over skipped fields too, because it names the member (`self.2`) or the
  // binding (`__field2`).
  for (size_t i = 0; i < fields.size(); ++i) {
    const ast::Field& field = fields[i];
    if (field.attrs.skip_serializing()) continue;
    const syntax::Span span = field_span(field);
    TokenStream field_expr =
        at_field(is_enum ? field_binding(i, field) : get_member(params, field, ast::Member{i}), span);
    Option<TokenStream> skip;
    if (const syntax::ExprPath* path = field.attrs.skip_serializing_if())
      skip = skip_call(*path, field_expr);
    // This must follow the skip test above, which was built from the plain expression: the
    // predicate expects the field itself, not the wrapper around it.
    if (const syntax::ExprPath* path = field.attrs.serialize_with())
      field_expr = wrap_serialize_field_with(params, *field.ty, *path, field_expr);
    TokenStream func = serialize_element(tuple_trait, span);
    if (skip) {
      out.push_back(quote("if !#skip { try!(#func(&mut __wexel_state, #field_expr)); }",
                          {{"skip", std::move(*skip)},
                           {"field_expr", std::move(field_expr)},
                           {"func", std::move(func)}}));
    } else {
      out.push_back(quote("try!(#func(&mut __wexel_state, #field_expr));",
                          {{"func", std::move(func)}, {"field_expr", std::move(field_expr)}}));
    }
  }
  return grouped(std::move(out));
}

// Works like the tuple visitor but adds keys, flattening and skip notices. `is_enum` selects where
// the value comes from: a variant's field is already bound by its pattern, while a struct's is
// read through the receiver.
std::vector<TokenStream> serialize_struct_visitor(const std::vector<ast::Field>& fields,
                                                  const Parameters& params, bool is_enum,
                                                  StructTrait struct_trait) {
  std::vector<TokenStream> out;
  out.reserve(fields.size());
  for (const ast::Field& field : fields) {
    if (field.attrs.skip_serializing()) continue;
    const syntax::Span span = field_span(field);
    // A struct variant's field is bound by its name, which stays where it is written; the
    // identity `constrain` call at the field's type takes errors about the value there.
    TokenStream field_expr = at_field(
        is_enum ? internals::respan_call(
                      quote("_wexel::__private::ser::constrain::<#ty>(#member)",
                            {{"ty", *field.ty}, {"member", field.member}}),
                      span)
                : get_member(params, field, field.member),
        span);
    // The statement below takes a copy of the key, not the key itself, because the skipping branch
    // may need it again.
    TokenStream key{syntax::string_literal(field.attrs.name().serialize_name())};
    Option<TokenStream> skip;
    if (const syntax::ExprPath* path = field.attrs.skip_serializing_if())
      skip = skip_call(*path, field_expr);
    // As for tuples, the wrapping comes after the skip test, so that the predicate sees the
    // unwrapped value.
    if (const syntax::ExprPath* path = field.attrs.serialize_with())
      field_expr = wrap_serialize_field_with(params, *field.ty, *path, field_expr);

    // A flattened field gets no key of its own: its value is serialized into `FlatMapSerializer`,
    // which borrows the same state, so its entries land beside those of the other fields.
    // `serialize_struct` sends containers with such a field to the map body, which opens a map
    // state.
    TokenStream stmt = field.attrs.flatten()
                           ? quote(
                                 "try!(#ser(#ref #field_expr, "
                                 "_wexel::__private::ser::FlatMapSerializer(&mut __wexel_state)));",
                                 {{"ser", spanned("_wexel::Serialize::serialize", span)},
                                  {"ref", spanned("&", span)},
                                  {"field_expr", std::move(field_expr)}})
                           : quote("try!(#func(&mut __wexel_state, #key, #field_expr));",
                                   {{"func", serialize_field(struct_trait, span)},
                                    {"key", key},
                                    {"field_expr", std::move(field_expr)}});

    // Three outcomes: without a predicate the statement stands alone; with one, a struct trait
    // gets `if !skip { write } else { skip_field }`, and a map only the `if`. `stmt` and `skip`
    // are moved in one branch alone.
    if (!skip) {
      out.push_back(std::move(stmt));
    } else if (Option<TokenStream> skip_func = skip_field(struct_trait, span)) {
      out.push_back(
          quote("if !#skip { #stmt } else { try!(#skip_func(&mut __wexel_state, #key)); }",
                {{"skip", std::move(*skip)},
                 {"stmt", std::move(stmt)},
                 {"skip_func", std::move(*skip_func)},
                 {"key", std::move(key)}}));
    } else {
      out.push_back(
          quote("if !#skip { #stmt }", {{"skip", std::move(*skip)}, {"stmt", std::move(stmt)}}));
    }
  }
  return grouped(std::move(out));
}

// Returns nothing unless the container is internally tagged, and the callers rely on that
// emptiness to decide on `mut` and, for a struct state, on the extra entry in the length. The tag
// belongs to no field, so its call keeps the default span.
TokenStream serialize_struct_tag_field(const attr::Container& cattrs, StructTrait struct_trait) {
  if (cattrs.tag().kind != attr::TagType::Kind::Internal) return {};
  return quote("try!(#func(&mut __wexel_state, #tag, #name));",
               {{"func", serialize_field(struct_trait, syntax::Span{})},
                {"tag", syntax::string_literal(cattrs.tag().tag)},
                {"name", name_literal(cattrs)}});
}

// Needs no state and no length, so the result is a single expression such as
// `serialize_newtype_struct(__serializer, "Meters", &self.0)`, with the path shortened.
Fragment serialize_newtype_struct(const Parameters& params, const ast::Field& field,
                                  const attr::Container& cattrs) {
  // A newtype struct always serializes its one field: skip attributes do not apply.
  const syntax::Span span = field_span(field);
  TokenStream field_expr = at_field(get_member(params, field, ast::Member{size_t{0}}), span);
  if (const syntax::ExprPath* path = field.attrs.serialize_with())
    field_expr = wrap_serialize_field_with(params, *field.ty, *path, field_expr);
  return Fragment::expr(
      quote("#func(__serializer, #name, #field_expr)",
            {{"func", spanned("_wexel::Serializer::serialize_newtype_struct", span)},
             {"name", name_literal(cattrs)},
             {"field_expr", std::move(field_expr)}}));
}

Fragment serialize_tuple_struct(const Parameters& params, const std::vector<ast::Field>& fields,
                                const attr::Container& cattrs) {
  // The length below is built from the same member positions as these elements. It starts from 0
  // because no tag is written for a tuple struct.
  std::vector<TokenStream> elements = serialize_tuple_struct_visitor(
      fields, params, /*is_enum=*/false, TupleTrait::SerializeTupleStruct);
  TokenStream len = length_fold(0, fields, [&](size_t i, const ast::Field& field) {
    return get_member(params, field, ast::Member{i});
  });
  return Fragment::block(quote(R"(
    let #mut __wexel_state = try!(_wexel::Serializer::serialize_tuple_struct(
        __serializer, #name, #len));
    #(#element)*
    _wexel::ser::SerializeTupleStruct::end(__wexel_state)
  )",
                               {{"mut", mut_if(any_serialized(fields))},
                                {"name", name_literal(cattrs)},
                                {"len", std::move(len)},
                                {"element", std::move(elements)}}));
}

namespace {

Fragment serialize_struct_as_struct(const Parameters& params, const std::vector<ast::Field>& fields,
                                    const attr::Container& cattrs) {
  std::vector<TokenStream> field_stmts =
      serialize_struct_visitor(fields, params, /*is_enum=*/false, StructTrait::SerializeStruct);
  TokenStream tag_field = serialize_struct_tag_field(cattrs, StructTrait::SerializeStruct);
  // Taken before `tag_field` is moved into the quote, since both the length and `mut` depend on
  // it.
  const bool tag_exists = !tag_field.empty();
  // The tag is written as a field of its own and has to be counted: a tagged struct with two plain
  // fields announces 3. Starting from 0 would announce one fewer than are written.
  TokenStream len = length_fold(
      tag_exists ? 1 : 0, fields,
      [&](size_t, const ast::Field& field) { return get_member(params, field, field.member); });
  return Fragment::block(quote(R"(
    let #mut __wexel_state = try!(_wexel::Serializer::serialize_struct(
        __serializer, #name, #len));
    #tag_field
    #(#field_stmt)*
    _wexel::ser::SerializeStruct::end(__wexel_state)
  )",
                               {{"mut", mut_if(any_serialized(fields) || tag_exists)},
                                {"name", name_literal(cattrs)},
                                {"len", std::move(len)},
                                {"tag_field", std::move(tag_field)},
                                {"field_stmt", std::move(field_stmts)}}));
}

// A flattened field adds entries of its own, so the number of entries is not known ahead.
Fragment serialize_struct_as_map(const Parameters& params, const std::vector<ast::Field>& fields,
                                 const attr::Container& cattrs) {
  std::vector<TokenStream> field_stmts =
      serialize_struct_visitor(fields, params, /*is_enum=*/false, StructTrait::SerializeMap);
  TokenStream tag_field = serialize_struct_tag_field(cattrs, StructTrait::SerializeMap);
  // Read before `tag_field` is moved. A flattened field counts here like others, as its serializer
  // also borrows the state mutably, and a tag alone is enough to need `mut`.
  const bool is_mut = any_serialized(fields) || !tag_field.empty();
  return Fragment::block(quote(R"(
    let #mut __wexel_state = try!(_wexel::Serializer::serialize_map(
        __serializer, _wexel::__private::None));
    #tag_field
    #(#field_stmt)*
    _wexel::ser::SerializeMap::end(__wexel_state)
  )",
                               {{"mut", mut_if(is_mut)},
                                {"tag_field", std::move(tag_field)},
                                {"field_stmt", std::move(field_stmts)}}));
}

}  // namespace

Fragment serialize_struct(const Parameters& params, const std::vector<ast::Field>& fields,
                          const attr::Container& cattrs) {
  // Faults when a struct has more fields than a 32-bit count can hold. The cast makes the
  // comparison the same whatever the width of `size_t`.
  WEXEL_CHECK(static_cast<uint64_t>(fields.size()) <= std::numeric_limits<uint32_t>::max(),
              "assertion failed: fields.len() as u64 <= u64::from(u32::max_value())");
  // One flattened field turns the whole struct into a map, its ordinary fields included, because a
  // struct state is opened with a length and here none can be given.
  if (cattrs.has_flatten()) return serialize_struct_as_map(params, fields, cattrs);
  return serialize_struct_as_struct(params, fields, cattrs);
}

}  // namespace wexel::ser
