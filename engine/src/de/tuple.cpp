// Unit, tuple and newtype structs and tuple variants, and the shapes all visitors share.
#include <string>
#include <utility>

#include "de/struct.h"
#include "de/wrap.h"
#include "internals/respan.h"
#include "support/fragment.h"
#include "syntax/print.h"
#include "syntax/quote.h"

namespace wexel::de {

namespace {

using fragment::Fragment;
using syntax::quote;
using syntax::quote_into;
using syntax::TokenStream;

// The field's deserialize name as a string literal token, which is not necessarily the Rust
// identifier. read_call and expr_is_missing both pass it on, so a field is named the same way in a
// read and in a missing-field error.
TokenStream field_name_literal(const ast::Field& field) {
  return {syntax::string_literal(field.attrs.name().deserialize_name())};
}

// With getters the value is built as the local copy, which converts into the remote type.
TokenStream into_this_type(const Parameters& params, TokenStream result) {
  // Without getters value_path already names the type itself, so the expression passes through
  // unchanged. The conversion belongs together with value_path's choice of `params.local`:
  // changing one without the other gives a value of the wrong type.
  if (!params.has_getter) return result;
  return quote("_wexel::__private::Into::<#this_type #ty_generics>::into(#result)",
               {{"this_type", params.this_type},
                {"ty_generics", params.ty_generics},
                {"result", std::move(result)}});
}

}  // namespace

// Parses the text and moves its tokens to `span`. It also serves pieces that are no complete
// expression, such as the lone `<` that deserialize_newtype_struct puts before a field type whose
// own tokens must keep their places.
TokenStream spanned(std::string_view tokens, syntax::Span span) {
  return internals::respan(quote(tokens), span);
}

// True for an empty list as well. deserialize_tuple relies on that: with no field to read, the
// generated `visit_seq` never mentions `__seq`, so its parameter can be `_`.
bool all_skipped(const std::vector<ast::Field>& fields) {
  for (const ast::Field& field : fields)
    if (!field.attrs.skip_deserializing()) return false;
  return true;
}

// `let __default: Self::Value = ...;` when the container has a default, else nothing.
TokenStream default_let(const attr::Container& cattrs) {
  const attr::Default& default_value = cattrs.default_();
  switch (default_value.kind) {
    // Only the call is moved to the attribute; the `let` and its type stay at the call site. The
    // local's name is fixed, because expr_is_missing writes `__default.member` against it.
    case attr::Default::Kind::Default:
      // A container without `Default` is reported at its attribute.
      return quote("let __default: Self::Value = #default_call;",
                   {{"default_call", internals::respan_call(
                                         quote("_wexel::__private::Default::default()"),
                                         default_value.span)}});
    case attr::Default::Kind::Path:
      // The whole statement at the attribute's literal: a function of another type is
      // reported there, its expected type too.
      return internals::respan_call(
          quote("let __default: Self::Value = #path();", {{"path", *default_value.path}}),
          default_value.span);
    case attr::Default::Kind::None:
      break;
  }
  // An empty stream lets callers splice the result in unconditionally, as deserialize_seq does at
  // the start of its body.
  return {};
}

// The local for the field at position `i` in the full field list, so `i` = 3 gives `__field3`.
// Skipped fields count in this numbering, unlike in the slot numbers behind `__v0`, `__v1` and so
// on.
syntax::Ident field_i(size_t i) {
  return syntax::Ident{"__field" + std::to_string(i), false, syntax::Span{}};
}

// The first token of the field's declaration, tried in source order: attribute, visibility, name,
// type. For `#[a] pub x: T` that is the `#`, for `pub x: T` the `pub`, and for a bare tuple field
// `T` the type itself.
syntax::Span field_span(const ast::Field& field) {
  const syntax::Field& node = *field.original;
  if (!node.attrs.empty()) return node.attrs.front().pound;
  if (!node.vis.tokens.empty()) return node.vis.tokens.front().span;
  if (node.ident) return node.ident->span;
  return syntax::first_span(syntax::tokens_of(node.ty));
}

// Calls `Default::default()` without naming a type, so the place where the value is stored has to
// fix it. In the slot code that is the `Some(...)` assigned to a typed slot.
TokenStream field_default_call(const ast::Field& field) {
  // At the word `default`; a default implied by `skip` at the field.
  const syntax::Span span = field.attrs.default_().span;
  return internals::respan_call(quote("_wexel::__private::Default::default()"),
                                span == syntax::Span::call_site() ? field_span(field) : span);
}

TokenStream field_default_value(const ast::Field& field) {
  const attr::Default& field_default = field.attrs.default_();
  // Every kind but Path ends here, None included, so a field without a default would silently get
  // `Default::default()`. Callers have to test for None first, as expr_is_missing does.
  if (field_default.kind != attr::Default::Kind::Path) return field_default_call(field);
  // Bound to the field's type by a `let`, the call at the attribute's literal: a function of
  // another type is reported there rather than where the value is stored.
  return quote("{ let __value: #field_type = #call; __value }",
               {{"field_type", *field.ty},
                {"call", internals::respan_call(quote("#path()", {{"path", *field_default.path}}),
                                                field_default.span)}});
}

// Picks the value of a field that was not read, in falling priority: the field's own default, the
// container's default, then an error. The result is an expression in each case, even when it
// returns early, so it can stand directly where the field's value is expected.
Fragment expr_is_missing(const ast::Field& field, const attr::Container& cattrs) {
  const attr::Default& field_default = field.attrs.default_();
  if (!field_default.is_none()) return Fragment::expr(field_default_value(field));
  // Takes the member out of the `__default` local, so the code from default_let has to come
  // earlier in the same generated function.
  if (!cattrs.default_().is_none())
    return Fragment::expr(quote("__default.#member", {{"member", field.member}}));
  // The helper call yields a value through `try!`, so it can still supply the field and the type
  // is inferred from where it is stored. A field with its own function takes the branch below,
  // which asks nothing of the field's type.
  if (field.attrs.deserialize_with() == nullptr) {
    return Fragment::expr(
        quote("try!(#missing_field)",
              {{"missing_field",
                internals::respan_call(quote("_wexel::__private::de::missing_field(#name)",
                                             {{"name", field_name_literal(field)}}),
                                       field_span(field))}}));
  }
  // This returns from the enclosing generated function and names `__A::Error`, so it is usable
  // only inside a method whose generic access parameter is called `__A`, such as `visit_seq`.
  return Fragment::expr(quote(
      "return _wexel::__private::Err(<__A::Error as _wexel::de::Error>::missing_field(#name))",
      {{"name", field_name_literal(field)}}));
}

// The two PhantomData fields use the type's generics and the deserializer lifetime, since Rust
// rejects a struct with unused parameters. The field names and types must stay in step with the
// literal in visitor_value.
TokenStream visitor_decl(const Parameters& params) {
  return quote(R"(
    struct __Visitor #de_impl_generics #where_clause {
      marker: _wexel::__private::PhantomData<#this_type #ty_generics>,
      lifetime: _wexel::__private::PhantomData<&#de_lifetime ()>,
    }
  )",
               {{"de_impl_generics", params.de_impl_generics},
                {"where_clause", params.where_clause},
                {"this_type", params.this_type},
                {"ty_generics", params.ty_generics},
                {"de_lifetime", params.de_lifetime}});
}

