/*
 * Turns a checked container model into the tokens of a Rust `Deserialize` impl. `precondition`
 * reports user errors into the context, and `expand_impl` then builds one `Parameters`, asks
 * `deserialize_body` for the function body and quotes the impl around it. `Parameters` settles the
 * borrowed lifetimes first, because the inferred bounds name the impl's lifetime, and prints the
 * generics once for the generators to share. The lifetime is `'de`, spliced in front of the
 * container's own parameters, unless a field borrows `'static`. Bodies that buffer their input are
 * wrapped in a runtime macro before the impl is quoted.
 */
#include "de.h"

#include <initializer_list>
#include <string_view>
#include <utility>

#include "de/enum.h"
#include "de/identifier.h"
#include "de/struct.h"
#include "fault.h"
#include "internals/respan.h"
#include "support/bound.h"
#include "support/fragment.h"
#include "support/pretend.h"
#include "support/this.h"
#include "syntax/print.h"
#include "syntax/quote.h"

namespace wexel::de {

namespace {

using fragment::Fragment;
using internals::Ctxt;
using syntax::quote;
using syntax::TokenStream;

// A framework path for the bounds of inferred predicates, one call-site segment per name.
// They always begin with `_wexel`, whatever `crate = "..."` says: the where clause sits inside
// the constant block, where `_wexel` is bound.
syntax::Path bound_path(std::initializer_list<std::string_view> names) {
  // The spans are left empty, so the path resolves at the call site and not at a token the user
  // wrote. For `_wexel` and `Deserialize` the result is the two-segment path
  // `_wexel::Deserialize`, without generic arguments on either segment.
  syntax::Path path;
  for (std::string_view name : names)
    path.segments.push(syntax::PathSegment{syntax::Ident{std::string(name), false, {}}, {}});
  return path;
}

// `_wexel::Deserialize<'de>` (or `<'static>`).
syntax::Path deserialize_bound_path(const syntax::Lifetime& de_lifetime) {
  syntax::Path path = bound_path({"_wexel", "Deserialize"});
  syntax::AngleBracketedGenericArguments arguments;
  arguments.args.push(syntax::GenericArgument{de_lifetime});
  // The lifetime goes on the last segment, so the trait receives it and not the module before it:
  // `_wexel::Deserialize<'de>`.
  path.segments.items.back().arguments = syntax::PathArguments{std::move(arguments)};
  return path;
}

syntax::Lifetime make_lifetime(std::string_view name) {
  // The name is given without its apostrophe, as in "de", which is also the form the checks below
  // compare against.
  return syntax::Lifetime{syntax::Span{}, syntax::Ident{std::string(name), false, syntax::Span{}}};
}

// `generics` printed by `print` with `first` spliced in as the first parameter: after the
// opening `<`, or as the only parameter when there is none.
template <class Print>
void with_first_param(const syntax::Generics& generics, Print print, const TokenStream& first,
                      TokenStream& out) {
  // Printing generics without parameters gives no tokens at all, so the angle brackets have to be
  // supplied here. With `'de` as the first parameter, empty generics become `<'de>`, while `<'a,
  // T>` becomes `<'de, 'a, T>`.
  TokenStream printed = print(generics);
  if (printed.empty()) {
    out.push_back(syntax::TokenTree::punct('<'));
    syntax::extend(out, first);
    out.push_back(syntax::TokenTree::punct('>'));
    return;
  }
  // The extra 1 is the comma pushed after `first`; everything else in the sum is moved or copied
  // over token by token.
  out.reserve(out.size() + printed.size() + first.size() + 1);
  out.push_back(std::move(printed.front()));
  syntax::extend(out, first);
  out.push_back(syntax::TokenTree::punct(','));
  // Starts at 1 because token 0, the opening `<`, was already moved out before `first`. The
  // closing `>` comes along as the last printed token.
  for (size_t i = 1; i < printed.size(); ++i) out.push_back(std::move(printed[i]));
}

}  // namespace

Option<std::string> buffered_representation(const ast::Container& cont) {
  // The four conditions are the ones `deserialize_body` tests before it looks at the shape of the
  // data. The two have to stay in step: a new early body there that does not buffer needs its
  // condition here, or it would be wrapped in `buffered!` for no reason.
  const attr::Container& attrs = cont.attrs;
  // These bodies read through another impl or read identifiers: nothing is buffered.
  if (attrs.transparent() || attrs.type_from() != nullptr || attrs.type_try_from() != nullptr ||
      attrs.identifier() != attr::Identifier::No)
    return std::nullopt;
  const char* what = nullptr;
  if (cont.data.is_enum()) {
    switch (attrs.tag().kind) {
      case attr::TagType::Kind::Internal:
        what = "internally_tagged";
        break;
      case attr::TagType::Kind::Adjacent:
        what = "adjacently_tagged";
        break;
      case attr::TagType::Kind::None:
        what = "untagged";
        break;
      case attr::TagType::Kind::External:
        // Only an externally tagged enum gets this far, so an internally tagged enum that also has
        // untagged variants is reported as `internally_tagged`. When both reasons here apply, the
        // untagged variants win over the flattened field.
        if (has_untagged_variants(cont.data.variants)) {
          what = "untagged_variants";
        } else if (attrs.has_flatten()) {
          what = "flattened";
        }
        break;
    }
  } else if (attrs.has_flatten()) {
    what = "flattened";
  }
  if (what == nullptr) return std::nullopt;
  return std::string(what);
}

TokenStream expand_impl(const ast::Container& cont) {
  // Must outlive `split`, which holds references into it, and stay unchanged while the body is
  // generated.
  const Parameters params(cont);
  const SplitGenerics split = split_with_de_lifetime(params);
  TokenStream body = fragment::into_stmts(deserialize_body(cont, params));
  // A body that buffers its input calls runtime items that exist only with `alloc`: the
  // runtime's `buffered!` gives it back as it is there, and without `alloc` replaces it by one
  // error saying so, at the derive (the call-site span of the invocation). The message is put
  // together there from the name and the reason, so that the call's first line stays short
  // enough for a formatter to lay out the body.
  if (Option<std::string> reason = buffered_representation(cont)) {
    // The name is passed as a string literal and the reason as a bare identifier, the word the
    // macro takes. A raw identifier keeps its prefix, so a container `r#type` is named "r#type" in
    // the message.
    const syntax::Ident& ident = cont.ident;
    body = quote("_wexel::__private::de::buffered!(#name, #reason, { #body })",
                 {{"name", TokenStream{syntax::string_literal(ident.raw ? "r#" + ident.text
                                                                         : ident.text)}},
                  {"reason", syntax::Ident{*reason, false, syntax::Span{}}},
                  {"body", std::move(body)}});
  }
  // Used for the impl header and signature only. The body was generated with `_wexel` paths and
  // does not depend on this one.
  const syntax::Path wexel = cont.attrs.wexel_path();

  TokenStream impl_block;
  // A remote definition cannot implement the trait for the foreign type, so its function is an
  // inherent one on the local type that returns the remote type. It takes the visibility of the
  // definition, which makes it callable wherever the definition itself can be named.
  if (const syntax::Path* remote = cont.attrs.remote()) {
    impl_block = quote(R"(
      #[allow(deprecated)]
      impl #de_impl_generics #ident #ty_generics #where_clause {
        #vis fn deserialize<__D>(__deserializer: __D)
            -> #wexel::__private::Result<#remote #ty_generics, __D::Error>
        where
          __D: #wexel::Deserializer<#de_lifetime>,
        {
          #used
          #body
        }
      }
    )",
                       {{"de_impl_generics", split.de_impl_generics},
                        {"ident", cont.ident},
                        {"ty_generics", split.ty_generics},
                        {"where_clause", split.where_clause},
                        {"vis", cont.original->vis},
                        {"wexel", wexel},
                        {"remote", *remote},
                        {"de_lifetime", params.de_lifetime},
                        {"used", pretend::pretend_used(cont, params.is_packed)},
                        {"body", std::move(body)}});
  } else {
    // The usual case: a trait impl for the container itself. The impl generics include `'de` where
    // there is one, but the type after `for` takes the plain generics, since `'de` is not a
    // parameter of the container.
    impl_block = quote(R"(
      #[automatically_derived]
      #[allow(deprecated)]
      impl #de_impl_generics #wexel::Deserialize<#de_lifetime> for #ident #ty_generics #where_clause {
        fn deserialize<__D>(__deserializer: __D) -> #wexel::__private::Result<Self, __D::Error>
        where
          __D: #wexel::Deserializer<#de_lifetime>,
        {
          #body
        }
      }
    )",
                       {{"de_impl_generics", split.de_impl_generics},
                        {"wexel", wexel},
                        {"de_lifetime", params.de_lifetime},
                        {"ident", cont.ident},
                        {"ty_generics", split.ty_generics},
                        {"where_clause", split.where_clause},
                        {"body", std::move(body)}});
  }
  return impl_block;
}

