/*
 * Turns a parsed struct or enum into the tokens of its generated Rust `serialize` body. Structs
 * get a newtype, tuple, struct or map form; enums get a `match` with one arm per variant. The
 * forms that open a state share a pattern: a visitor yields a statement per serialized field,
 * length_fold a length where one is announced, and a template opens the state, runs the statements
 * and ends it. Fixed names join the pieces: statements write to `__wexel_state`, which the
 * template must declare, and templates read `__serializer`, which the enclosing function must
 * provide.
 */
#include "ser_body.h"

#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "bound.h"
#include "fault.h"
#include "internals/respan.h"
#include "syntax/print.h"
#include "syntax/quote.h"

namespace wexel::ser {

namespace {

using fragment::Fragment;
using syntax::quote;
using syntax::quote_into;
using syntax::TokenStream;

// Puts the given span on the tokens of the call path, so that a Rust error about the call, such as
// a field type without `Serialize`, is reported at the field.
TokenStream spanned(std::string_view path, syntax::Span span) {
  return internals::respan(quote(path), span);
}

// The serialize name comes from the container's attributes and may differ from the Rust type name.
TokenStream name_literal(const attr::Container& cattrs) {
  return {syntax::string_literal(cattrs.name().serialize_name())};
}

// Binding of the unnamed field at position `i`, counted over the declared fields. The match
// patterns for tuple variants and the generated statements both take the name from here, so they
// agree.
TokenStream field_binding(size_t i) { return {syntax::make_ident("__field" + std::to_string(i))}; }

// `#start + #term + ...` over the fields serialized, where a field with `skip_serializing_if`
// counts `if #path(#field_expr) { 0 } else { 1 }` and every other one `1`.
template <class FieldExpr>
TokenStream length_fold(TokenStream start, const std::vector<ast::Field>& fields,
                        FieldExpr field_expr) {
  // For three fields, the second skipped and the third conditional, a start of `0` grows to `0 + 1
  // + if #path(...) { 0 } else { 1 }`, which is 1 or 2 at run time.
  TokenStream len = std::move(start);
  for (size_t i = 0; i < fields.size(); ++i) {
    const ast::Field& field = fields[i];
    // The index still advances past a skipped field, so field_expr receives the declared position:
    // the third field stays `__field2` even if the second is skipped.
    if (field.attrs.skip_serializing()) continue;
    if (const syntax::ExprPath* path = field.attrs.skip_serializing_if()) {
      // The visitors generate a second test of the same predicate before the field is written. The
      // announced length matches what is written as long as the predicate answers alike both
      // times.
      quote_into(len, "+ if #path(#field_expr) { 0 } else { 1 }",
                 {{"path", *path}, {"field_expr", field_expr(i, field)}});
    } else {
      quote_into(len, "+ 1");
    }
  }
  return len;
}

// Fields and variants with their own serializing function are wrapped by generators still to
// come; until then no output beats one that ignores the function.
void require_no_serialize_with(const syntax::ExprPath* path) {
  if (path != nullptr) fault("internal error: custom serializing functions are not generated yet");
}

// Decides whether a state binding needs `mut`. A field with `skip_serializing_if` counts as
// serialized, because the statement that borrows the state is generated whatever the predicate
// yields at run time. An empty list gives false.
bool any_serialized(const std::vector<ast::Field>& fields) {
  for (const ast::Field& field : fields)
    if (!field.attrs.skip_serializing()) return true;
  return false;
}

// The shape a representation serializes: a newtype variant whose one field is skipped counts
// as a unit variant.
ast::Style effective_style(const ast::Variant& variant) {
  // front() relies on a newtype variant having its one field. Only the choice of the serializer
  // call changes here: the match pattern in serialize_variant goes by variant.style and still
  // binds `__field0`.
  if (variant.style == ast::Style::Newtype && variant.fields.front().attrs.skip_serializing())
    return ast::Style::Unit;
  return variant.style;
}

// Contexts of variant bodies: the externally tagged form carries the names and the index.
struct ExternalTuple {
  TokenStream name;
  TokenStream index;
  TokenStream variant;
};
// The enum's name is not held here, because the struct variant functions take it as a separate
// argument.
struct ExternalStruct {
  TokenStream index;
  TokenStream variant;
};

// The enclosing match arm must have bound `__field0`, `__field1` and so on, since both the length
// and the element statements read these names. With no field serialized, the state is still opened
// with length 0 and ended.
Fragment serialize_tuple_variant(const ExternalTuple& context, const Parameters& params,
                                 const std::vector<ast::Field>& fields) {
  std::vector<TokenStream> elements = serialize_tuple_struct_visitor(
      fields, params, /*is_enum=*/true, TupleTrait::SerializeTupleVariant);
  TokenStream len =
      length_fold(quote("0"), fields, [](size_t i, const ast::Field&) { return field_binding(i); });
  return Fragment::block(quote(R"(
    let #mut __wexel_state = try!(_wexel::Serializer::serialize_tuple_variant(
        __serializer, #name, #index, #variant, #len));
    #(#element)*
    _wexel::ser::SerializeTupleVariant::end(__wexel_state)
  )",
                               {{"mut", mut_if(any_serialized(fields))},
                                {"name", context.name},
                                {"index", context.index},
                                {"variant", context.variant},
                                {"len", std::move(len)},
                                {"element", std::move(elements)}}));
}

// A flattened field can add any number of entries: the fields go into a map of unknown
// length inside a local wrapper that is serialized as the variant's newtype content.
Fragment serialize_struct_variant_with_flatten(const ExternalStruct& context,
                                               const Parameters& params,
                                               const std::vector<ast::Field>& fields,
                                               const TokenStream& name) {
  // These statements land inside the wrapper's own `serialize`, where `__wexel_state` is a map
  // state, hence the map trait.
  std::vector<TokenStream> field_stmts =
      serialize_struct_visitor(fields, params, /*is_enum=*/true, StructTrait::SerializeMap);
  // Both lists cover skipped fields too, so that the tuple type, the destructuring pattern and the
  // tuple value line up position by position.
  std::vector<TokenStream> field_types;
  std::vector<TokenStream> members;
  for (const ast::Field& field : fields) {
    field_types.push_back(syntax::tokens_of(*field.ty));
    members.push_back(syntax::tokens_of(field.member));
  }
  // The wrapper stores references, so its generics need a lifetime that the enum's own generics do
  // not have. The phantom type below keeps the enum's generics without it.
  const syntax::Generics local = bound::with_lifetime_bound(params.generics, "'__a");
  // A Rust item cannot see the local variables of the function around it, so the bindings travel
  // through `data` and are bound again under the same names inside `serialize`, where the field
  // statements use them unchanged. The comma after each element keeps a single field a tuple, as
  // in `(a,)`. The phantom member uses the enum's type parameters that no field of this variant
  // mentions.
  return Fragment::block(quote(R"(
    struct __EnumFlatten #local_generics #where_clause {
      data: (#(&'__a #field_type,)*),
      phantom: _wexel::__private::PhantomData<#this_type #ty_generics>,
    }
    impl #local_impl_generics _wexel::Serialize for __EnumFlatten #local_ty_generics #where_clause {
      fn serialize<__S>(&self, __serializer: __S) -> _wexel::__private::Result<__S::Ok, __S::Error>
      where
        __S: _wexel::Serializer,
      {
        let (#(#member,)*) = self.data;
        let #mut __wexel_state = try!(_wexel::Serializer::serialize_map(
            __serializer, _wexel::__private::None));
        #(#field_stmt)*
        _wexel::ser::SerializeMap::end(__wexel_state)
      }
    }
    _wexel::Serializer::serialize_newtype_variant(
      __serializer, #name, #index, #variant,
      &__EnumFlatten {
        data: (#(#member,)*),
        phantom: _wexel::__private::PhantomData::<#this_type #ty_generics>,
      })
  )",
                               {{"local_generics", syntax::tokens_of(local)},
                                {"where_clause", syntax::where_clause(params.generics)},
                                {"field_type", std::move(field_types)},
                                {"this_type", params.this_type},
                                {"ty_generics", syntax::type_generics(params.generics)},
                                {"local_impl_generics", syntax::impl_generics(local)},
                                {"local_ty_generics", syntax::type_generics(local)},
                                {"member", std::move(members)},
                                {"mut", mut_if(any_serialized(fields))},
                                {"field_stmt", std::move(field_stmts)},
                                {"name", name},
                                {"index", context.index},
                                {"variant", context.variant}}));
}