// The expression that creates the struct from visitor_decl. In expression position the generic
// arguments need the `PhantomData::<...>` form, and the second marker's type follows from the
// struct's field.
TokenStream visitor_value(const Parameters& params) {
  return quote(R"(
    __Visitor {
      marker: _wexel::__private::PhantomData::<#this_type #ty_generics>,
      lifetime: _wexel::__private::PhantomData,
    }
  )",
               {{"this_type", params.this_type}, {"ty_generics", params.ty_generics}});
}

// The text is written with `write_str` and not used as a format string, so braces in a custom
// message come out as they are.
TokenStream expecting_method(std::string_view expecting) {
  return quote(R"(
    fn expecting(&self, __formatter: &mut _wexel::__private::Formatter)
        -> _wexel::__private::fmt::Result {
      _wexel::__private::Formatter::write_str(__formatter, #expecting)
    }
  )",
               {{"expecting", syntax::string_literal(expecting)}});
}

// The path the final value is built with. With getters it names the local copy, and into_this_type
// must then wrap the finished expression. A variant is appended to whichever base was chosen, as
// in `Path::Variant`.
TokenStream value_path(const Parameters& params, const syntax::Ident* variant_ident) {
  TokenStream build_path =
      params.has_getter ? syntax::tokens_of(params.local) : syntax::tokens_of(params.this_value);
  if (variant_ident == nullptr) return build_path;
  return quote("#build_path::#variant_ident",
               {{"build_path", std::move(build_path)}, {"variant_ident", *variant_ident}});
}