// ---- Preconditions ------------------------------------------------------------------------

void precondition(const Ctxt& cx, const ast::Container& cont) {
  // Each check adds its errors to `cx` and returns normally, so one run can report the problems of
  // all three.
  precondition_sized(cx, cont);
  precondition_no_de_lifetime(cx, cont);
  precondition_no_lifetime_deserialize_bound(cx, cont);
}

void precondition_sized(const Ctxt& cx, const ast::Container& cont) {
  // The test for an empty field list also guards the `back()` below, which needs at least one
  // field.
  if (cont.data.is_enum() || cont.data.fields.empty()) return;
  // A type can arrive wrapped in a group, for instance when a macro passed it on; the wrapper is
  // removed first so that the slice inside is still recognised. Only the last field is looked at,
  // as Rust allows an unsized field nowhere else in a struct.
  const syntax::Type& last = internals::ungroup(*cont.data.fields.back().ty);
  if (syntax::holds_alternative<syntax::TypeSlice>(last.value))
    cx.error_spanned_by(*cont.original, "cannot deserialize a dynamically sized struct");
}

void precondition_no_de_lifetime(const Ctxt& cx, const ast::Container& cont) {
  // When a field borrows `'static`, the impl introduces no `'de`, so a parameter of that name in
  // the container has nothing to clash with.
  if (borrowed_lifetimes(cont).kind != BorrowedLifetimes::Kind::Borrowed) return;
  for (const syntax::GenericParam& param : cont.generics->params) {
    const auto* lifetime = syntax::get_if<syntax::LifetimeParam>(&param.value);
    if (lifetime != nullptr && lifetime->lifetime.ident.text == "de") {
      cx.error_spanned_by(lifetime->lifetime,
                          "cannot deserialize when there is a lifetime parameter called 'de");
      return;
    }
  }
}