Fragment serialize_struct_variant(const ExternalStruct& context, const Parameters& params,
                                  const std::vector<ast::Field>& fields, const TokenStream& name) {
  // One flattened field switches the whole variant to the map form, even if that field is skipped,
  // as the skip attribute is not consulted here. The choice must come before the visitor runs,
  // because the trait passed to it has to fit the state that the template opens.
  for (const ast::Field& field : fields) {
    if (field.attrs.flatten())
      return serialize_struct_variant_with_flatten(context, params, fields, name);
  }
  std::vector<TokenStream> field_stmts = serialize_struct_visitor(
      fields, params, /*is_enum=*/true, StructTrait::SerializeStructVariant);
  // Predicates receive the bare binding, which `ref` in the match pattern has already made a
  // reference. For structs, get_member supplies the reference instead.
  TokenStream len = length_fold(quote("0"), fields, [](size_t, const ast::Field& field) {
    return syntax::tokens_of(field.member);
  });
  return Fragment::block(quote(R"(
    let #mut __wexel_state = try!(_wexel::Serializer::serialize_struct_variant(
        __serializer, #name, #index, #variant, #len,));
    #(#field_stmt)*
    _wexel::ser::SerializeStructVariant::end(__wexel_state)
  )",
                               {{"mut", mut_if(any_serialized(fields))},
                                {"name", name},
                                {"index", context.index},
                                {"variant", context.variant},
                                {"len", std::move(len)},
                                {"field_stmt", std::move(field_stmts)}}));
}

