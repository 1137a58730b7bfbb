// Identifier deserialization: names, bytes and indices to the cases of an identifier enum.
#include <set>
#include <string>
#include <utility>

#include "de/identifier.h"
#include "de/struct.h"
#include "fault.h"
#include "support/fragment.h"
#include "syntax/print.h"
#include "syntax/quote.h"

namespace wexel::de {

namespace {

using fragment::Fragment;
using syntax::quote;
using syntax::quote_into;
using syntax::TokenStream;

// The scalar kinds a collecting identifier buffers as content: method, parameter type and
// content case.
struct ScalarVisit {
  // Spliced into the generated method as single identifiers, as are the other two members, so a
  // row can hold only plain names: a reference type such as a string slice does not fit here.
  std::string_view method;
  std::string_view ty;
  std::string_view content_case;
};
// Each row becomes one visitor method. The u8 row, for example, gives visit_u8 taking a u8 and
// returning __Field::__other(Content::U8(__value)). Strings, bytes and unit are written separately
// by deserialize_identifier.
constexpr ScalarVisit SCALAR_VISITS[] = {
    {"visit_bool", "bool", "Bool"}, {"visit_i8", "i8", "I8"},    {"visit_i16", "i16", "I16"},
    {"visit_i32", "i32", "I32"},    {"visit_i64", "i64", "I64"}, {"visit_u8", "u8", "U8"},
    {"visit_u16", "u16", "U16"},    {"visit_u32", "u32", "U32"}, {"visit_u64", "u64", "U64"},
    {"visit_f32", "f32", "F32"},    {"visit_f64", "f64", "F64"}, {"visit_char", "char", "Char"},
};

// Lists only the main name of each entry, not its aliases, so an error message offers one spelling
// per case. The constant must be called FIELDS or VARIANTS, because the error arms of
// deserialize_identifier refer to it by that name. Without entries the slice is empty.
TokenStream names_constant(std::string_view constant, const std::vector<IdentifierEntry>& entries) {
  std::vector<TokenStream> names;
  names.reserve(entries.size());
  for (const IdentifierEntry& entry : entries)
    names.push_back({syntax::string_literal(entry.name)});
  return quote("const #constant: &'static [&'static str] = &[#(#name),*];",
               {{"constant", syntax::make_ident(constant)}, {"name", std::move(names)}});
}

}  // namespace

Fragment deserialize_generated_identifier(const std::vector<IdentifierEntry>& fields) {
  // Unknown names and every other scalar are kept as content, for the flattened fields.
  const TokenStream unknown_result = quote("_wexel::__private::Ok(__Field::__other(__value))");
  // No borrowed fallback is passed: with collect_unknown the borrowed methods are written anyway
  // and reuse unknown_result, since by then __value has been rebound to the matching Content. As a
  // fallback is given, the arms refer to neither FIELDS nor VARIANTS.
  TokenStream visitor_methods = fragment::into_stmts(deserialize_identifier(
      quote("__Field"), fields, /*variant_names=*/false, &unknown_result, nullptr,
      /*collect_unknown=*/true, std::nullopt));
  // Every entry gets an enum case, also those known by name only, since the name arms and the map
  // reading loop both refer to them.
  std::vector<TokenStream> entry_idents;
  entry_idents.reserve(fields.size());
  for (const IdentifierEntry& entry : fields)
    entry_idents.push_back(syntax::tokens_of(entry.ident));

  // The __other case is also what uses the 'de parameter of the enum. Rust rejects an unused
  // lifetime parameter, so the case is needed even when there are no entries.
  return Fragment::block(quote(R"(
    #[allow(non_camel_case_types)]
    enum __Field<'de> {
      #(#entry_ident,)*
      __other(_wexel::__private::de::Content<'de>),
    }
    struct __FieldVisitor;
    impl<'de> _wexel::de::Visitor<'de> for __FieldVisitor {
      type Value = __Field<'de>;
      #visitor_methods
    }
    impl<'de> _wexel::Deserialize<'de> for __Field<'de> {
      #[inline]
      fn deserialize<__D>(__deserializer: __D) -> _wexel::__private::Result<Self, __D::Error>
      where
        __D: _wexel::Deserializer<'de>,
      {
        _wexel::Deserializer::deserialize_identifier(__deserializer, __FieldVisitor)
      }
    }
  )",
                               {{"entry_ident", std::move(entry_idents)},
                                {"visitor_methods", std::move(visitor_methods)}}));
}