void precondition_no_lifetime_deserialize_bound(const Ctxt& cx, const ast::Container& cont) {
  // The container's `bound` replaces every inferred bound; an impl for `'static` alone bounds
  // by `Deserialize<'static>`.
  if (cont.attrs.de_bound() != nullptr) return;
  // The path carries no lifetime here, because the search is for bounds by this trait with
  // lifetimes of the item. The path with `'de` is used further down, to find the types the impl
  // would bound itself.
  const syntax::Path deserialize = bound_path({"_wexel", "Deserialize"});
  const std::vector<bound::LifetimeBound> bounds =
      bound::lifetime_bounds_of(*cont.generics, deserialize);
  // A Static container is left alone because its impl bounds by `Deserialize<'static>`. Past this
  // line the lifetime is therefore `'de`, which is why it can be written out below.
  if (bounds.empty() || borrowed_lifetimes(cont).kind == BorrowedLifetimes::Kind::Static) return;
  // The impl adds `T: Deserialize<'de>` with its own lifetime for these types; next to a bound
  // with another lifetime the compiler cannot tell which of the two to use.
  const std::vector<std::string> inferred = bound::inferred_bounded_types(
      cont, *cont.generics, needs_deserialize_bound, deserialize_bound_path(make_lifetime("de")));
  for (const bound::LifetimeBound& b : bounds) {
    bool bounded = false;
    // Types are matched by their text. For `T: Deserialize<'a>` and a plain field of type `T`, "T"
    // is on both sides and the error suggests `T: DeserializeOwned`. If the field has its own
    // `deserialize_with`, the filter leaves it out, and it adds no inferred bound to conflict
    // with.
    for (const std::string& type : inferred) bounded = bounded || type == b.bounded;
    if (!bounded) continue;
    cx.error_spanned_by(*b.trait,
                        "a `Deserialize` bound with a lifetime of the item cannot hold for "
                        "every input the derived impl reads: write `" +
                            b.bounded + ": DeserializeOwned` (or `" + b.bounded +
                            ": for<'de> Deserialize<'de>`) instead");
  }
}