// Chooses the serializer call by effective style and gives it three literals: the enum's serialize
// name, the variant's index as a `u32` and the variant's serialize name. Bodies made of one call
// become expressions, those that open a state become blocks.
Fragment serialize_externally_tagged_variant(const Parameters& params, const ast::Variant& variant,
                                             uint32_t index, const attr::Container& cattrs) {
  const TokenStream name = name_literal(cattrs);
  TokenStream index_lit{syntax::integer_literal(index, "u32")};
  TokenStream variant_name{syntax::string_literal(variant.attrs.name().serialize_name())};
  switch (effective_style(variant)) {
    case ast::Style::Unit:
      // A newtype variant with a skipped field also ends up here; its arm binds `__field0`, but
      // this call does not read it.
      return Fragment::expr(quote(
          "_wexel::Serializer::serialize_unit_variant(__serializer, #name, #index, #variant,)",
          {{"name", name}, {"index", std::move(index_lit)}, {"variant", std::move(variant_name)}}));
    case ast::Style::Newtype: {
      const ast::Field& field = variant.fields.front();
      require_no_serialize_with(field.attrs.serialize_with());
      // The field's span goes on the call path only. The value is the binding from the match
      // pattern, already a reference, so no `&` is added.
      return Fragment::expr(quote(
          "#func(__serializer, #name, #index, #variant, #value,)",
          {{"func", spanned("_wexel::Serializer::serialize_newtype_variant", field_span(field))},
           {"name", name},
           {"index", std::move(index_lit)},
           {"variant", std::move(variant_name)},
           {"value", field_binding(0)}}));
    }
    case ast::Style::Tuple:
      return serialize_tuple_variant(
          ExternalTuple{name, std::move(index_lit), std::move(variant_name)}, params,
          variant.fields);
    case ast::Style::Struct:
      return serialize_struct_variant(ExternalStruct{std::move(index_lit), std::move(variant_name)},
                                      params, variant.fields, name);
  }
  // Reached only if the style holds a value outside its enumerators, since each case returns.
  fault("internal error: entered unreachable code");
}