// Puts back the `r#` that is stored as a flag apart from the text: a raw `type` reads `r#type` in
// the expecting message.
std::string ident_text(const syntax::Ident& ident) {
  return ident.raw ? "r#" + ident.text : ident.text;
}

// This is the name handed to the deserializer and may differ from the Rust type. The default
// expecting texts use `params.type_name()` instead, so a rename does not change those.
syntax::TokenTree container_name(const attr::Container& cattrs) {
  return syntax::string_literal(cattrs.name().deserialize_name());
}

// Builds one typed read into a slot. `source` is the expression that supplies the element and
// `slot` is a place such as `__slots.0`, borrowed mutably. The caller wraps the call in `try!`, as
// an error has to leave the generated method.
TokenStream read_call(const ast::Field& field, const TokenStream& field_type, TokenStream source,
                      TokenStream slot, unsigned flags) {
  TokenStream call = quote("_wexel::__private::de::read::<_, #field_type>(#source, &mut #slot, #name, #flags)",
                           {{"field_type", field_type},
                            {"source", std::move(source)},
                            {"slot", std::move(slot)},
                            {"name", field_name_literal(field)},
                            {"flags", syntax::integer_literal(flags, "u8")}});
  // The whole call is moved to the first token of the field's type, so a complaint about that type
  // points at the field and not at the derive.
  return internals::respan_call(std::move(call), field_type_span(field));
}

syntax::Span field_type_span(const ast::Field& field) {
  return syntax::first_span(syntax::tokens_of(field.original->ty));
}

namespace {

// Slots nest in tuples of at most this many elements.
constexpr size_t SLOT_ARITY = 32;

// The number of slots under each element of the outermost tuple of `count` slots.
size_t slot_stride(size_t count) {
  size_t stride = 1;
  while (stride * SLOT_ARITY < count) stride *= SLOT_ARITY;
  return stride;
}

// Writes leaves `begin` to `end` as one tuple, recursing when there are more than SLOT_ARITY. 70
// leaves become three inner tuples of 32, 32 and 6. Types, initial values and patterns all pass
// through here, so their shapes agree, and slot_chunk must follow the same division.
void nest_slots(const std::vector<TokenStream>& leaves, size_t begin, size_t end,
                TokenStream& out) {
  TokenStream inner;
  const size_t count = end - begin;
  if (count <= SLOT_ARITY) {
    // The comma after each leaf matters for a single one: `(a,)` is a tuple, while `(a)` is only
    // `a` in parentheses and `.0` on it would fail.
    for (size_t i = begin; i < end; ++i) quote_into(inner, "#leaf,", {{"leaf", leaves[i]}});
  } else {
    const size_t stride = slot_stride(count);
    for (size_t first = begin; first < end; first += stride) {
      // The last group is cut at `end` and may be smaller than the others; it is then nested by
      // its own size, not by the stride of its siblings.
      nest_slots(leaves, first, first + stride < end ? first + stride : end, inner);
      quote_into(inner, ",");
    }
  }
  quote_into(out, "(#inner)", {{"inner", std::move(inner)}});
}

}  // namespace

TokenStream nested_slots(const std::vector<TokenStream>& leaves) {
  TokenStream out;
  nest_slots(leaves, 0, leaves.size(), out);
  return out;
}