// Splits the variants into those matched by name and an optional last one that takes whatever is
// unknown, then wraps the methods of deserialize_identifier in a local visitor and runs it on
// __deserializer, which the surrounding function must provide.
Fragment deserialize_custom_identifier(const Parameters& params,
                                       const std::vector<ast::Variant>& variants,
                                       const attr::Container& cattrs) {
  bool variant_names = false;
  switch (cattrs.identifier()) {
    case attr::Identifier::Variant:
      variant_names = true;
      break;
    case attr::Identifier::Field:
      break;
    case attr::Identifier::No:
      fault("custom identifier body for an enum that is not an identifier");
  }
  const TokenStream this_value = syntax::tokens_of(params.this_value);

  // The number of leading variants matched by name or index. Only the last variant can be the
  // fallback: for A, B and a last newtype C, this becomes 2 and C receives everything that is
  // neither A nor B.
  size_t ordinary = variants.size();
  TokenStream unknown_result;
  TokenStream unknown_result_borrowed;
  bool has_unknown_result = false;
  bool has_unknown_result_borrowed = false;
  if (!variants.empty()) {
    const ast::Variant& last = variants.back();
    // Tested before the newtype style, so the attribute wins when both hold. The input value is
    // dropped and the bare variant path is the result, which is why no borrowed form is needed.
    if (last.attrs.other()) {
      ordinary -= 1;
      has_unknown_result = true;
      unknown_result = quote("_wexel::__private::Ok(#this_value::#last_variant)",
                             {{"this_value", this_value}, {"last_variant", last.ident}});
    } else if (last.style == ast::Style::Newtype) {
      ordinary -= 1;
      has_unknown_result = true;
      has_unknown_result_borrowed = true;
      // These tokens are spliced into visit_u64, visit_str and visit_bytes alike, so __value is a
      // number, a string slice or a byte slice depending on the method. The inner type is
      // deserialized from it and its error, if any, passes through the map unchanged.
      unknown_result = quote(R"(
        _wexel::__private::Result::map(
          _wexel::Deserialize::deserialize(
            _wexel::__private::de::IdentifierDeserializer::from(__value)),
          #this_value::#last_variant)
      )",
                             {{"this_value", this_value}, {"last_variant", last.ident}});
      // Same result for input that lives as long as 'de: the Borrowed wrapper selects a different
      // conversion, so this form must stay out of the methods whose argument is only lent for the
      // call.
      unknown_result_borrowed = quote(R"(
        _wexel::__private::Result::map(
          _wexel::Deserialize::deserialize(
            _wexel::__private::de::IdentifierDeserializer::from(
              _wexel::__private::de::Borrowed(__value))),
          #this_value::#last_variant)
      )",
                                      {{"this_value", this_value}, {"last_variant", last.ident}});
    }
  }

  std::vector<IdentifierEntry> entries;
  entries.reserve(ordinary);
  // The fallback variant is left out, so its own name has no arm and reaches the fallback like any
  // other unknown name. These entries keep by_name_only false, hence the index of an entry equals
  // its variant's position.
  for (size_t i = 0; i < ordinary; ++i) {
    const ast::Variant& variant = variants[i];
    entries.push_back(IdentifierEntry{variant.attrs.name().deserialize_name(), variant.ident,
                                      variant.attrs.aliases()});
  }
  TokenStream constant;
  // With a fallback no arm reports an unknown name, so the constant would have no use; the tokens
  // stay empty and splice to nothing.
  if (!has_unknown_result)
    constant = names_constant(variant_names ? "VARIANTS" : "FIELDS", entries);

  TokenStream visitor_methods = fragment::into_stmts(deserialize_identifier(
      this_value, entries, variant_names, has_unknown_result ? &unknown_result : nullptr,
      has_unknown_result_borrowed ? &unknown_result_borrowed : nullptr, false, cattrs.expecting()));

  // The two PhantomData members mention the generics and the lifetime, because Rust does not
  // accept a struct with parameters that its fields leave unused.
  return Fragment::block(quote(R"(
    #names_constant
    struct __FieldVisitor #de_impl_generics #where_clause {
      marker: _wexel::__private::PhantomData<#this_type #ty_generics>,
      lifetime: _wexel::__private::PhantomData<&#de_lifetime ()>,
    }
    impl #de_impl_generics _wexel::de::Visitor<#de_lifetime> for __FieldVisitor #de_ty_generics #where_clause {
      type Value = #this_type #ty_generics;
      #visitor_methods
    }
    let __visitor = __FieldVisitor {
      marker: _wexel::__private::PhantomData::<#this_type #ty_generics>,
      lifetime: _wexel::__private::PhantomData,
    };
    _wexel::Deserializer::deserialize_identifier(__deserializer, __visitor)
  )",
                               {{"names_constant", std::move(constant)},
                                {"de_impl_generics", params.de_impl_generics},
                                {"where_clause", params.where_clause},
                                {"this_type", params.this_type},
                                {"ty_generics", params.ty_generics},
                                {"de_lifetime", params.de_lifetime},
                                {"de_ty_generics", params.de_ty_generics},
                                {"visitor_methods", std::move(visitor_methods)}}));
}