// Builds one complete match arm, pattern and body. For a variant that is serialized, the pattern
// binds the declared fields under the names that the body's statements and length use, so a change
// to the naming on one side has to be made on the other.
TokenStream serialize_variant(const Parameters& params, const ast::Variant& variant, uint32_t index,
                              const attr::Container& cattrs) {
  // A skipped variant still gets an arm, because Rust requires the match to cover the whole enum.
  // Serializing such a value then yields an error at run time instead of failing the build.
  if (variant.attrs.skip_serializing()) {
    // The part of the pattern that ignores the fields; it stays empty for a unit variant, which
    // has none.
    TokenStream rest;
    switch (variant.style) {
      case ast::Style::Struct:
        rest = quote("{ .. }");
        break;
      case ast::Style::Tuple:
      case ast::Style::Newtype:
        rest = quote("( .. )");
        break;
      case ast::Style::Unit:
        break;
    }
    // A raw identifier keeps its prefix: for type name `E` and variant `r#type` the message reads
    // `the enum variant E::r#type cannot be serialized`.
    const std::string message = "the enum variant " + params.type_name() +
                                "::" + (variant.ident.raw ? "r#" : "") + variant.ident.text +
                                " cannot be serialized";
    return quote(
        "#this_value::#variant_ident #rest => "
        "_wexel::__private::Err(_wexel::ser::Error::custom(#message)),",
        {{"this_value", params.this_value},
         {"variant_ident", variant.ident},
         {"rest", std::move(rest)},
         {"message", syntax::string_literal(message)}});
  }

  require_no_serialize_with(variant.attrs.serialize_with());
  // The arms match on the dereferenced self variable, so the patterns bind with `ref`; a plain
  // binding would try to move the field out of a borrowed value.
  TokenStream case_;
  switch (variant.style) {
    case ast::Style::Unit:
      case_ = quote("#this_value::#variant_ident",
                    {{"this_value", params.this_value}, {"variant_ident", variant.ident}});
      break;
    case ast::Style::Newtype:
      case_ = quote("#this_value::#variant_ident(ref __field0)",
                    {{"this_value", params.this_value}, {"variant_ident", variant.ident}});
      break;
    case ast::Style::Tuple: {
      std::vector<TokenStream> bindings;
      // Two fields give `(ref __field0, ref __field1)`. Skipped fields are bound as well, as the
      // pattern has to list each position.
      for (size_t i = 0; i < variant.fields.size(); ++i) bindings.push_back(field_binding(i));
      case_ = quote("#this_value::#variant_ident(#(ref #binding),*)",
                    {{"this_value", params.this_value},
                     {"variant_ident", variant.ident},
                     {"binding", std::move(bindings)}});
      break;
    }
    case ast::Style::Struct: {
      std::vector<TokenStream> members;
      // The shorthand pattern `{ ref a, ref b }` binds the fields under their own names, which
      // serialize_struct_visitor uses as field expressions when is_enum is set.
      for (const ast::Field& field : variant.fields)
        members.push_back(syntax::tokens_of(field.member));
      case_ = quote("#this_value::#variant_ident { #(ref #member),* }",
                    {{"this_value", params.this_value},
                     {"variant_ident", variant.ident},
                     {"member", std::move(members)}});
      break;
    }
  }

  Fragment body;
  switch (cattrs.tag().kind) {
    case attr::TagType::Kind::External:
      body = serialize_externally_tagged_variant(params, variant, index, cattrs);
      break;
    case attr::TagType::Kind::Internal:
    case attr::TagType::Kind::Adjacent:
    case attr::TagType::Kind::None:
      // Internally and adjacently tagged and untagged enums are generated by the
      // representation generators still to come; until then no output beats a wrong one.
      fault("internal error: this enum representation is not generated yet");
  }
  // serialize_enum joins the arms without a separator, so each arm must end itself: the skipped
  // arm carries a literal comma, while here that is left to the Match form of the body.
  return quote("#case => #body",
               {{"case", std::move(case_)}, {"body", fragment::Match{std::move(body)}}});
}

}  // namespace

// The three traits take the same arguments but not the same method name: a plain tuple has
// `serialize_element`, the other two `serialize_field`. Keeping the choice here lets the visitor
// use one template.
TokenStream serialize_element(TupleTrait tuple_trait, syntax::Span span) {
  switch (tuple_trait) {
    case TupleTrait::SerializeTuple:
      return spanned("_wexel::ser::SerializeTuple::serialize_element", span);
    case TupleTrait::SerializeTupleStruct:
      return spanned("_wexel::ser::SerializeTupleStruct::serialize_field", span);
    case TupleTrait::SerializeTupleVariant:
      return spanned("_wexel::ser::SerializeTupleVariant::serialize_field", span);
  }
  fault("internal error: entered unreachable code");
}