// Follows the nesting of nest_slots down to the innermost tuple that holds slot `index`. The
// caller must pass an index below `count`, and the same `count` the slots were declared with,
// since the path depends on both. `index_in_chunk` may be null.
TokenStream slot_chunk(size_t index, size_t count, size_t* index_in_chunk) {
  TokenStream out = quote("__slots");
  while (count > SLOT_ARITY) {
    const size_t stride = slot_stride(count);
    // For index 67 of 70 the stride is 32, so child 2 is taken, the index becomes 3 and the count
    // 70 - 64 = 6. The loop ends with `__slots.2`, and slot_access adds `.3`.
    const size_t child = index / stride;
    quote_into(out, ".#child", {{"child", syntax::unsuffixed_integer_literal(child)}});
    index -= child * stride;
    // The last child may hold fewer slots than a full stride. Its real size decides whether it is
    // nested further: slot 1024 of 1025 lies in a child of one and is `__slots.1.0`.
    count = stride < count - child * stride ? stride : count - child * stride;
  }
  if (index_in_chunk != nullptr) *index_in_chunk = index;
  return out;
}

TokenStream slot_access(size_t index, size_t count) {
  size_t index_in_chunk = 0;
  TokenStream out = slot_chunk(index, count, &index_in_chunk);
  // Tuple indices in Rust take no type suffix, so the literal has to be the unsuffixed kind.
  quote_into(out, ".#index", {{"index", syntax::unsuffixed_integer_literal(index_in_chunk)}});
  return out;
}

// Wrapping each type in `Option` lets a slot start as `None` and be tested later for an element
// that never came.
std::vector<TokenStream> option_types(const std::vector<TokenStream>& slot_types) {
  std::vector<TokenStream> options;
  options.reserve(slot_types.size());
  for (const TokenStream& type : slot_types)
    options.push_back(quote("_wexel::__private::Option<#type>", {{"type", type}}));
  return options;
}

void declare_slots(TokenStream& out, const std::vector<TokenStream>& slot_types) {
  // With no slots there is no `__slots` local at all. build_from_slots has no patterns in that
  // case and returns before it would name it.
  if (slot_types.empty()) return;
  quote_into(out, "let mut __slots: #slots_type = #empty;",
             {{"slots_type", nested_slots(option_types(slot_types))},
              {"empty", nested_slots(std::vector<TokenStream>(
                            slot_types.size(), quote("_wexel::__private::None")))}});
}

// Builds the final `Ok(...)` from a value per field, in field order. `slot_of` must number the
// slots in field order without gaps, because the patterns are collected in that order and nested
// as the slots were. Fields a, skipped b and c give the values `__v0`, b's default, `__v1` and the
// pattern `(Some(__v0), Some(__v1),)`.
TokenStream build_from_slots(const TokenStream& value_path, const Parameters& params,
                             const std::vector<ast::Field>& fields,
                             const std::vector<Option<size_t>>& slot_of,
                             const attr::Container& cattrs, bool named_fields) {
  std::vector<TokenStream> values;
  std::vector<TokenStream> patterns;
  values.reserve(fields.size());
  for (size_t i = 0; i < fields.size(); ++i) {
    const ast::Field& field = fields[i];
    // A skipped field is never read, so its value is made here in place. If it comes from the
    // container's default, `__default` must already be in scope.
    if (field.attrs.skip_deserializing()) {
      values.push_back(fragment::into_expr(expr_is_missing(field, cattrs)));
    } else if (slot_of[i]) {
      syntax::Ident value{"__v" + std::to_string(*slot_of[i]), false, syntax::Span{}};
      patterns.push_back(quote("_wexel::__private::Some(#value)", {{"value", value}}));
      values.push_back(quote("#value", {{"value", value}}));
    } else {
      // A field that is neither skipped nor in a slot is expected in a local named by field_i,
      // which the caller has to have declared. deserialize_seq gives every unskipped field a slot
      // and so does not reach this.
      values.push_back(quote("#field", {{"field", field_i(i)}}));
    }
  }
  TokenStream result;
  if (named_fields) {
    std::vector<TokenStream> members;
    members.reserve(fields.size());
    for (const ast::Field& field : fields) members.push_back(syntax::tokens_of(field.member));
    result = quote(
        "#value_path { #(#member: #value),* }",
        {{"value_path", value_path}, {"member", std::move(members)}, {"value", std::move(values)}});
  } else {
    result = quote("#value_path(#(#value),*)",
                   {{"value_path", value_path}, {"value", std::move(values)}});
  }
  result = quote("_wexel::__private::Ok(#result)",
                 {{"result", into_this_type(params, std::move(result))}});
  // Without patterns no `__slots` exists to match on, so the plain expression is the whole result.
  if (patterns.empty()) return result;
  // Every slot holds a value by now; the match only takes them out of their `Option`s.
  return quote(R"(
    match __slots {
      #pattern => #result,
      _ => _wexel::__private::de::unfilled_slot(),
    }
  )",
               {{"pattern", nested_slots(patterns)}, {"result", std::move(result)}});
}