// Builds two sets of parallel lists, one element per accepted name and one per indexable entry,
// and splices them into match arms. Entries accepting {color, colour} and {size} give three name
// arms but only the indices 0 and 1. With collect_unknown the caller must also pass unknown_result
// and an enum called __Field with an __other case.
Fragment deserialize_identifier(const TokenStream& this_value,
                                const std::vector<IdentifierEntry>& fields, bool variant_names,
                                const TokenStream* unknown_result,
                                const TokenStream* unknown_result_borrowed, bool collect_unknown,
                                const Option<std::string>& expecting) {
  std::vector<TokenStream> name_literals;
  std::vector<TokenStream> byte_literals;
  std::vector<TokenStream> name_targets;
  std::vector<TokenStream> entry_targets;
  std::vector<TokenStream> indices;
  entry_targets.reserve(fields.size());
  indices.reserve(fields.size());
  for (size_t i = 0; i < fields.size(); ++i) {
    const IdentifierEntry& entry = fields[i];
    TokenStream target =
        quote("#this_value::#ident", {{"this_value", this_value}, {"ident", entry.ident}});
    // Only the aliases are matched, not entry.name, so the list has to contain the deserialize
    // name too. All three lists grow together, as the repetitions below pair them by position.
    for (const std::string& name : entry.aliases) {
      name_literals.push_back({syntax::string_literal(name)});
      byte_literals.push_back({syntax::byte_string_literal(name)});
      name_targets.push_back(target);
    }
    if (entry.by_name_only) continue;
    // The index is the number of targets so far, taken before the push. Counting this way rather
    // than using i keeps the indices dense when an entry known by name only is skipped.
    indices.push_back({syntax::integer_literal(entry_targets.size(), "u64")});
    entry_targets.push_back(std::move(target));
  }

  const std::string expecting_text = expecting       ? *expecting
                                     : variant_names ? "variant identifier"
                                                     : "field identifier";
  // The error constructors take text, so unknown bytes are converted first, with invalid UTF-8
  // replaced. A fallback or collected content needs the raw bytes instead, and nothing is spliced
  // then.
  const TokenStream bytes_as_text =
      unknown_result != nullptr || collect_unknown
          ? TokenStream{}
          : quote("let __value = &_wexel::__private::from_utf8_lossy(__value);");

  TokenStream text_content;
  TokenStream borrowed_text_content;
  TokenStream bytes_content;
  TokenStream borrowed_bytes_content;
  // Each snippet shadows __value with its Content form just before the unknown arm runs. Plain
  // visits copy into an owned String or ByteBuf because their argument is only lent for the call;
  // borrowed visits keep the reference.
  if (collect_unknown) {
    text_content = quote(
        "let __value = "
        "_wexel::__private::de::Content::String(_wexel::__private::ToString::to_string(__value));");
    borrowed_text_content = quote("let __value = _wexel::__private::de::Content::Str(__value);");
    bytes_content =
        quote("let __value = _wexel::__private::de::Content::ByteBuf(__value.to_vec());");
    borrowed_bytes_content = quote("let __value = _wexel::__private::de::Content::Bytes(__value);");
  }

  TokenStream unknown_arm;
  // A given fallback takes precedence over the errors. Those errors expect __value to be text,
  // which it no longer is once it has been rebound to Content.
  if (unknown_result != nullptr) {
    unknown_arm = *unknown_result;
  } else if (variant_names) {
    unknown_arm =
        quote("_wexel::__private::Err(_wexel::de::Error::unknown_variant(__value, VARIANTS))");
  } else {
    unknown_arm =
        quote("_wexel::__private::Err(_wexel::de::Error::unknown_field(__value, FIELDS))");
  }

  TokenStream out = expecting_method(expecting_text);
  if (collect_unknown) {
    // Includes visit_u64, so when collecting, a number is always kept as content and never taken
    // as a field index; the index lists built above go unused.
    for (const ScalarVisit& visit : SCALAR_VISITS) {
      quote_into(out, R"(
        fn #method<__E>(self, __value: #ty) -> _wexel::__private::Result<Self::Value, __E>
        where
          __E: _wexel::de::Error,
        {
          _wexel::__private::Ok(__Field::__other(_wexel::__private::de::Content::#content_case(__value)))
        }
      )",
                 {{"method", syntax::make_ident(visit.method)},
                  {"ty", syntax::make_ident(visit.ty)},
                  {"content_case", syntax::make_ident(visit.content_case)}});
    }
    // Cannot be a row of the table because this method has no __value argument.
    quote_into(out, R"(
      fn visit_unit<__E>(self) -> _wexel::__private::Result<Self::Value, __E>
      where
        __E: _wexel::de::Error,
      {
        _wexel::__private::Ok(__Field::__other(_wexel::__private::de::Content::Unit))
      }
    )");
  } else {
    TokenStream index_arm;
    if (unknown_result != nullptr) {
      index_arm = *unknown_result;
    } else {
      // Three indexable entries give "field index 0 <= i < 3". The count must be read before
      // entry_targets is moved into the quote below.
      const std::string index_text = std::string(variant_names ? "variant" : "field") +
                                     " index 0 <= i < " + std::to_string(entry_targets.size());
      index_arm = quote(R"(
        _wexel::__private::Err(_wexel::de::Error::invalid_value(
          _wexel::de::Unexpected::Unsigned(__value),
          &#index_text,
        ))
      )",
                        {{"index_text", syntax::string_literal(index_text)}});
    }
    quote_into(out, R"(
      fn visit_u64<__E>(self, __value: u64) -> _wexel::__private::Result<Self::Value, __E>
      where
        __E: _wexel::de::Error,
      {
        match __value {
          #(#index => _wexel::__private::Ok(#entry_target),)*
          _ => #index_arm,
        }
      }
    )",
               {{"index", std::move(indices)},
                {"entry_target", std::move(entry_targets)},
                {"index_arm", std::move(index_arm)}});
  }

  // The name and byte lists are copied here, not moved, because the borrowed methods may need them
  // again. If two entries accept the same name, the first arm matches, as in any Rust match.
  quote_into(out, R"(
    fn visit_str<__E>(self, __value: &str) -> _wexel::__private::Result<Self::Value, __E>
    where
      __E: _wexel::de::Error,
    {
      match __value {
        #(#name_literal => _wexel::__private::Ok(#name_target),)*
        _ => {
          #text_content
          #unknown_arm
        }
      }
    }
    fn visit_bytes<__E>(self, __value: &[u8]) -> _wexel::__private::Result<Self::Value, __E>
    where
      __E: _wexel::de::Error,
    {
      match __value {
        #(#byte_literal => _wexel::__private::Ok(#name_target),)*
        _ => {
          #bytes_as_text
          #bytes_content
          #unknown_arm
        }
      }
    }
  )",
             {{"name_literal", name_literals},
              {"name_target", name_targets},
              {"text_content", std::move(text_content)},
              {"unknown_arm", unknown_arm},
              {"byte_literal", byte_literals},
              {"bytes_as_text", bytes_as_text},
              {"bytes_content", std::move(bytes_content)}});

  if (unknown_result_borrowed != nullptr || collect_unknown) {
    // Refers to unknown_arm when there is no separate borrowed form, so unknown_arm must not be
    // moved from in the quote above.
    const TokenStream& borrowed_unknown_arm =
        unknown_result_borrowed != nullptr ? *unknown_result_borrowed : unknown_arm;
    quote_into(out, R"(
      fn visit_borrowed_str<__E>(self, __value: &'de str) -> _wexel::__private::Result<Self::Value, __E>
      where
        __E: _wexel::de::Error,
      {
        match __value {
          #(#name_literal => _wexel::__private::Ok(#name_target),)*
          _ => {
            #borrowed_text_content
            #borrowed_unknown_arm
          }
        }
      }
      fn visit_borrowed_bytes<__E>(self, __value: &'de [u8]) -> _wexel::__private::Result<Self::Value, __E>
      where
        __E: _wexel::de::Error,
      {
        match __value {
          #(#byte_literal => _wexel::__private::Ok(#name_target),)*
          _ => {
            #bytes_as_text
            #borrowed_bytes_content
            #borrowed_unknown_arm
          }
        }
      }
    )",
               {{"name_literal", std::move(name_literals)},
                {"name_target", std::move(name_targets)},
                {"borrowed_text_content", std::move(borrowed_text_content)},
                {"borrowed_unknown_arm", borrowed_unknown_arm},
                {"byte_literal", std::move(byte_literals)},
                {"bytes_as_text", bytes_as_text},
                {"borrowed_bytes_content", std::move(borrowed_bytes_content)}});
  }
  return Fragment::block(std::move(out));
}