// A map's `serialize_entry` takes key and value in one call, in the same order as the struct
// methods, so `(state, key, value)` fits all three traits.
TokenStream serialize_field(StructTrait struct_trait, syntax::Span span) {
  switch (struct_trait) {
    case StructTrait::SerializeMap:
      return spanned("_wexel::ser::SerializeMap::serialize_entry", span);
    case StructTrait::SerializeStruct:
      return spanned("_wexel::ser::SerializeStruct::serialize_field", span);
    case StructTrait::SerializeStructVariant:
      return spanned("_wexel::ser::SerializeStructVariant::serialize_field", span);
  }
  fault("internal error: entered unreachable code");
}

// Path of the call that reports a field left out by its predicate. An empty optional means there
// is nothing to call: a map entry is then just not written.
std::optional<TokenStream> skip_field(StructTrait struct_trait, syntax::Span span) {
  switch (struct_trait) {
    case StructTrait::SerializeMap:
      return std::nullopt;
    case StructTrait::SerializeStruct:
      return spanned("_wexel::ser::SerializeStruct::skip_field", span);
    case StructTrait::SerializeStructVariant:
      return spanned("_wexel::ser::SerializeStructVariant::skip_field", span);
  }
  fault("internal error: entered unreachable code");
}

// An empty stream leaves a plain `let __wexel_state`, which avoids Rust's unused `mut` warning
// when no generated statement borrows the state mutably.
TokenStream mut_if(bool is_mut) { return is_mut ? quote("mut") : TokenStream{}; }

// Yields an expression for a reference to the field's value. Statements and length both call it,
// so a predicate sees the same expression in both places.
TokenStream get_member(const Parameters& params, const ast::Field& field,
                       const ast::Member& member) {
  const syntax::ExprPath* getter = field.attrs.getter();
  // Only a remote impl may read through a getter; for a local type the attribute counts as an
  // internal error and stops generation.
  if (!params.is_remote) {
    if (getter != nullptr)
      fault("internal error: entered unreachable code: getter is only allowed for remote impls");
    // Rust does not allow a reference to a possibly misaligned field of a packed struct. The inner
    // braces copy the value into a temporary and the `&` borrows that, which requires the field's
    // type to be `Copy`.
    if (params.is_packed)
      return quote("&{#self_var.#member}", {{"self_var", params.self_var}, {"member", member}});
    return quote("&#self_var.#member", {{"self_var", params.self_var}, {"member", member}});
  }
  // The getter is tested before packing, because it replaces the direct field access altogether.
  // It gets the self variable, and its result is borrowed. The explicit type argument holds the
  // value to the type declared for the field, which for a remote type is written apart from the
  // real definition.
  if (getter != nullptr) {
    return quote("_wexel::__private::ser::constrain::<#ty>(&#getter(#self_var))",
                 {{"ty", *field.ty}, {"getter", *getter}, {"self_var", params.self_var}});
  }
  if (params.is_packed) {
    return quote("_wexel::__private::ser::constrain::<#ty>(&{#self_var.#member})",
                 {{"ty", *field.ty}, {"self_var", params.self_var}, {"member", member}});
  }
  return quote("_wexel::__private::ser::constrain::<#ty>(&#self_var.#member)",
               {{"ty", *field.ty}, {"self_var", params.self_var}, {"member", member}});
}