// The visitor needs no markers and no generics here, and it implements only `visit_unit`, which
// answers with the value itself. Any other kind of input falls to the trait's own methods.
Fragment deserialize_unit_struct(const Parameters& params, const attr::Container& cattrs) {
  const std::string expecting =
      cattrs.expecting() ? *cattrs.expecting() : "unit struct " + params.type_name();
  return Fragment::block(quote(R"(
    struct __Visitor;
    impl<'de> _wexel::de::Visitor<'de> for __Visitor {
      type Value = #this_type;
      #expecting_method
      #[inline]
      fn visit_unit<__E>(self) -> _wexel::__private::Result<Self::Value, __E>
      where
        __E: _wexel::de::Error,
      {
        _wexel::__private::Ok(#this_value)
      }
    }
    _wexel::Deserializer::deserialize_unit_struct(__deserializer, #container_name, __Visitor)
  )",
                               {{"this_type", params.this_type},
                                {"expecting_method", expecting_method(expecting)},
                                {"this_value", params.this_value},
                                {"container_name", container_name(cattrs)}}));
}

// Generates a visitor and the call that drives it, for tuple structs, newtype structs and tuple
// variants alike. `variant_ident` is null for a struct. A non-null `deserializer` overrides the
// usual source and is pointed to only during this call.
Fragment deserialize_tuple(const syntax::Ident* variant_ident, const Parameters& params,
                           const std::vector<ast::Field>& fields, const attr::Container& cattrs,
                           const TokenStream* deserializer) {
  std::string expecting;
  if (cattrs.expecting()) {
    expecting = *cattrs.expecting();
  } else if (variant_ident != nullptr) {
    expecting = "tuple variant " + params.type_name() + "::" + ident_text(*variant_ident);
  } else {
    expecting = "tuple struct " + params.type_name();
  }
  const TokenStream path = value_path(params, variant_ident);

  TokenStream newtype_method;
  // A struct with one field gets `visit_newtype_struct` next to `visit_seq`, so both a bare inner
  // value and a sequence are accepted. A variant gets only the sequence form.
  if (variant_ident == nullptr && fields.size() == 1)
    newtype_method = deserialize_newtype_struct(path, params, fields.front());
  TokenStream seq_body =
      fragment::into_stmts(deserialize_seq(path, params, fields, cattrs, expecting));
  const TokenStream access_var = all_skipped(fields) ? quote("_") : quote("mut __seq");

  const syntax::TokenTree field_count = syntax::integer_literal(fields.size(), "usize");
  TokenStream visitor = visitor_value(params);
  TokenStream drive_call;
  // The given deserializer is tested first, so a variant read through one never touches
  // `__variant`. The other branches expect `__variant` or `__deserializer` to be in scope where
  // the block is placed.
  if (deserializer != nullptr) {
    drive_call = quote(
        "_wexel::Deserializer::deserialize_tuple(#deserializer, #field_count, #visitor_value)",
        {{"deserializer", *deserializer},
         {"field_count", field_count},
         {"visitor_value", std::move(visitor)}});
  } else if (variant_ident != nullptr) {
    drive_call =
        quote("_wexel::de::VariantAccess::tuple_variant(__variant, #field_count, #visitor_value)",
              {{"field_count", field_count}, {"visitor_value", std::move(visitor)}});
  } else if (fields.size() == 1) {
    drive_call = quote(
        "_wexel::Deserializer::deserialize_newtype_struct(__deserializer, #container_name, "
        "#visitor_value)",
        {{"container_name", container_name(cattrs)}, {"visitor_value", std::move(visitor)}});
  } else {
    drive_call = quote(
        "_wexel::Deserializer::deserialize_tuple_struct(__deserializer, #container_name, "
        "#field_count, #visitor_value)",
        {{"container_name", container_name(cattrs)},
         {"field_count", field_count},
         {"visitor_value", std::move(visitor)}});
  }

  return Fragment::block(quote(R"(
    #visitor_decl
    impl #de_impl_generics _wexel::de::Visitor<#de_lifetime> for __Visitor #de_ty_generics #where_clause {
      type Value = #this_type #ty_generics;
      #expecting_method
      #newtype_method
      #[inline]
      fn visit_seq<__A>(self, #access_var: __A) -> _wexel::__private::Result<Self::Value, __A::Error>
      where
        __A: _wexel::de::SeqAccess<#de_lifetime>,
      {
        #seq_body
      }
    }
    #drive_call
  )",
                               {{"visitor_decl", visitor_decl(params)},
                                {"de_impl_generics", params.de_impl_generics},
                                {"de_lifetime", params.de_lifetime},
                                {"de_ty_generics", params.de_ty_generics},
                                {"where_clause", params.where_clause},
                                {"this_type", params.this_type},
                                {"ty_generics", params.ty_generics},
                                {"expecting_method", expecting_method(expecting)},
                                {"newtype_method", std::move(newtype_method)},
                                {"access_var", access_var},
                                {"seq_body", std::move(seq_body)},
                                {"drive_call", std::move(drive_call)}}));
}