// Takes the arms by value because it compacts them in place and then moves their index tokens out.
// The result has to be the whole body of a function returning an Option, since the long form
// leaves it with return.
TokenStream name_lookup(std::vector<NameArm> arms) {
  // Each name once, at its first arm.
  {
    // Compacts in one pass: for names a, b, a, c the second a is skipped and c moves from position
    // 3 to 2, leaving three arms. Doing this first makes the size limit below count distinct
    // names.
    std::set<std::string> seen;
    size_t kept = 0;
    for (size_t i = 0; i < arms.size(); ++i) {
      if (!seen.insert(arms[i].name).second) continue;
      // Skipped while nothing has been dropped yet, which avoids moving an element onto itself.
      if (kept != i) arms[kept] = std::move(arms[i]);
      ++kept;
    }
    arms.resize(kept);
  }
  constexpr size_t chunk = 64;
  // 64 names still form one match, used as the value of the function; 65 give two matches, of 64
  // arms and 1 arm. With no arms the single match just yields None.
  if (arms.size() <= chunk) {
    TokenStream body;
    for (NameArm& arm : arms)
      quote_into(body, "#name => _wexel::__private::Some(#index),",
                 {{"name", syntax::string_literal(arm.name)}, {"index", std::move(arm.index)}});
    return quote("match __name { #body _ => _wexel::__private::None, }", {{"body", std::move(body)}});
  }
  TokenStream out;
  // Here each match is a statement, so a hit must return at once and a miss falls through to the
  // next match.
  for (size_t first = 0; first < arms.size(); first += chunk) {
    TokenStream body;
    for (size_t i = first; i < first + chunk && i < arms.size(); ++i)
      quote_into(body, "#name => return _wexel::__private::Some(#index),",
                 {{"name", syntax::string_literal(arms[i].name)}, {"index", std::move(arms[i].index)}});
    quote_into(out, "match __name { #body _ => {} }", {{"body", std::move(body)}});
  }
  // Reached only when no chunk matched.
  quote_into(out, "_wexel::__private::None");
  return out;
}

}  // namespace wexel::de