// ---- Lifetimes and parameters -------------------------------------------------------------

syntax::Lifetime BorrowedLifetimes::de_lifetime() const {
  return make_lifetime(kind == Kind::Static ? "static" : "de");
}

Option<syntax::LifetimeParam> BorrowedLifetimes::de_lifetime_def() const {
  // Nothing is declared for Static, because `'static` is built into the language and cannot be a
  // generic parameter.
  if (kind == Kind::Static) return std::nullopt;
  syntax::LifetimeParam param;
  param.lifetime = make_lifetime("de");
  for (const syntax::Lifetime& lifetime : lifetimes) param.bounds.push(lifetime);
  // The colon goes in only when bounds follow it, so a container that borrows nothing prints a
  // bare `'de`. With `'a` and `'b` in the set the parameter prints as `'de: 'a + 'b`.
  if (!param.bounds.empty()) param.colon = syntax::Span{};
  return param;
}

BorrowedLifetimes borrowed_lifetimes(const ast::Container& cont) {
  BorrowedLifetimes out;
  for (const ast::Field* field : cont.data.all_fields()) {
    // A skipped field is never filled from the input, so its lifetimes put no demand on `'de`.
    if (field->attrs.skip_deserializing()) continue;
    for (const syntax::Lifetime& lifetime : field->attrs.borrowed_lifetimes())
      out.lifetimes.insert(lifetime);
  }
  // One `'static` decides the kind for the whole container. With fields borrowing `'a` and
  // `'static` the set keeps both lifetimes, but the kind is Static, so `de_lifetime_def` returns
  // before reading the set and the impl is for `Deserialize<'static>`.
  for (const syntax::Lifetime& lifetime : out.lifetimes) {
    if (lifetime.ident.text == "static") {
      out.kind = BorrowedLifetimes::Kind::Static;
      break;
    }
  }
  return out;
}

// Members are initialised in the order the struct declares them, so `borrowed` has to stay
// declared before `generics`, which is built from it. The printing in the constructor body reads
// both through `*this` and has to come after the initialisers.
Parameters::Parameters(const ast::Container& cont)
    : local(cont.ident),
      this_type(this_::this_type(cont)),
      this_value(this_::this_value(cont)),
      borrowed(borrowed_lifetimes(cont)),
      generics(build_generics(cont, borrowed)),
      has_getter(cont.data.has_getter()),
      is_packed(cont.attrs.is_packed()) {
  to_tokens(DeImplGenerics{*this}, de_impl_generics);
  to_tokens(DeTypeGenerics{*this}, de_ty_generics);
  ty_generics = syntax::type_generics(generics);
  where_clause = syntax::where_clause(generics);
  syntax::to_tokens(borrowed.de_lifetime(), de_lifetime);
}

std::string Parameters::type_name() const {
  // Needs a path with at least one segment. For a remote type written `other::Duration` this gives
  // `Duration`, and the raw prefix is kept where the identifier has one.
  const syntax::Ident& ident = this_type.segments.items.back().ident;
  return ident.raw ? "r#" + ident.text : ident.text;
}

void to_tokens(const DeImplGenerics& generics, TokenStream& out) {
  const Parameters& params = generics.params;
  Option<syntax::LifetimeParam> de = params.borrowed.de_lifetime_def();
  // Nothing here means Static: the impl then has only the container's own parameters, printed
  // unchanged.
  if (!de) {
    syntax::extend(out, syntax::impl_generics(params.generics));
    return;
  }
  // The full definition with its bounds goes into the impl generics, as in `<'de: 'a, 'a, T>`.
  // `DeTypeGenerics` below splices in the bare lifetime instead, since bounds are not allowed in
  // type arguments.
  syntax::GenericParam param{std::move(*de)};
  TokenStream first;
  syntax::to_tokens(param, first);
  with_first_param(params.generics, syntax::impl_generics, first, out);
}