// Reads the single field straight from the inner deserializer `__e`, with no slot and no sequence.
// The result goes through the same `value_path` and conversion as in the sequence form, so both
// methods build the same value.
TokenStream deserialize_newtype_struct(const TokenStream& value_path, const Parameters& params,
                                       const ast::Field& field) {
  TokenStream value;
  if (const syntax::ExprPath* path = field.attrs.deserialize_with()) {
    value = quote("try!(#path(__e))", {{"path", *path}});
  } else {
    const syntax::Span span = field_span(field);
    // Only the tokens around the type are moved to the field. The type keeps its own, so an error
    // within it still points at the exact part.
    value = quote("try!(#lt #field_type #as_deserialize(__e))",
                  {{"lt", spanned("<", span)},
                   {"field_type", *field.ty},
                   {"as_deserialize", spanned("as _wexel::Deserialize>::deserialize", span)}});
  }
  TokenStream result =
      into_this_type(params, quote("#value_path(__field0)", {{"value_path", value_path}}));
  return quote(R"(
    #[inline]
    fn visit_newtype_struct<__E>(self, __e: __E) -> _wexel::__private::Result<Self::Value, __E::Error>
    where
      __E: _wexel::Deserializer<#de_lifetime>,
    {
      let __field0: #field_type = #value;
      _wexel::__private::Ok(#result)
    }
  )",
               {{"de_lifetime", params.de_lifetime},
                {"field_type", *field.ty},
                {"value", std::move(value)},
                {"result", std::move(result)}});
}

// A custom expecting text replaces the whole message, count included. Otherwise a count of 1 gives
// `tuple struct P with 1 element` and 0 or 3 use the plural.
std::string sequence_length_text(const attr::Container& cattrs, std::string_view expecting,
                                 size_t count) {
  if (cattrs.expecting()) return *cattrs.expecting();
  if (count == 1) return std::string(expecting) + " with 1 element";
  return std::string(expecting) + " with " + std::to_string(count) + " elements";
}