// Yields one statement per field that is not skipped, in declaration order, for a state the caller
// must open as `__wexel_state`. With is_enum the values come from the pattern bindings, otherwise
// from members of the self variable.
std::vector<TokenStream> serialize_tuple_struct_visitor(const std::vector<ast::Field>& fields,
                                                        const Parameters& params, bool is_enum,
                                                        TupleTrait tuple_trait) {
  std::vector<TokenStream> out;
  for (size_t i = 0; i < fields.size(); ++i) {
    const ast::Field& field = fields[i];
    if (field.attrs.skip_serializing()) continue;
    require_no_serialize_with(field.attrs.serialize_with());
    // Both forms use the declared position: with field 0 skipped, the first statement reads
    // `__field1` or member 1, not 0.
    TokenStream field_expr = is_enum ? field_binding(i) : get_member(params, field, ast::Member{i});
    TokenStream func = serialize_element(tuple_trait, field_span(field));
    if (const syntax::ExprPath* path = field.attrs.skip_serializing_if()) {
      // When the predicate holds, the state is not told about the missing element; it shows only
      // in the length, where length_fold counts 0 for it.
      out.push_back(quote(
          "if !#path(#field_expr) { try!(#func(&mut __wexel_state, #field_expr)); }",
          {{"path", *path}, {"field_expr", std::move(field_expr)}, {"func", std::move(func)}}));
    } else {
      out.push_back(quote("try!(#func(&mut __wexel_state, #field_expr));",
                          {{"func", std::move(func)}, {"field_expr", std::move(field_expr)}}));
    }
  }
  return out;
}

// Named counterpart of the tuple visitor: statements carry a key, and the trait decides what
// happens to a field left out. A flattened field needs the map trait, since its statement hands
// the state to FlatMapSerializer.
std::vector<TokenStream> serialize_struct_visitor(const std::vector<ast::Field>& fields,
                                                  const Parameters& params, bool is_enum,
                                                  StructTrait struct_trait) {
  std::vector<TokenStream> out;
  for (const ast::Field& field : fields) {
    if (field.attrs.skip_serializing()) continue;
    require_no_serialize_with(field.attrs.serialize_with());
    TokenStream field_expr =
        is_enum ? syntax::tokens_of(field.member) : get_member(params, field, field.member);
    // The key written is the serialize name from the attributes, while field_expr uses the Rust
    // member; with a renamed field the two differ.
    TokenStream key{syntax::string_literal(field.attrs.name().serialize_name())};
    const syntax::Span span = field_span(field);

    // A flattened field passes no key of its own: it serializes itself through FlatMapSerializer
    // into the open state, so its entries land beside those of the other fields. The key and field
    // expression are copied here because the conditional forms below use them again.
    TokenStream stmt = field.attrs.flatten()
                           ? quote(
                                 "try!(#ser(&#field_expr, "
                                 "_wexel::__private::ser::FlatMapSerializer(&mut __wexel_state)));",
                                 {{"ser", spanned("_wexel::Serialize::serialize", span)},
                                  {"field_expr", field_expr}})
                           : quote("try!(#func(&mut __wexel_state, #key, #field_expr));",
                                   {{"func", serialize_field(struct_trait, span)},
                                    {"key", key},
                                    {"field_expr", field_expr}});

    const syntax::ExprPath* skip_if = field.attrs.skip_serializing_if();
    if (skip_if == nullptr) {
      out.push_back(std::move(stmt));
    } else if (std::optional<TokenStream> skip_func = skip_field(struct_trait, span)) {
      // For field `a` with predicate `p` on a struct state, this amounts to `if !p(&self.a) {
      // write a } else { skip "a" }`. The length counts 0 for the field in the second case.
      out.push_back(quote(
          "if !#path(#field_expr) { #stmt } else { try!(#skip_func(&mut __wexel_state, #key)); }",
          {{"path", *skip_if},
           {"field_expr", std::move(field_expr)},
           {"stmt", std::move(stmt)},
           {"skip_func", std::move(*skip_func)},
           {"key", std::move(key)}}));
    } else {
      // Taken for the map trait, which has no skip call, so no `else` branch is generated.
      out.push_back(quote(
          "if !#path(#field_expr) { #stmt }",
          {{"path", *skip_if}, {"field_expr", std::move(field_expr)}, {"stmt", std::move(stmt)}}));
    }
  }
  return out;
}

// Yields the statement that writes the tag of an internally tagged struct. For other
// representations the stream is empty, and callers use that emptiness as the sign that there is no
// tag.
TokenStream serialize_struct_tag_field(const attr::Container& cattrs, StructTrait struct_trait) {
  if (cattrs.tag().kind != attr::TagType::Kind::Internal) return {};
  // The tag is written like an ordinary field, with the tag name as key and the container's
  // serialize name as value. No field stands behind it, hence the default span.
  return quote("try!(#func(&mut __wexel_state, #tag, #name));",
               {{"func", serialize_field(struct_trait, syntax::Span{})},
                {"tag", syntax::string_literal(cattrs.tag().tag)},
                {"name", name_literal(cattrs)}});
}