void to_tokens(const DeTypeGenerics& generics, TokenStream& out) {
  const Parameters& params = generics.params;
  if (params.borrowed.kind == BorrowedLifetimes::Kind::Static) {
    syntax::extend(out, syntax::type_generics(params.generics));
    return;
  }
  TokenStream first;
  syntax::to_tokens(make_lifetime("de"), first);
  with_first_param(params.generics, syntax::type_generics, first, out);
}

SplitGenerics split_with_de_lifetime(const Parameters& params) {
  return SplitGenerics{params.de_impl_generics, params.de_ty_generics, params.ty_generics,
                       params.where_clause};
}

syntax::Generics build_generics(const ast::Container& cont, const BorrowedLifetimes& borrowed) {
  // Rust rejects defaults such as `T = u8` on the parameters of an impl, so they are dropped
  // before anything is added.
  const syntax::Generics generics = bound::without_defaults(*cont.generics);
  const syntax::Generics generics_fields = bound::with_where_predicates_from_fields(
      cont, generics, [](const attr::Field& field) { return field.de_bound(); });
  syntax::Generics out = bound::with_where_predicates_from_variants(
      cont, generics_fields, [](const attr::Variant& variant) { return variant.de_bound(); });
  // A bound on the container ends the work here: no `Deserialize` or `Default` bound is inferred.
  // Predicates written on single fields or variants were added above and remain in the result next
  // to the container's.
  if (const attr::WherePredicates* predicates = cont.attrs.de_bound())
    return bound::with_where_predicates(out, *predicates);

  const syntax::Path default_path = bound_path({"_wexel", "__private", "Default"});
  // A generic container is `Default` for some parameters only, which the impl then requires;
  // without parameters the bound would hold or fail for good, and a failing `Default` call is
  // reported at the container's attribute instead.
  if (cont.attrs.default_().kind == attr::Default::Kind::Default && !cont.generics->params.empty())
    out = bound::with_self_bound(cont, out, default_path);
  // The lifetime matches the one in the impl header, so inferred bounds read `T:
  // _wexel::Deserialize<'de>`, or `<'static>` when a field borrows for that long.
  out = bound::with_bound(cont, out, needs_deserialize_bound,
                          deserialize_bound_path(borrowed.de_lifetime()));
  return bound::with_bound(cont, out, requires_default, default_path);
}

bool needs_deserialize_bound(const attr::Field& field, const attr::Variant* variant) {
  // A field needs the bound only if generated code calls its type's own impl. A skip, a custom
  // function or an explicit `bound` removes that need, whether it stands on the field or on the
  // variant around it. `variant` is null for the fields of a struct.
  return !field.skip_deserializing() && field.deserialize_with() == nullptr &&
         field.de_bound() == nullptr &&
         (variant == nullptr ||
          (!variant->skip_deserializing() && variant->deserialize_with() == nullptr &&
           variant->de_bound() == nullptr));
}

bool requires_default(const attr::Field& field, const attr::Variant* /*variant*/) {
  // Other kinds of default do not count, because they do not call the field type's `Default`. The
  // variant plays no part; the parameter is there to fit the filter signature.
  return field.default_().kind == attr::Default::Kind::Default;
}

// ---- Bodies -------------------------------------------------------------------------------

Fragment deserialize_body(const ast::Container& cont, const Parameters& params) {
  // The order matters: a container that is transparent, converts from another type or reads an
  // identifier must not fall through to the body for its data shape. `buffered_representation`
  // relies on the same precedence.
  if (cont.attrs.transparent()) return deserialize_transparent(cont, params);
  if (const syntax::Type* type_from = cont.attrs.type_from()) return deserialize_from(*type_from);
  if (const syntax::Type* type_try_from = cont.attrs.type_try_from())
    return deserialize_try_from(*type_try_from);
  if (cont.attrs.identifier() != attr::Identifier::No) {
    if (!cont.data.is_enum())
      fault("identifier body for a struct: reading the identifier attributes accepts them only on enums");
    return deserialize_custom_identifier(params, cont.data.variants, cont.attrs);
  }
  if (cont.data.is_enum()) return deserialize_enum(params, cont.data.variants, cont.attrs);
  switch (cont.data.style) {
    case ast::Style::Struct:
      return deserialize_struct(nullptr, params, cont.data.fields, cont.attrs, nullptr,
                                /*untagged=*/false);
    case ast::Style::Tuple:
    case ast::Style::Newtype:
      // A newtype struct shares the tuple generator, which receives the field list and can tell
      // the two apart by its length. The null pointers say that this is a container and not a
      // variant.
      return deserialize_tuple(nullptr, params, cont.data.fields, cont.attrs, nullptr);
    case ast::Style::Unit:
      break;
  }
  return deserialize_unit_struct(params, cont.attrs);
}

