// The semantic checks, in the order their errors come out. Each check goes over the whole
// model and records every problem it finds; a check that stops early ends only itself.
#include "internals/check.h"

#include <string>

#include "syntax/print.h"

namespace wexel::internals::check {

using ast::Style;

// A named member appears in backquotes and a positional one by its zero-based index, so the first
// field of a tuple variant reads `#0`.
std::string member_message(const ast::Member& member) {
  if (member.is_named()) return "`" + member.ident().text + "`";
  return "#" + std::to_string(member.index());
}

// Takes the style separately from the field because it belongs to the enclosing struct or variant.
// Struct style passes without an error, and each offending field gets its own.
void check_flatten_field(const Ctxt& cx, Style style, const ast::Field& field) {
  if (!field.attrs.flatten()) return;
  if (style == Style::Tuple) {
    cx.error_spanned_by(*field.original, "#[wexel(flatten)] cannot be used on tuple structs");
  } else if (style == Style::Newtype) {
    cx.error_spanned_by(*field.original, "#[wexel(flatten)] cannot be used on newtype structs");
  }
}

namespace {

// A `remote` path may carry generic arguments only when the local definition has none to
// supply them.
void check_remote_generic(const Ctxt& cx, const ast::Container& cont) {
  const syntax::Path* remote = cont.attrs.remote();
  // A local type without parameters may name a concrete remote such as `Foo<u8>`, so it is let
  // through. The test for empty segments protects the access to the last one below.
  if (remote == nullptr || cont.generics->params.empty() || remote->segments.empty()) return;
  // Only the last segment is examined; arguments on earlier segments are not reported.
  if (!remote->segments.items.back().arguments.is_none())
    cx.error_spanned_by(*remote, "remove generic parameters from this path");
}

void check_getter(const Ctxt& cx, const ast::Container& cont) {
  if (cont.data.is_enum()) {
    if (cont.data.has_getter())
      cx.error_spanned_by(*cont.original, "#[wexel(getter = \"...\")] is not allowed in an enum");
  } else if (cont.data.has_getter() && cont.attrs.remote() == nullptr &&
             !cont.attrs.rejected(REMOTE)) {
    cx.error_spanned_by(*cont.original,
                        "#[wexel(getter = \"...\")] can only be used in structs that have "
                        "#[wexel(remote = \"...\")]");
  }
}

// In an enum each variant brings its own style, so one enum can have fields that pass in a struct
// variant and fail in a tuple variant.
void check_flatten(const Ctxt& cx, const ast::Container& cont) {
  if (cont.data.is_enum()) {
    for (const ast::Variant& variant : cont.data.variants)
      for (const ast::Field& field : variant.fields) check_flatten_field(cx, variant.style, field);
  } else {
    for (const ast::Field& field : cont.data.fields)
      check_flatten_field(cx, cont.data.style, field);
  }
}

// Identifier enums, and `other`: which variants a field or variant identifier may hold, and
// where the catch-all variant may stand.
void check_identifier(const Ctxt& cx, const ast::Container& cont) {
  if (!cont.data.is_enum()) return;
  const auto& variants = cont.data.variants;
  // Untagged variants follow the tagged ones, so "last" means the last tagged variant.
  size_t tagged_count = variants.size();
  while (tagged_count > 0 && variants[tagged_count - 1].attrs.untagged()) --tagged_count;
  // Each variant yields at most one error, since the tests for its case form a single chain and
  // the first match wins.
  for (size_t i = 0; i < variants.size(); ++i) {
    const ast::Variant& variant = variants[i];
    // For tagged A, B followed by untagged C, D, `tagged_count` is 2, so B (1 + 1 == 2) and D (3 +
    // 1 == 4) both count as last. `other` on B is therefore accepted although untagged variants
    // follow it.
    const bool last = i + 1 == (variant.attrs.untagged() ? variants.size() : tagged_count);
    const bool other = variant.attrs.other();
    const syntax::Variant& input = *variant.original;
    switch (cont.attrs.identifier()) {
      case attr::Identifier::No:
        // Comes first because without a tag there is no unknown name to catch, whatever the
        // variant's position or shape.
        if (other && cont.attrs.tag().kind == attr::TagType::Kind::None) {
          cx.error_spanned_by(input, "#[wexel(other)] cannot appear on untagged enum");
        } else if (other && variant.style == Style::Unit && !last) {
          cx.error_spanned_by(input, "#[wexel(other)] must be on the last variant");
        } else if (other && variant.style != Style::Unit) {
          cx.error_spanned_by(input, "#[wexel(other)] must be on a unit variant");
        }
        break;
      // Two kinds of catch-all are accepted at the end: a unit variant marked `other`, or a
      // newtype variant without it. `A, B, Rest(String)` passes, while `A, Rest(String), B` is
      // reported at `Rest`.
      case attr::Identifier::Field:
        if (other && variant.style == Style::Unit && !last) {
          cx.error_spanned_by(input, "#[wexel(other)] must be on the last variant");
        } else if (other && variant.style != Style::Unit) {
          cx.error_spanned_by(input, "#[wexel(other)] must be on a unit variant");
        } else if (variant.style == Style::Newtype && !last) {
          cx.error_spanned_by(input, "`" + variant.ident.text + "` must be the last variant");
        } else if (variant.style == Style::Struct || variant.style == Style::Tuple) {
          cx.error_spanned_by(input, "#[wexel(field_identifier)] may only contain unit variants");
        }
        break;
      // `other` is refused whatever the variant's shape, so a marked newtype variant gets that
      // error and not the one about unit variants.
      case attr::Identifier::Variant:
        if (other) {
          cx.error_spanned_by(input, "#[wexel(other)] may not be used on a variant identifier");
        } else if (variant.style != Style::Unit) {
          cx.error_spanned_by(input, "#[wexel(variant_identifier)] may only contain unit variants");
        }
        break;
    }
  }
}

// Untagged variants of a tagged enum are tried after every tagged one, so they come last; an
// identifier enum has no content for them to be read from.
void check_untagged_variants(const Ctxt& cx, const ast::Container& cont) {
  if (!cont.data.is_enum()) return;
  if (cont.attrs.identifier() != attr::Identifier::No) {
    for (const ast::Variant& variant : cont.data.variants) {
      if (const syntax::TokenStream* tokens = variant.attrs.untagged_tokens())
        cx.error_spanned_by(*tokens, "#[wexel(untagged)] cannot be used in an identifier enum");
    }
    return;
  }
  if (cont.attrs.tag().kind == attr::TagType::Kind::None) return;
  const ast::Variant* first_untagged = nullptr;
  for (const ast::Variant& variant : cont.data.variants) {
    if (variant.attrs.untagged()) {
      if (first_untagged == nullptr) first_untagged = &variant;
    } else if (first_untagged != nullptr && !variant.attrs.rejected(UNTAGGED)) {
      // A variant whose `untagged` was rejected may have been meant to be untagged.
      cx.error_spanned_by(*variant.original,
                          "variant `" + variant.ident.text + "` is tagged but follows the untagged "
                          "variant `" + first_untagged->ident.text +
                              "`; untagged variants must come after all tagged variants");
    }
  }
}

// A variant written by its own function cannot also skip itself or some of its fields.
void check_variant_skip_attrs(const Ctxt& cx, const ast::Container& cont) {
  // The serialize and deserialize halves are independent, so one variant can collect errors from
  // both. Only the serialize half has a conditional skip to look for.
  if (!cont.data.is_enum()) return;
  for (const ast::Variant& variant : cont.data.variants) {
    const std::string prefix = "variant `" + variant.ident.text + "` cannot have both ";
    const syntax::Variant& input = *variant.original;
    if (variant.attrs.serialize_with() != nullptr) {
      if (variant.attrs.skip_serializing())
        cx.error_spanned_by(input,
                            prefix + "#[wexel(serialize_with)] and #[wexel(skip_serializing)]");
      // Errors are placed on the variant, so the message has to identify the field. A field with
      // both skip attributes gets two errors.
      for (const ast::Field& field : variant.fields) {
        const std::string member = member_message(field.member);
        if (field.attrs.skip_serializing())
          cx.error_spanned_by(input, prefix + "#[wexel(serialize_with)] and a field " + member +
                                         " marked with #[wexel(skip_serializing)]");
        if (field.attrs.skip_serializing_if() != nullptr)
          cx.error_spanned_by(input, prefix + "#[wexel(serialize_with)] and a field " + member +
                                         " marked with #[wexel(skip_serializing_if)]");
      }
    }
    if (variant.attrs.deserialize_with() != nullptr) {
      if (variant.attrs.skip_deserializing())
        cx.error_spanned_by(input,
                            prefix + "#[wexel(deserialize_with)] and #[wexel(skip_deserializing)]");
      for (const ast::Field& field : variant.fields) {
        // A skipped field would be absent from what the variant's own function is expected to
        // supply.
        if (field.attrs.skip_deserializing())
          cx.error_spanned_by(input, prefix + "#[wexel(deserialize_with)] and a field " +
                                         member_message(field.member) +
                                         " marked with #[wexel(skip_deserializing)]");
      }
    }
  }
}

// A name matters only in a direction where the field is used: the serialize name is ignored when
// serializing is skipped, and the aliases when deserializing is skipped. A match in either
// direction is enough.
bool field_name_is(const ast::Field& field, const std::string& tag) {
  if (!field.attrs.skip_serializing() && field.attrs.name().serialize_name() == tag) return true;
  if (field.attrs.skip_deserializing()) return false;
  for (const std::string& name : field.attrs.aliases())
    if (name == tag) return true;
  return false;
}

// The tag of an internally tagged enum shares the map with the fields of struct variants.
void check_internal_tag_field_name_conflict(const Ctxt& cx, const ast::Container& cont) {
  // Other representations are left out because they do not put the tag among the variant's own
  // fields. With `tag = "kind"`, a struct variant having a field named `kind` would need that key
  // twice in one map.
  if (!cont.data.is_enum() || cont.attrs.tag().kind != attr::TagType::Kind::Internal) return;
  const std::string& tag = cont.attrs.tag().tag;
  for (const ast::Variant& variant : cont.data.variants) {
    if (variant.style != Style::Struct) continue;
    for (const ast::Field& field : variant.fields) {
      if (field_name_is(field, tag)) {
        cx.error_spanned_by(*cont.original,
                            "variant field name `" + tag + "` conflicts with internal tag");
        // The message names neither variant nor field and sits on the container, so further
        // matches would only repeat it.
        return;
      }
    }
  }
}

// The two names are keys of the same map, so `tag = "t", content = "t"` would leave no way to tell
// the type from the content.
void check_adjacent_tag_conflict(const Ctxt& cx, const ast::Container& cont) {
  const attr::TagType& tag = cont.attrs.tag();
  if (tag.kind == attr::TagType::Kind::Adjacent && tag.tag == tag.content) {
    cx.error_spanned_by(*cont.original, "enum tags `" + tag.tag +
                                            "` for type and content conflict with each other");
  }
}

// A transparent container forwards to exactly one field (the model marks it when there is one).
void check_transparent(const Ctxt& cx, const ast::Container& cont, Derive derive) {
  // The conversion attributes are tested one by one without returning, so several can be reported
  // together. An enum or unit struct ends the check, since counting fields would add nothing
  // useful.
  if (!cont.attrs.transparent()) return;
  const syntax::DeriveInput& input = *cont.original;
  if (cont.attrs.type_from() != nullptr)
    cx.error_spanned_by(input,
                        "#[wexel(transparent)] is not allowed with #[wexel(from = \"...\")]");
  if (cont.attrs.type_try_from() != nullptr)
    cx.error_spanned_by(input,
                        "#[wexel(transparent)] is not allowed with #[wexel(try_from = \"...\")]");
  if (cont.attrs.type_into() != nullptr)
    cx.error_spanned_by(input,
                        "#[wexel(transparent)] is not allowed with #[wexel(into = \"...\")]");
  if (cont.data.is_enum()) {
    cx.error_spanned_by(input, "#[wexel(transparent)] is not allowed on an enum");
    return;
  }
  if (cont.data.style == Style::Unit) {
    cx.error_spanned_by(input, "#[wexel(transparent)] is not allowed on a unit struct");
    return;
  }
  const ast::Field* transparent = nullptr;
  for (const ast::Field& field : cont.data.fields) {
    // Which fields count depends on the derive, so the same struct can pass for one and fail for
    // the other. Fields that do not count are simply passed over.
    if (!ast::allow_transparent(field, derive)) continue;
    if (transparent != nullptr) {
      // Stops at the second candidate; `transparent` serves here only to remember that one was
      // seen.
      cx.error_spanned_by(
          input, "#[wexel(transparent)] requires struct to have at most one transparent field");
      return;
    }
    transparent = &field;
  }
  // Beyond this point no field qualified, which includes a struct with an empty field list. The
  // wording follows the derive because a default rules a field out only when deserializing.
  if (transparent != nullptr) return;
  if (derive == Derive::Serialize) {
    cx.error_spanned_by(input,
                        "#[wexel(transparent)] requires at least one field that is not skipped");
  } else {
    cx.error_spanned_by(input,
                        "#[wexel(transparent)] requires at least one field that is neither skipped "
                        "nor has a default");
  }
}

// Either attribute alone is fine; together they would give two ways to build the same type.
void check_from_and_try_from(const Ctxt& cx, const ast::Container& cont) {
  if (cont.attrs.type_from() != nullptr && cont.attrs.type_try_from() != nullptr) {
    cx.error_spanned_by(
        *cont.original,
        "#[wexel(from = \"...\")] and #[wexel(try_from = \"...\")] conflict with each other");
  }
}

}  // namespace

// Returns nothing, so the caller learns the outcome from `cx`. Every check runs even after earlier
// ones have recorded errors, so each must cope with a model that another has already rejected.
// They share no other state, and reordering these calls changes only the order of the messages.
void check(const Ctxt& cx, const ast::Container& cont, Derive derive) {
  check_remote_generic(cx, cont);
  check_getter(cx, cont);
  check_flatten(cx, cont);
  check_identifier(cx, cont);
  check_untagged_variants(cx, cont);
  check_variant_skip_attrs(cx, cont);
  check_internal_tag_field_name_conflict(cx, cont);
  check_adjacent_tag_conflict(cx, cont);
  check_transparent(cx, cont, derive);
  check_from_and_try_from(cx, cont);
}

}  // namespace wexel::internals::check