Fragment serialize_newtype_struct(const Parameters& params, const ast::Field& field,
                                  const attr::Container& cattrs) {
  // A newtype struct always serializes its one field: skip attributes do not apply.
  require_no_serialize_with(field.attrs.serialize_with());
  // A single call passes the value on, so neither a state nor a length is needed. Going through
  // get_member keeps packed and remote types working; in the plain case the value is a reference
  // to member 0.
  return Fragment::expr(
      quote("#func(__serializer, #name, #field_expr)",
            {{"func", spanned("_wexel::Serializer::serialize_newtype_struct", field_span(field))},
             {"name", name_literal(cattrs)},
             {"field_expr", get_member(params, field, ast::Member{size_t{0}})}}));
}

Fragment serialize_tuple_struct(const Parameters& params, const std::vector<ast::Field>& fields,
                                const attr::Container& cattrs) {
  std::vector<TokenStream> elements = serialize_tuple_struct_visitor(
      fields, params, /*is_enum=*/false, TupleTrait::SerializeTupleStruct);
  // The declared index goes to get_member just as in the visitor. Three unconditional fields with
  // the first one skipped give `0 + 1 + 1`, and the statements write members 1 and 2.
  TokenStream len = length_fold(quote("0"), fields, [&](size_t i, const ast::Field& field) {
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
  // The tag counts as one more field: it adds one to the length and needs a mutable state even if
  // no field is serialized.
  const bool tag_exists = !tag_field.empty();
  // The start is 1 with a tag and 0 without. A tagged struct with one plain and one conditional
  // field gives `true as usize + 1 + if ... { 0 } else { 1 }`, so 3, or 2 when the predicate
  // holds.
  TokenStream len = length_fold(
      quote(tag_exists ? "true as usize" : "false as usize"), fields,
      [&](size_t, const ast::Field& field) { return get_member(params, field, field.member); });
  // The tag statement stands before the field statements, so the tag is the first entry written.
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
  // Settled before tag_field is moved into the template's arguments, after which testing it for
  // emptiness would no longer tell whether there is a tag.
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
  // The size is widened to 64 bits before the comparison, so the check means the same whatever the
  // width of size_t: at most 4294967295 fields.
  WEXEL_CHECK(static_cast<uint64_t>(fields.size()) <= std::numeric_limits<uint32_t>::max(),
              "assertion failed: fields.len() as u64 <= u64::from(u32::max_value())");
  // has_flatten() must be true whenever a serialized field is flattened; the struct form would
  // otherwise hand its struct state to FlatMapSerializer.
  if (cattrs.has_flatten()) return serialize_struct_as_map(params, fields, cattrs);
  return serialize_struct_as_struct(params, fields, cattrs);
}

Fragment serialize_enum(const Parameters& params, const std::vector<ast::Variant>& variants,
                        const attr::Container& cattrs) {
  // Makes the narrowing of the index below lossless: with the maximum of 4294967295 variants, the
  // last index is 4294967294.
  WEXEL_CHECK(static_cast<uint64_t>(variants.size()) <= std::numeric_limits<uint32_t>::max(),
              "assertion failed: variants.len() as u64 <= u64::from(u32::max_value())");
  std::vector<TokenStream> arms;
  arms.reserve(variants.size());
  // The index is the declared position, skipped variants included: of `A`, `B` and `C` with `B`
  // skipped, `C` keeps index 2.
  for (size_t i = 0; i < variants.size(); ++i)
    arms.push_back(serialize_variant(params, variants[i], static_cast<uint32_t>(i), cattrs));
  // An enum without variants gives a match with no arms, which Rust accepts because there is no
  // value to cover.
  return Fragment::expr(quote("match *#self_var { #(#arm)* }",
                              {{"self_var", params.self_var}, {"arm", std::move(arms)}}));
}

}  // namespace wexel::ser
