// Reading of the `#[wexel(...)]` attribute language into the container, variant and field
// records. Each reader handles the meta items in source order by its table of forms; every
// problem is recorded and reading goes on, so a record always comes out (holding defaults
// where an attribute was rejected).
#include "internals/attr.h"

#include <algorithm>

#include "internals/attr_borrow.h"
#include "internals/attr_read.h"
#include "internals/symbol.h"
#include "syntax/parse.h"
#include "syntax/print.h"

namespace wexel::internals::attr {

using syntax::Lit;
using syntax::Meta;
using syntax::MetaList;
using syntax::MetaNameValue;
using syntax::NestedMeta;
using syntax::TokenStream;

Name Name::from_attrs(std::string source_name, Option<std::string> ser_name,
                      Option<std::string> de_name,
                      Option<std::set<std::string>> de_aliases) {
  Name name;
  name.serialize_renamed_ = ser_name.has_value();
  name.deserialize_renamed_ = de_name.has_value();
  name.serialize_ = ser_name ? std::move(*ser_name) : source_name;
  name.deserialize_ = de_name ? std::move(*de_name) : std::move(source_name);
  if (de_aliases) name.deserialize_aliases_ = std::move(*de_aliases);
  return name;
}

std::vector<std::string> Name::deserialize_aliases() const {
  std::vector<std::string> out(deserialize_aliases_.begin(), deserialize_aliases_.end());
  if (!deserialize_aliases_.count(deserialize_)) out.push_back(deserialize_);
  return out;
}

void Name::rename_by_rules(RenameRule ser, RenameRule de, bool is_variant) {
  auto apply = is_variant ? case_::apply_to_variant : case_::apply_to_field;
  if (!serialize_renamed_) serialize_ = apply(ser, serialize_);
  if (!deserialize_renamed_) deserialize_ = apply(de, deserialize_);
}

syntax::Path Container::wexel_path() const {
  if (wexel_path_) return *wexel_path_;
  syntax::Path path;
  path.segments.push(syntax::PathSegment{syntax::Ident{"_wexel", false, {}}, {}});
  return path;
}

namespace {

// The meta items of every `#[wexel(...)]` among `attrs`, in source order; malformed
// attributes have recorded their error and contribute nothing.
std::vector<NestedMeta> wexel_meta_items(const Ctxt& cx,
                                         const std::vector<syntax::Attribute>& attrs) {
  std::vector<NestedMeta> out;
  for (const syntax::Attribute& attr : attrs) {
    if (auto items = get_wexel_meta_items(cx, attr)) {
      for (NestedMeta& item : *items) out.push_back(std::move(item));
    }
  }
  return out;
}

// `#[repr(...)]` whose top-level arguments contain the identifier `packed` (`packed`,
// `packed(2)`, `C, packed`). Arguments that are not one delimited group are ignored.
bool is_packed_repr(const syntax::Attribute& attr) {
  if (!attr.path.is_ident("repr") || attr.args.size() != 1 || !attr.args[0].is_group())
    return false;
  for (const auto& token : attr.args[0].stream())
    if (token.is_ident("packed")) return true;
  return false;
}

// A `#[wexel(...)]` among the variant's attributes with the word `untagged` at its top level:
// such a variant is read as in an untagged enum, so the container's `tag` allows it any style.
bool is_untagged_variant(const syntax::Variant& variant) {
  for (const syntax::Attribute& attr : variant.attrs) {
    if (!(attr.path == WEXEL) || attr.args.size() != 1 || !attr.args[0].is_group()) continue;
    for (const auto& token : attr.args[0].stream())
      if (token.is_ident("untagged")) return true;
  }
  return false;
}

TokenStream keyword_tokens(std::string_view word, syntax::Span span) {
  return TokenStream{syntax::TokenTree::ident(word, span)};
}

std::string unknown_message(std::string_view kind, const syntax::Path& path) {
  return "unknown wexel " + std::string(kind) + " attribute `" + path_text(path) + "`";
}

// Records an unknown rule name at its literal; the rule when known.
Option<RenameRule> rename_rule(const Ctxt& cx, const Lit& lit) {
  case_::FromStrResult result = case_::from_str(lit.value);
  if (result.error) {
    cx.error_spanned_by(lit, result.error->to_string());
    return std::nullopt;
  }
  return result.rule;
}

// The path with one more segment `name` (call-site span), as `with` expands to.
syntax::ExprPath append_segment(syntax::ExprPath path, std::string_view name) {
  path.path.segments.push(syntax::PathSegment{syntax::Ident{std::string(name), false, {}}, {}});
  return path;
}

// `_wexel::__private::de::<function>` with call-site spans.
syntax::ExprPath private_de_path(std::string_view function) {
  syntax::ExprPath path;
  for (std::string_view seg : {std::string_view("_wexel"), std::string_view("__private"),
                               std::string_view("de"), function}) {
    path.path.segments.push(syntax::PathSegment{syntax::Ident{std::string(seg), false, {}}, {}});
  }
  return path;
}

// The path `Ident` made of a copy of the item's own identifier (`remote = "Self"`).
syntax::Path ident_path(const syntax::Ident& ident) {
  syntax::Path path;
  path.segments.push(syntax::PathSegment{ident, {}});
  return path;
}

// Where a container attribute that needs named fields is rejected: the field list of a
// struct without named fields, or the `enum` / `union` keyword. Empty when it is allowed.
Option<TokenStream> not_named_struct(const syntax::DeriveInput& item, bool allow_enum) {
  if (const auto* s = syntax::get_if<syntax::DataStruct>(&item.data.value)) {
    if (s->fields.kind == syntax::FieldsKind::Named) return std::nullopt;
    return syntax::tokens_of(s->fields);
  }
  if (const auto* e = syntax::get_if<syntax::DataEnum>(&item.data.value)) {
    if (allow_enum) return std::nullopt;
    return keyword_tokens("enum", e->enum_token);
  }
  return keyword_tokens("union", syntax::get<syntax::DataUnion>(item.data.value).union_token);
}

// The `struct` or `union` keyword of a non-enum item; empty for an enum.
Option<TokenStream> not_enum(const syntax::DeriveInput& item) {
  if (const auto* s = syntax::get_if<syntax::DataStruct>(&item.data.value))
    return keyword_tokens("struct", s->struct_token);
  if (const auto* u = syntax::get_if<syntax::DataUnion>(&item.data.value))
    return keyword_tokens("union", u->union_token);
  return std::nullopt;
}

using Slot = Option<std::pair<TokenStream, syntax::Empty>>;
using TextSlot = Option<std::pair<TokenStream, std::string>>;

TagType decide_tag(const Ctxt& cx, const syntax::DeriveInput& item, const Slot& untagged,
                   const TextSlot& tag, const TextSlot& content) {
  TagType out;
  if (!untagged && !tag && !content) return out;
  if (untagged && !tag && !content) {
    out.kind = TagType::Kind::None;
    return out;
  }
  if (!untagged && tag && !content) {
    if (const auto* e = syntax::get_if<syntax::DataEnum>(&item.data.value)) {
      for (const syntax::Variant& variant : e->variants) {
        if (variant.fields.kind == syntax::FieldsKind::Unnamed &&
            variant.fields.fields.size() != 1 && !is_untagged_variant(variant)) {
          cx.error_spanned_by(variant,
                              "#[wexel(tag = \"...\")] cannot be used with tuple variants");
          break;
        }
      }
    }
    out.kind = TagType::Kind::Internal;
    out.tag = tag->second;
    return out;
  }
  if (untagged && tag && !content) {
    const char* msg = "enum cannot be both untagged and internally tagged";
    cx.error_spanned_by(untagged->first, msg);
    cx.error_spanned_by(tag->first, msg);
  } else if (!untagged && !tag && content) {
    cx.error_spanned_by(content->first,
                        "#[wexel(tag = \"...\", content = \"...\")] must be used together");
  } else if (untagged && !tag && content) {
    const char* msg = "untagged enum cannot have #[wexel(content = \"...\")]";
    cx.error_spanned_by(untagged->first, msg);
    cx.error_spanned_by(content->first, msg);
  } else if (!untagged && tag && content) {
    out.kind = TagType::Kind::Adjacent;
    out.tag = tag->second;
    out.content = content->second;
  } else {
    const char* msg = "untagged enum cannot have #[wexel(tag = \"...\", content = \"...\")]";
    cx.error_spanned_by(untagged->first, msg);
    cx.error_spanned_by(tag->first, msg);
    cx.error_spanned_by(content->first, msg);
  }
  return out;
}

Identifier decide_identifier(const Ctxt& cx, const syntax::DeriveInput& item, const Slot& field,
                             const Slot& variant) {
  if (field && variant) {
    const char* msg =
        "#[wexel(field_identifier)] and #[wexel(variant_identifier)] cannot both be set";
    cx.error_spanned_by(field->first, msg);
    cx.error_spanned_by(variant->first, msg);
    return Identifier::No;
  }
  if (!field && !variant) return Identifier::No;
  if (auto keyword = not_enum(item)) {
    cx.error_spanned_by(*keyword, field
                                      ? "#[wexel(field_identifier)] can only be used on an enum"
                                      : "#[wexel(variant_identifier)] can only be used on an enum");
    return Identifier::No;
  }
  return field ? Identifier::Field : Identifier::Variant;
}

}  // namespace

Container Container::from_ast(const Ctxt& cx, const syntax::DeriveInput& item) {
  auto ser_name = Attr<std::string>::none(cx, RENAME);
  auto de_name = Attr<std::string>::none(cx, RENAME);
  auto transparent = BoolAttr::none(cx, TRANSPARENT);
  auto deny_unknown_fields = BoolAttr::none(cx, DENY_UNKNOWN_FIELDS);
  auto default_ = Attr<Default>::none(cx, DEFAULT);
  auto rename_all_ser_rule = Attr<RenameRule>::none(cx, RENAME_ALL);
  auto rename_all_de_rule = Attr<RenameRule>::none(cx, RENAME_ALL);
  auto ser_bound = Attr<WherePredicates>::none(cx, BOUND);
  auto de_bound = Attr<WherePredicates>::none(cx, BOUND);
  auto untagged = BoolAttr::none(cx, UNTAGGED);
  auto internal_tag = Attr<std::string>::none(cx, TAG);
  auto content = Attr<std::string>::none(cx, CONTENT);
  auto type_from = Attr<syntax::Type>::none(cx, FROM);
  auto type_try_from = Attr<syntax::Type>::none(cx, TRY_FROM);
  auto type_into = Attr<syntax::Type>::none(cx, INTO);
  auto remote = Attr<syntax::Path>::none(cx, REMOTE);
  auto field_identifier = BoolAttr::none(cx, FIELD_IDENTIFIER);
  auto variant_identifier = BoolAttr::none(cx, VARIANT_IDENTIFIER);
  auto wexel_path = Attr<syntax::Path>::none(cx, CRATE);
  auto expecting = Attr<std::string>::none(cx, EXPECTING);

  for (const NestedMeta& item_meta : wexel_meta_items(cx, item.attrs)) {
    if (const Lit* lit = syntax::get_if<Lit>(&item_meta.value)) {
      cx.error_spanned_by(*lit, "unexpected literal in wexel container attribute");
      continue;
    }
    const Meta& meta = *syntax::get<syntax::Box<Meta>>(item_meta.value);
    const syntax::Path& path = meta.path();

    if (const auto* nv = syntax::get_if<MetaNameValue>(&meta.value)) {
      if (path == RENAME) {
        if (const Lit* s = get_lit_str(cx, RENAME, nv->lit)) {
          ser_name.set(path, s->value);
          de_name.set(path, s->value);
        }
      } else if (path == RENAME_ALL) {
        if (const Lit* s = get_lit_str(cx, RENAME_ALL, nv->lit)) {
          if (auto rule = rename_rule(cx, *s)) {
            rename_all_ser_rule.set(path, *rule);
            rename_all_de_rule.set(path, *rule);
          }
        }
      } else if (path == DEFAULT) {
        if (auto p = parse_lit_into_expr_path(cx, DEFAULT, nv->lit)) {
          if (auto at = not_named_struct(item, /*allow_enum=*/false)) {
            cx.error_spanned_by(
                *at, "#[wexel(default = \"...\")] can only be used on structs with named fields");
          } else {
            default_.set(path, Default{Default::Kind::Path, std::move(*p), {}});
          }
        }
      } else if (path == BOUND) {
        if (auto where = parse_lit_into_where(cx, BOUND, BOUND, nv->lit)) {
          ser_bound.set(path, *where);
          de_bound.set(path, std::move(*where));
        }
      } else if (path == TAG) {
        if (const Lit* s = get_lit_str(cx, TAG, nv->lit)) {
          if (auto at = not_named_struct(item, /*allow_enum=*/true)) {
            cx.error_spanned_by(
                *at,
                "#[wexel(tag = \"...\")] can only be used on enums and structs with named fields");
          } else {
            internal_tag.set(path, s->value);
          }
        }
      } else if (path == CONTENT) {
        if (const Lit* s = get_lit_str(cx, CONTENT, nv->lit)) {
          if (auto at = not_enum(item)) {
            cx.error_spanned_by(*at, "#[wexel(content = \"...\")] can only be used on enums");
          } else {
            content.set(path, s->value);
          }
        }
      } else if (path == FROM) {
        type_from.set_opt(path, parse_lit_into_ty(cx, FROM, nv->lit));
      } else if (path == TRY_FROM) {
        type_try_from.set_opt(path, parse_lit_into_ty(cx, TRY_FROM, nv->lit));
      } else if (path == INTO) {
        type_into.set_opt(path, parse_lit_into_ty(cx, INTO, nv->lit));
      } else if (path == REMOTE) {
        if (auto p = parse_lit_into_path(cx, REMOTE, nv->lit)) {
          remote.set(path, p->is_ident("Self") ? ident_path(item.ident) : std::move(*p));
        }
      } else if (path == CRATE) {
        wexel_path.set_opt(path, parse_lit_into_path(cx, CRATE, nv->lit));
      } else if (path == EXPECTING) {
        if (const Lit* s = get_lit_str(cx, EXPECTING, nv->lit)) expecting.set(path, s->value);
      } else {
        cx.error_spanned_by(path, unknown_message("container", path));
      }
    } else if (const auto* list = syntax::get_if<MetaList>(&meta.value)) {
      if (path == RENAME) {
        if (auto renames = get_renames(cx, list->nested)) {
          if (renames->ser) ser_name.set(path, (*renames->ser)->value);
          if (renames->de) de_name.set(path, (*renames->de)->value);
        }
      } else if (path == RENAME_ALL) {
        if (auto renames = get_renames(cx, list->nested)) {
          if (renames->ser) rename_all_ser_rule.set_opt(path, rename_rule(cx, **renames->ser));
          if (renames->de) rename_all_de_rule.set_opt(path, rename_rule(cx, **renames->de));
        }
      } else if (path == BOUND) {
        if (auto where = get_where_predicates(cx, list->nested)) {
          ser_bound.set_opt(path, std::move(where->ser));
          de_bound.set_opt(path, std::move(where->de));
        }
      } else {
        cx.error_spanned_by(path, unknown_message("container", path));
      }
    } else {
      if (path == TRANSPARENT) {
        transparent.set_true(path);
      } else if (path == DENY_UNKNOWN_FIELDS) {
        deny_unknown_fields.set_true(path);
      } else if (path == DEFAULT) {
        if (auto at = not_named_struct(item, /*allow_enum=*/false)) {
          cx.error_spanned_by(*at,
                              "#[wexel(default)] can only be used on structs with named fields");
        } else {
          default_.set(path, Default{Default::Kind::Default, std::nullopt,
                                     syntax::first_span(syntax::tokens_of(path))});
        }
      } else if (path == UNTAGGED) {
        if (auto at = not_enum(item)) {
          cx.error_spanned_by(*at, "#[wexel(untagged)] can only be used on enums");
        } else {
          untagged.set_true(path);
        }
      } else if (path == FIELD_IDENTIFIER) {
        field_identifier.set_true(path);
      } else if (path == VARIANT_IDENTIFIER) {
        variant_identifier.set_true(path);
      } else {
        cx.error_spanned_by(path, unknown_message("container", path));
      }
    }
  }

  Container attrs;
  // An identifier's text never holds `r#` (the raw flag is apart): `r#type` is named "type".
  attrs.name_ =
      Name::from_attrs(item.ident.text, std::move(ser_name).get(), std::move(de_name).get());
  attrs.transparent_ = std::move(transparent).get();
  attrs.deny_unknown_fields_ = std::move(deny_unknown_fields).get();
  attrs.default_value_ = std::move(default_).get().value_or(Default{});
  attrs.rename_all_rules_.serialize =
      std::move(rename_all_ser_rule).get().value_or(RenameRule::None);
  attrs.rename_all_rules_.deserialize =
      std::move(rename_all_de_rule).get().value_or(RenameRule::None);
  attrs.ser_bound_ = std::move(ser_bound).get();
  attrs.de_bound_ = std::move(de_bound).get();
  {
    Slot untagged_slot = std::move(untagged).get_with_tokens();
    TextSlot tag_slot = std::move(internal_tag).get_with_tokens();
    TextSlot content_slot = std::move(content).get_with_tokens();
    attrs.tag_ = decide_tag(cx, item, untagged_slot, tag_slot, content_slot);
  }
  attrs.type_from_ = std::move(type_from).get();
  attrs.type_try_from_ = std::move(type_try_from).get();
  attrs.type_into_ = std::move(type_into).get();
  attrs.remote_ = std::move(remote).get();
  attrs.is_packed_ = std::any_of(item.attrs.begin(), item.attrs.end(), is_packed_repr);
  {
    Slot field_slot = std::move(field_identifier).get_with_tokens();
    Slot variant_slot = std::move(variant_identifier).get_with_tokens();
    attrs.identifier_ = decide_identifier(cx, item, field_slot, variant_slot);
  }
  attrs.wexel_path_ = std::move(wexel_path).get();
  attrs.expecting_ = std::move(expecting).get();
  return attrs;
}

namespace {

Option<std::set<std::string>> alias_set(std::vector<std::string> aliases) {
  return std::set<std::string>(std::make_move_iterator(aliases.begin()),
                               std::make_move_iterator(aliases.end()));
}

bool is_newtype(const syntax::Fields& fields) {
  return fields.kind == syntax::FieldsKind::Unnamed && fields.fields.size() == 1;
}

}  // namespace

Variant Variant::from_ast(const Ctxt& cx, const syntax::Variant& variant) {
  auto ser_name = Attr<std::string>::none(cx, RENAME);
  auto de_name = Attr<std::string>::none(cx, RENAME);
  auto de_aliases = VecAttr<std::string>::none(cx, RENAME);
  auto skip_deserializing = BoolAttr::none(cx, SKIP_DESERIALIZING);
  auto skip_serializing = BoolAttr::none(cx, SKIP_SERIALIZING);
  auto rename_all_ser_rule = Attr<RenameRule>::none(cx, RENAME_ALL);
  auto rename_all_de_rule = Attr<RenameRule>::none(cx, RENAME_ALL);
  auto ser_bound = Attr<WherePredicates>::none(cx, BOUND);
  auto de_bound = Attr<WherePredicates>::none(cx, BOUND);
  auto other = BoolAttr::none(cx, OTHER);
  auto untagged = BoolAttr::none(cx, UNTAGGED);
  auto serialize_with = Attr<syntax::ExprPath>::none(cx, SERIALIZE_WITH);
  auto deserialize_with = Attr<syntax::ExprPath>::none(cx, DESERIALIZE_WITH);
  auto borrow = Attr<Meta>::none(cx, BORROW);
  // The first `rename` or `alias` path, which an untagged variant rejects.
  Option<std::pair<TokenStream, Symbol>> naming;

  for (const NestedMeta& item_meta : wexel_meta_items(cx, variant.attrs)) {
    if (const Lit* lit = syntax::get_if<Lit>(&item_meta.value)) {
      cx.error_spanned_by(*lit, "unexpected literal in wexel variant attribute");
      continue;
    }
    const Meta& meta = *syntax::get<syntax::Box<Meta>>(item_meta.value);
    const syntax::Path& path = meta.path();
    const auto* list = syntax::get_if<MetaList>(&meta.value);
    const auto* nv = syntax::get_if<MetaNameValue>(&meta.value);
    const bool word = syntax::holds_alternative<syntax::Path>(meta.value);
    if (!naming && (path == RENAME || path == ALIAS) && (list || nv))
      naming.emplace(syntax::tokens_of(path), path == RENAME ? RENAME : ALIAS);

    if (list && path == RENAME) {
      if (auto renames = get_multiple_renames(cx, list->nested)) {
        if (renames->ser) ser_name.set(path, (*renames->ser)->value);
        for (const Lit* de : renames->de) {
          de_name.set_if_none(de->value);
          de_aliases.insert(path, de->value);
        }
      }
    } else if (list && path == RENAME_ALL) {
      if (auto renames = get_renames(cx, list->nested)) {
        if (renames->ser) rename_all_ser_rule.set_opt(path, rename_rule(cx, **renames->ser));
        if (renames->de) rename_all_de_rule.set_opt(path, rename_rule(cx, **renames->de));
      }
    } else if (list && path == BOUND) {
      if (auto where = get_where_predicates(cx, list->nested)) {
        ser_bound.set_opt(path, std::move(where->ser));
        de_bound.set_opt(path, std::move(where->de));
      }
    } else if (nv && path == RENAME) {
      if (const Lit* s = get_lit_str(cx, RENAME, nv->lit)) {
        ser_name.set(path, s->value);
        de_name.set_if_none(s->value);
        de_aliases.insert(path, s->value);
      }
    } else if (nv && path == ALIAS) {
      if (const Lit* s = get_lit_str(cx, ALIAS, nv->lit)) de_aliases.insert(path, s->value);
    } else if (nv && path == RENAME_ALL) {
      if (const Lit* s = get_lit_str(cx, RENAME_ALL, nv->lit)) {
        if (auto rule = rename_rule(cx, *s)) {
          rename_all_ser_rule.set(path, *rule);
          rename_all_de_rule.set(path, *rule);
        }
      }
    } else if (nv && path == BOUND) {
      if (auto where = parse_lit_into_where(cx, BOUND, BOUND, nv->lit)) {
        ser_bound.set(path, *where);
        de_bound.set(path, std::move(*where));
      }
    } else if (nv && path == WITH) {
      if (auto p = parse_lit_into_expr_path(cx, WITH, nv->lit)) {
        serialize_with.set(path, append_segment(*p, "serialize"));
        deserialize_with.set(path, append_segment(std::move(*p), "deserialize"));
      }
    } else if (nv && path == SERIALIZE_WITH) {
      serialize_with.set_opt(path, parse_lit_into_expr_path(cx, SERIALIZE_WITH, nv->lit));
    } else if (nv && path == DESERIALIZE_WITH) {
      deserialize_with.set_opt(path, parse_lit_into_expr_path(cx, DESERIALIZE_WITH, nv->lit));
    } else if (word && path == SKIP) {
      skip_serializing.set_true(path);
      skip_deserializing.set_true(path);
    } else if (word && path == SKIP_DESERIALIZING) {
      skip_deserializing.set_true(path);
    } else if (word && path == SKIP_SERIALIZING) {
      skip_serializing.set_true(path);
    } else if (word && path == OTHER) {
      other.set_true(path);
    } else if (word && path == UNTAGGED) {
      untagged.set_true(path);
    } else if (path == BORROW) {
      if (is_newtype(variant.fields)) {
        borrow.set(path, meta);
      } else {
        cx.error_spanned_by(variant, "#[wexel(borrow)] may only be used on newtype variants");
      }
    } else {
      cx.error_spanned_by(path, unknown_message("variant", path));
    }
  }

  Variant attrs;
  attrs.name_ = Name::from_attrs(variant.ident.text, std::move(ser_name).get(),
                                 std::move(de_name).get(), alias_set(std::move(de_aliases).get()));
  attrs.rename_all_rules_.serialize =
      std::move(rename_all_ser_rule).get().value_or(RenameRule::None);
  attrs.rename_all_rules_.deserialize =
      std::move(rename_all_de_rule).get().value_or(RenameRule::None);
  attrs.ser_bound_ = std::move(ser_bound).get();
  attrs.de_bound_ = std::move(de_bound).get();
  attrs.skip_deserializing_ = std::move(skip_deserializing).get();
  attrs.skip_serializing_ = std::move(skip_serializing).get();
  Slot other_slot = std::move(other).get_with_tokens();
  attrs.other_ = other_slot.has_value();
  if (Slot untagged_slot = std::move(untagged).get_with_tokens()) {
    // An untagged variant has no tag: nothing names it, and it cannot stand for unknown tags.
    if (other_slot) {
      cx.error_spanned_by(other_slot->first,
                          "#[wexel(other)] cannot be used on an untagged variant");
      attrs.other_ = false;
    }
    if (naming)
      cx.error_spanned_by(naming->first, "#[wexel(" + std::string(naming->second.text) +
                                             ")] has no effect on an untagged variant");
    attrs.untagged_ = std::move(untagged_slot->first);
  }
  attrs.serialize_with_ = std::move(serialize_with).get();
  attrs.deserialize_with_ = std::move(deserialize_with).get();
  attrs.borrow_ = std::move(borrow).get();
  return attrs;
}

Field Field::from_ast(const Ctxt& cx, size_t index, const syntax::Field& field,
                      const Variant* variant, const Default& container_default) {
  auto ser_name = Attr<std::string>::none(cx, RENAME);
  auto de_name = Attr<std::string>::none(cx, RENAME);
  auto de_aliases = VecAttr<std::string>::none(cx, RENAME);
  auto skip_serializing = BoolAttr::none(cx, SKIP_SERIALIZING);
  auto skip_deserializing = BoolAttr::none(cx, SKIP_DESERIALIZING);
  auto skip_serializing_if = Attr<syntax::ExprPath>::none(cx, SKIP_SERIALIZING_IF);
  auto default_ = Attr<Default>::none(cx, DEFAULT);
  auto serialize_with = Attr<syntax::ExprPath>::none(cx, SERIALIZE_WITH);
  auto deserialize_with = Attr<syntax::ExprPath>::none(cx, DESERIALIZE_WITH);
  auto ser_bound = Attr<WherePredicates>::none(cx, BOUND);
  auto de_bound = Attr<WherePredicates>::none(cx, BOUND);
  auto borrowed_lifetimes = Attr<Lifetimes>::none(cx, BORROW);
  auto getter = Attr<syntax::ExprPath>::none(cx, GETTER);
  auto flatten = BoolAttr::none(cx, FLATTEN);

  const std::string ident = field.ident ? field.ident->text : std::to_string(index);

  std::vector<NestedMeta> items = wexel_meta_items(cx, field.attrs);
  // A `borrow` on the newtype variant is read as if written last on its one field.
  if (variant != nullptr && variant->borrow())
    items.push_back(NestedMeta{syntax::Box<Meta>(*variant->borrow())});

  for (const NestedMeta& item_meta : items) {
    if (const Lit* lit = syntax::get_if<Lit>(&item_meta.value)) {
      cx.error_spanned_by(*lit, "unexpected literal in wexel field attribute");
      continue;
    }
    const Meta& meta = *syntax::get<syntax::Box<Meta>>(item_meta.value);
    const syntax::Path& path = meta.path();
    const auto* list = syntax::get_if<MetaList>(&meta.value);
    const auto* nv = syntax::get_if<MetaNameValue>(&meta.value);
    const bool word = syntax::holds_alternative<syntax::Path>(meta.value);

    if (list && path == RENAME) {
      if (auto renames = get_multiple_renames(cx, list->nested)) {
        if (renames->ser) ser_name.set(path, (*renames->ser)->value);
        for (const Lit* de : renames->de) {
          de_name.set_if_none(de->value);
          de_aliases.insert(path, de->value);
        }
      }
    } else if (list && path == BOUND) {
      if (auto where = get_where_predicates(cx, list->nested)) {
        ser_bound.set_opt(path, std::move(where->ser));
        de_bound.set_opt(path, std::move(where->de));
      }
    } else if (nv && path == RENAME) {
      if (const Lit* s = get_lit_str(cx, RENAME, nv->lit)) {
        ser_name.set(path, s->value);
        de_name.set_if_none(s->value);
        de_aliases.insert(path, s->value);
      }
    } else if (nv && path == ALIAS) {
      if (const Lit* s = get_lit_str(cx, ALIAS, nv->lit)) de_aliases.insert(path, s->value);
    } else if (nv && path == DEFAULT) {
      if (auto p = parse_lit_into_expr_path(cx, DEFAULT, nv->lit))
        default_.set(path, Default{Default::Kind::Path, std::move(*p), {}});
    } else if (nv && path == SKIP_SERIALIZING_IF) {
      skip_serializing_if.set_opt(path, parse_lit_into_expr_path(cx, SKIP_SERIALIZING_IF, nv->lit));
    } else if (nv && path == SERIALIZE_WITH) {
      serialize_with.set_opt(path, parse_lit_into_expr_path(cx, SERIALIZE_WITH, nv->lit));
    } else if (nv && path == DESERIALIZE_WITH) {
      deserialize_with.set_opt(path, parse_lit_into_expr_path(cx, DESERIALIZE_WITH, nv->lit));
    } else if (nv && path == WITH) {
      if (auto p = parse_lit_into_expr_path(cx, WITH, nv->lit)) {
        serialize_with.set(path, append_segment(*p, "serialize"));
        deserialize_with.set(path, append_segment(std::move(*p), "deserialize"));
      }
    } else if (nv && path == BOUND) {
      if (auto where = parse_lit_into_where(cx, BOUND, BOUND, nv->lit)) {
        ser_bound.set(path, *where);
        de_bound.set(path, std::move(*where));
      }
    } else if (nv && path == BORROW) {
      if (auto requested = parse_lit_into_lifetimes(cx, BORROW, nv->lit)) {
        if (auto borrowable = borrowable_lifetimes(cx, ident, field)) {
          for (const syntax::Lifetime& lifetime : *requested) {
            if (!borrowable->count(lifetime)) {
              cx.error_spanned_by(
                  field, "field `" + ident + "` does not have lifetime '" + lifetime.ident.text);
            }
          }
          borrowed_lifetimes.set(path, std::move(*requested));
        }
      }
    } else if (nv && path == GETTER) {
      getter.set_opt(path, parse_lit_into_expr_path(cx, GETTER, nv->lit));
    } else if (word && path == DEFAULT) {
      default_.set(path, Default{Default::Kind::Default, std::nullopt,
                                 syntax::first_span(syntax::tokens_of(path))});
    } else if (word && path == SKIP_SERIALIZING) {
      skip_serializing.set_true(path);
    } else if (word && path == SKIP_DESERIALIZING) {
      skip_deserializing.set_true(path);
    } else if (word && path == SKIP) {
      skip_serializing.set_true(path);
      skip_deserializing.set_true(path);
    } else if (word && path == BORROW) {
      borrowed_lifetimes.set_opt(path, borrowable_lifetimes(cx, ident, field));
    } else if (word && path == FLATTEN) {
      flatten.set_true(path);
    } else {
      cx.error_spanned_by(path, unknown_message("field", path));
    }
  }

  Field attrs;
  attrs.skip_serializing_ = std::move(skip_serializing).get();
  attrs.skip_deserializing_ = std::move(skip_deserializing).get();
  // A field skipped when deserializing is filled by its type's default, unless the container
  // provides the defaults.
  if (container_default.is_none() && attrs.skip_deserializing_) {
    default_.set_if_none(Default{Default::Kind::Default, std::nullopt, {}});
  }

  Lifetimes lifetimes = std::move(borrowed_lifetimes).get().value_or(Lifetimes{});
  if (!lifetimes.empty() && is_cow(field.ty, is_str)) {
    deserialize_with.set_if_none(private_de_path("borrow_cow_str"));
  } else if (!lifetimes.empty() && is_cow(field.ty, is_slice_u8)) {
    deserialize_with.set_if_none(private_de_path("borrow_cow_bytes"));
  }
  if (lifetimes.empty() && is_implicitly_borrowed(field.ty)) collect_lifetimes(field.ty, lifetimes);

  attrs.name_ = Name::from_attrs(ident, std::move(ser_name).get(), std::move(de_name).get(),
                                 alias_set(std::move(de_aliases).get()));
  attrs.skip_serializing_if_ = std::move(skip_serializing_if).get();
  attrs.default_value_ = std::move(default_).get().value_or(Default{});
  attrs.serialize_with_ = std::move(serialize_with).get();
  attrs.deserialize_with_ = std::move(deserialize_with).get();
  attrs.ser_bound_ = std::move(ser_bound).get();
  attrs.de_bound_ = std::move(de_bound).get();
  attrs.borrowed_lifetimes_ = std::move(lifetimes);
  attrs.getter_ = std::move(getter).get();
  attrs.flatten_ = std::move(flatten).get();
  return attrs;
}

}  // namespace wexel::internals::attr