// Generates the body of `visit_seq` in a fixed order: the container default, the empty slots, one
// read per unskipped field, the field defaults, and the final value. Each part uses locals from
// the ones before it.
Fragment deserialize_seq(const TokenStream& value_path, const Parameters& params,
                         const std::vector<ast::Field>& fields, const attr::Container& cattrs,
                         std::string_view expecting) {
  size_t count = 0;
  for (const ast::Field& field : fields)
    if (!field.attrs.skip_deserializing()) ++count;
  const syntax::TokenTree length_literal =
      syntax::string_literal(sequence_length_text(cattrs, expecting, count));

  // Each element is read by a statement of its own into its slot, and the value is built from
  // the slots at the end: an expression holding one early return per field makes the
  // compiler's work grow with the square of the field count, and one local per field would
  // nest one scope per field, which the compiler's debug information of a very large struct
  // cannot take.
  TokenStream out = default_let(cattrs);
  // Maps field position to slot number and stays empty for skipped fields. With the second of
  // three fields skipped it holds 0, nothing, 1, so the third field is element 1 of the input.
  std::vector<Option<size_t>> slot_of(fields.size());
  std::vector<TokenStream> slot_types;
  slot_types.reserve(fields.size());
  for (size_t i = 0; i < fields.size(); ++i) {
    const ast::Field& field = fields[i];
    if (field.attrs.skip_deserializing()) continue;
    slot_of[i] = slot_types.size();
    slot_types.push_back(syntax::tokens_of(*field.ty));
  }
  declare_slots(out, slot_types);
  // Reads must be emitted in field order, as a sequence hands out its elements only once and in
  // order.
  for (size_t i = 0; i < fields.size(); ++i) {
    const ast::Field& field = fields[i];
    if (!slot_of[i]) continue;
    const size_t index = *slot_of[i];
    const TokenStream slot = slot_access(index, slot_types.size());
    // The custom function is reached through a wrapper type, as `next_element` needs a type that
    // implements `Deserialize`. Mapping out `__wrap.value` leaves the bare field type in the slot,
    // and a missing element leaves the slot `None`.
    if (const syntax::ExprPath* path = field.attrs.deserialize_with()) {
      Wrapper wrapper = wrap_deserialize_field_with(params, *field.ty, *path);
      quote_into(out, R"(
        {
          #wrapper_def
          #slot = _wexel::__private::Option::map(
            try!(_wexel::de::SeqAccess::next_element::<#wrapper_type>(&mut __seq)),
            |__wrap| __wrap.value);
        }
      )",
                 {{"wrapper_def", std::move(wrapper.def)},
                  {"slot", slot},
                  {"wrapper_type", std::move(wrapper.type)}});
      if (field.attrs.default_().kind == attr::Default::Kind::None) {
        // Without a default the sequence is too short: nothing after it is read.
        quote_into(out, R"(
          if _wexel::__private::Option::is_none(&#slot) {
            return _wexel::__private::Err(_wexel::de::Error::invalid_length(#index, &#length_text));
          }
        )",
                   {{"slot", slot},
                    {"index", syntax::integer_literal(index, "usize")},
                    {"length_text", length_literal}});
      }
      continue;
    }
    quote_into(
        out, "try!(#read);",
        {{"read",
          read_call(field, slot_types[index],
                    quote("_wexel::__private::de::SeqElement(&mut __seq, #index, #length_text)",
                          {{"index", syntax::integer_literal(index, "usize")},
                           {"length_text", length_literal}}),
                    slot, field.attrs.default_().kind == attr::Default::Kind::None ? 1u : 0u)}});
  }
  // Field defaults are filled in only after the last read, so none of their functions run when an
  // element fails to deserialize.
  for (size_t i = 0; i < fields.size(); ++i) {
    const ast::Field& field = fields[i];
    const attr::Default& field_default = field.attrs.default_();
    if (!slot_of[i] || field_default.kind == attr::Default::Kind::None) continue;
    TokenStream absent_value = field_default_value(field);
    quote_into(out, R"(
      if _wexel::__private::Option::is_none(&#slot) {
        #slot = _wexel::__private::Some(#absent_value);
      }
    )",
               {{"slot", slot_access(*slot_of[i], slot_types.size())},
                {"absent_value", std::move(absent_value)}});
  }
  syntax::extend(out, build_from_slots(value_path, params, fields, slot_of, cattrs,
                                       /*named_fields=*/false));
  return Fragment::block(std::move(out));
}

}  // namespace wexel::de