Fragment deserialize_transparent(const ast::Container& cont, const Parameters& params) {
  if (cont.data.is_enum()) fault("transparent body for an enum: the checks reject transparent enums");
  const ast::Field* transparent = nullptr;
  for (const ast::Field& field : cont.data.fields) {
    if (field.attrs.transparent()) {
      // The first marked field wins; all others are filled in without reading input.
      transparent = &field;
      break;
    }
  }
  WEXEL_CHECK(transparent != nullptr,
              "transparent container without a marked field: the model marks the one it "
              "forwards to, and the checks reject the container without one");

  // A custom function is called by the path the user wrote. Otherwise the trait call takes the
  // field's span, so that a missing `Deserialize` impl is reported at the field and not at the
  // derive.
  TokenStream path =
      transparent->attrs.deserialize_with() != nullptr
          ? syntax::tokens_of(*transparent->attrs.deserialize_with())
          : internals::respan(quote("_wexel::Deserialize::deserialize"), field_span(*transparent));
  std::vector<TokenStream> initializers;
  initializers.reserve(cont.data.fields.size());
  for (const ast::Field& field : cont.data.fields) {
    // Fields are compared by address, which works because both loops walk the same vector by
    // reference.
    if (&field == transparent) {
      initializers.push_back(quote("#member: __transparent", {{"member", field.member}}));
      continue;
    }
    // A field without a default can only be a marker here, so it is written as `PhantomData`; a
    // field of another type would fail to compile at this initializer.
    if (field.attrs.default_().is_none()) {
      initializers.push_back(
          quote("#member: _wexel::__private::PhantomData", {{"member", field.member}}));
    } else {
      initializers.push_back(quote("#member: #default_value",
                                   {{"member", field.member},
                                    {"default_value", field_default_value(field)}}));
    }
  }
  // The value is built with braces and named members for tuple structs too, since Rust accepts
  // `Name { 0: x }`. One form therefore serves both styles.
  return Fragment::block(quote(R"(
    _wexel::__private::Result::map(#path(__deserializer), |__transparent| #this_value {
      #(#initializers),*
    })
  )",
                               {{"path", std::move(path)},
                                {"this_value", params.this_value},
                                {"initializers", std::move(initializers)}}));
}

// The whole conversion is spanned at the attribute's literal: a container without it is
// reported there.
Fragment deserialize_from(const syntax::Type& type_from) {
  return Fragment::block(internals::respan_call(quote(R"(
    _wexel::__private::Result::map(
      <#from_type as _wexel::Deserialize>::deserialize(__deserializer),
      _wexel::__private::From::from)
  )",
                                                      {{"from_type", type_from}}),
                                                internals::literal_span(syntax::tokens_of(type_from))));
}

Fragment deserialize_try_from(const syntax::Type& type_try_from) {
  const syntax::Span span = internals::literal_span(syntax::tokens_of(type_try_from));
  // The closure's parameter and its use both at the literal (no user tokens inside): an
  // argument of the call-site span would take the error to the derive.
  TokenStream convert = internals::respan(
      quote("|__v| _wexel::__private::Result::map_err(_wexel::__private::TryFrom::try_from(__v), "
            "_wexel::de::Error::custom)"),
      span);
  // `and_then` is used where `deserialize_from` uses `map`, because the conversion can fail as
  // well. A failed read skips the conversion, and a failed conversion is turned into the
  // deserializer's error type by `custom`.
  return Fragment::block(internals::respan_call(
      quote(R"(
    _wexel::__private::Result::and_then(
      <#from_type as _wexel::Deserialize>::deserialize(__deserializer), #convert)
  )",
            {{"from_type", type_try_from}, {"convert", std::move(convert)}}),
      span));
}

}  // namespace wexel::de
