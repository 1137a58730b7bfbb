// Reading of the `#[wexel(...)]` attribute language into the container, variant and field
// records. Each site has a table giving, for every word, the forms it accepts, the value it
// reads and the slots that value fills; one loop reads the meta items in source order by it.
// Every problem is recorded and reading goes on, so a record always comes out (holding
// defaults where an attribute was rejected).
#include "internals/attr.h"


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
                      Option<std::string> de_name, Option<std::set<std::string>> de_aliases) {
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
  // No rule keeps the name as it is: most containers have none, so it is not rewritten.
  if (!serialize_renamed_ && ser != RenameRule::None) serialize_ = apply(ser, serialize_);
  if (!deserialize_renamed_ && de != RenameRule::None) deserialize_ = apply(de, deserialize_);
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

bool has_packed_repr(const std::vector<syntax::Attribute>& attrs) {
  for (const syntax::Attribute& attr : attrs)
    if (is_packed_repr(attr)) return true;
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

// Records an unknown rule name at its literal; the rule when known.
Option<RenameRule> rename_rule(const Ctxt& cx, const Lit& lit) {
  case_::FromStrResult result = case_::from_str(lit.value);
  if (result.error) {
    cx.error_spanned_by(lit, result.error->to_string());
    return std::nullopt;
  }
  return result.rule;
}

// The path with one more segment `name`, as `with` expands to, spanned at the attribute's
// literal like the rest of the path: a module without that function is reported there.
syntax::ExprPath append_segment(syntax::ExprPath path, std::string_view name, syntax::Span span) {
  path.path.segments.push(syntax::PathSegment{syntax::Ident{std::string(name), false, span}, {}});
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

// clang-format off
// Every value the three sites read. A slot's group (the array of `Slots` that holds it, by
// value type) is its high four bits, its place in that array the low four.
enum class Slot : uint8_t {
  SerName = 0x00, DeName, Tag, Content, Expecting,
  Transparent = 0x10, DenyUnknownFields, Untagged, FieldIdentifier, VariantIdentifier,
      SkipSerializing, SkipDeserializing, Other, Flatten,
  SerRule = 0x20, DeRule,
  SerBound = 0x30, DeBound,
  SkipSerializingIf = 0x40, SerializeWith, DeserializeWith, Getter,
  From = 0x50, TryFrom, Into,
  Remote = 0x60, Crate,
  Default = 0x70, Borrowed = 0x80, Borrow = 0x90, Aliases = 0xa0,
  None = 0xff,
};
// clang-format on
constexpr unsigned place(Slot slot) { return unsigned(slot) & 0xf; }
constexpr unsigned count(Slot last) { return place(last) + 1; }

// The slots of one site being read, with the names duplicate messages use, each array as long
// as its group. Every site has all of them and fills those its table names.
struct Slots {
  explicit Slots(const Ctxt& cx) : cx(cx) {}
  const Ctxt& cx;
  // clang-format off
  Attr<std::string> texts[count(Slot::Expecting)] = {
      {cx, RENAME}, {cx, RENAME}, {cx, TAG}, {cx, CONTENT}, {cx, EXPECTING}};
  BoolAttr flags[count(Slot::Flatten)] = {
      {cx, TRANSPARENT}, {cx, DENY_UNKNOWN_FIELDS}, {cx, UNTAGGED}, {cx, FIELD_IDENTIFIER},
      {cx, VARIANT_IDENTIFIER}, {cx, SKIP_SERIALIZING}, {cx, SKIP_DESERIALIZING}, {cx, OTHER},
      {cx, FLATTEN}};
  Attr<RenameRule> rules[count(Slot::DeRule)] = {{cx, RENAME_ALL}, {cx, RENAME_ALL}};
  Attr<WherePredicates> bounds[count(Slot::DeBound)] = {{cx, BOUND}, {cx, BOUND}};
  Attr<syntax::ExprPath> exprs[count(Slot::Getter)] = {
      {cx, SKIP_SERIALIZING_IF}, {cx, SERIALIZE_WITH}, {cx, DESERIALIZE_WITH}, {cx, GETTER}};
  Attr<syntax::Type> types[count(Slot::Into)] = {{cx, FROM}, {cx, TRY_FROM}, {cx, INTO}};
  Attr<syntax::Path> paths[count(Slot::Crate)] = {{cx, REMOTE}, {cx, CRATE}};
  Attr<Default> default_value{cx, DEFAULT};
  Attr<Lifetimes> borrowed{cx, BORROW};
  Attr<Meta> borrow{cx, BORROW};
  VecAttr<std::string> aliases{cx, RENAME};
  // clang-format on
  // The meta items read into the slots, in source order, and the words of those rejected
  // (unknown, malformed or misplaced; the error recorded).
  std::vector<const Meta*> taken;
  std::set<std::string> rejected;

  Attr<std::string>& text(Slot s) { return texts[place(s)]; }
  BoolAttr& flag(Slot s) { return flags[place(s)]; }
  Attr<RenameRule>& rule(Slot s) { return rules[place(s)]; }
  Attr<WherePredicates>& bound(Slot s) { return bounds[place(s)]; }
  Attr<syntax::ExprPath>& expr(Slot s) { return exprs[place(s)]; }
  Attr<syntax::Type>& type(Slot s) { return types[place(s)]; }
  Attr<syntax::Path>& path(Slot s) { return paths[place(s)]; }

  // The record values every site takes the same way.
  Name name(std::string source) {
    std::vector<std::string> list = std::move(aliases).get();
    return Name::from_attrs(std::move(source), std::move(text(Slot::SerName)).get(),
                            std::move(text(Slot::DeName)).get(),
                            std::set<std::string>(std::make_move_iterator(list.begin()),
                                                  std::make_move_iterator(list.end())));
  }
  RenameAllRules rename_all_rules() {
    return {std::move(rule(Slot::SerRule)).get().value_or(RenameRule::None),
            std::move(rule(Slot::DeRule)).get().value_or(RenameRule::None)};
  }
};

// The forms of a meta item a row accepts.
enum Form : uint8_t {
  WORD = 1,    // `word`
  VALUE = 2,   // `word = "..."`
  SER_DE = 4,  // `word(serialize = "...", deserialize = "...")`, each side optional
  LIST = 8,    // `word(...)`, taken whole
};

// What a row reads and how it fills its slots `a` and `b`; the high four bits are the group
// of the slots it fills, as in `Slot`.
enum class Value : uint8_t {
  Text = 0x00,       // string: into a and b; split: serialize into a, deserialize into b
  Name = 0x01,       // as `Text`, but b only while empty; deserialization names are aliases
  Flag = 0x10,       // word: sets a and b
  Rule = 0x20,       // as `Text`, each a rename rule
  Where = 0x30,      // as `Text`, each a where-predicate list
  ExprPath = 0x40,   // string: a function path
  With = 0x41,       // string: a module; a gets `module::serialize`, b `module::deserialize`
  Type = 0x50,       // string: a type
  Path = 0x60,       // string: a path
  Default = 0x70,    // word: the type's `Default`; string: the function path
  Lifetimes = 0x80,  // word: all of the field type's; string: `'a + 'b`, each checked in it
  Meta = 0x90,       // any form: the meta item itself
  Alias = 0xa0,      // string: an alias
};

struct Site;
// Where an attribute is rejected at this site (with the row's message), or nothing.
using Misplaced = Option<TokenStream> (*)(const Site&);

// One attribute word in the forms that read it alike.
struct Row {
  Symbol word;
  uint8_t forms;
  Value value;
  Slot a;
  Slot b = Slot::None;
  Misplaced misplaced = nullptr;
  const char* message = nullptr;
};

constexpr unsigned group(Slot slot) { return unsigned(slot) >> 4; }
constexpr unsigned group(Value value) { return unsigned(value) >> 4; }

// Every row fills slots of its value's group; a row whose value fills two slots names both.
template <size_t N>
constexpr bool well_formed(const Row (&rows)[N]) {
  for (const Row& row : rows) {
    bool pair = (row.forms & SER_DE) || row.value == Value::Name || row.value == Value::Rule ||
                row.value == Value::Where || row.value == Value::With;
    if (group(row.a) != group(row.value) || (pair && row.b == Slot::None) ||
        (row.b != Slot::None && group(row.b) != group(row.value)))
      return false;
  }
  return true;
}

// The site being read: its table, the name its messages use, and the node it belongs to.
struct Site {
  const Ctxt& cx;
  std::string_view kind;
  const Row* rows;
  size_t size;
  const syntax::DeriveInput* item = nullptr;
  const syntax::Variant* variant = nullptr;
  const syntax::Field* field = nullptr;
  std::string_view ident = {};  // the field's source name
};

Option<TokenStream> named_struct_only(const Site& site) {
  return not_named_struct(*site.item, /*allow_enum=*/false);
}
Option<TokenStream> enum_or_named_struct(const Site& site) {
  return not_named_struct(*site.item, /*allow_enum=*/true);
}
Option<TokenStream> enum_only(const Site& site) { return not_enum(*site.item); }
Option<TokenStream> newtype_only(const Site& site) {
  const syntax::Fields& fields = site.variant->fields;
  if (fields.kind == syntax::FieldsKind::Unnamed && fields.fields.size() == 1) return std::nullopt;
  return syntax::tokens_of(*site.variant);
}

// Records the row's message where the row is misplaced; whether it may be set.
bool placed(const Site& site, const Row& row) {
  if (row.misplaced == nullptr) return true;
  Option<TokenStream> at = row.misplaced(site);
  if (at) site.cx.error_spanned_by(*at, row.message);
  return !at;
}

// Reads one meta item by its row into the slots; whether it was taken (false: malformed or
// misplaced, the error recorded). A duplicate is taken: its error is the duplicate's own.
bool read_item(const Site& site, const Row& row, const Meta& meta, Slots& s) {
  const Ctxt& cx = site.cx;
  const syntax::Path& path = meta.path();
  const auto* nv = syntax::get_if<MetaNameValue>(&meta.value);
  const auto* list = syntax::get_if<MetaList>(&meta.value);
  switch (row.value) {
    case Value::Flag:
      if (!placed(site, row)) return false;
      s.flag(row.a).set_true(path);
      if (row.b != Slot::None) s.flag(row.b).set_true(path);
      return true;
    case Value::Text:
      if (list) {
        auto renames = get_renames(cx, list->nested);
        if (!renames) return false;
        if (renames->ser) s.text(row.a).set(path, (*renames->ser)->value);
        if (renames->de) s.text(row.b).set(path, (*renames->de)->value);
        return true;
      }
      if (const Lit* str = get_lit_str(cx, row.word, nv->lit)) {
        if (!placed(site, row)) return false;
        s.text(row.a).set(path, str->value);
        if (row.b != Slot::None) s.text(row.b).set(path, str->value);
        return true;
      }
      return false;
    case Value::Name:
      if (list) {
        auto renames = get_multiple_renames(cx, list->nested);
        if (!renames) return false;
        if (renames->ser) s.text(row.a).set(path, (*renames->ser)->value);
        for (const Lit* de : renames->de) {
          s.text(row.b).set_if_none(de->value);
          s.aliases.insert(path, de->value);
        }
        return true;
      }
      if (const Lit* str = get_lit_str(cx, row.word, nv->lit)) {
        s.text(row.a).set(path, str->value);
        s.text(row.b).set_if_none(str->value);
        s.aliases.insert(path, str->value);
        return true;
      }
      return false;
    case Value::Alias:
      if (const Lit* str = get_lit_str(cx, row.word, nv->lit)) {
        s.aliases.insert(path, str->value);
        return true;
      }
      return false;
    case Value::Rule:
      if (list) {
        auto renames = get_renames(cx, list->nested);
        if (!renames) return false;
        // A side with a known rule is set even when the other's is unknown.
        Option<RenameRule> ser = renames->ser ? rename_rule(cx, **renames->ser) : std::nullopt;
        Option<RenameRule> de = renames->de ? rename_rule(cx, **renames->de) : std::nullopt;
        s.rule(row.a).set_opt(path, ser);
        s.rule(row.b).set_opt(path, de);
        return bool(renames->ser) == bool(ser) && bool(renames->de) == bool(de);
      }
      if (const Lit* str = get_lit_str(cx, row.word, nv->lit)) {
        auto rule = rename_rule(cx, *str);
        if (!rule) return false;
        s.rule(row.a).set(path, *rule);
        s.rule(row.b).set(path, *rule);
        return true;
      }
      return false;
    case Value::Where:
      if (list) {
        auto where = get_where_predicates(cx, list->nested);
        if (!where) return false;
        s.bound(row.a).set_opt(path, std::move(where->ser));
        s.bound(row.b).set_opt(path, std::move(where->de));
        return true;
      }
      if (auto where = parse_lit_into_where(cx, row.word, row.word, nv->lit)) {
        s.bound(row.a).set(path, *where);
        s.bound(row.b).set(path, std::move(*where));
        return true;
      }
      return false;
    case Value::ExprPath:
      if (auto function = parse_lit_into_expr_path(cx, row.word, nv->lit)) {
        s.expr(row.a).set(path, std::move(*function));
        return true;
      }
      return false;
    case Value::With:
      if (auto module = parse_lit_into_expr_path(cx, row.word, nv->lit)) {
        s.expr(row.a).set(path, append_segment(*module, "serialize", nv->lit.span));
        s.expr(row.b).set(path, append_segment(std::move(*module), "deserialize", nv->lit.span));
        return true;
      }
      return false;
    case Value::Default:
      if (!nv) {
        if (!placed(site, row)) return false;
        s.default_value.set(path, Default{Default::Kind::Default, std::nullopt,
                                          syntax::first_span(syntax::tokens_of(path))});
        return true;
      }
      if (auto function = parse_lit_into_expr_path(cx, row.word, nv->lit)) {
        if (!placed(site, row)) return false;
        s.default_value.set(path, Default{Default::Kind::Path, std::move(*function), nv->lit.span});
        return true;
      }
      return false;
    case Value::Type:
      if (auto type = parse_lit_into_ty(cx, row.word, nv->lit)) {
        s.type(row.a).set(path, std::move(*type));
        return true;
      }
      return false;
    case Value::Path:
      if (auto value = parse_lit_into_path(cx, row.word, nv->lit)) {
        s.path(row.a).set(path, std::move(*value));
        return true;
      }
      return false;
    case Value::Lifetimes:
      if (!nv) {
        auto borrowable = borrowable_lifetimes(cx, site.ident, *site.field);
        if (!borrowable) return false;
        s.borrowed.set(path, std::move(*borrowable));
        return true;
      }
      if (auto requested = parse_lit_into_lifetimes(cx, row.word, nv->lit)) {
        if (auto borrowable = borrowable_lifetimes(cx, site.ident, *site.field)) {
          bool all_borrowable = true;
          for (const syntax::Lifetime& lifetime : *requested) {
            if (!borrowable->count(lifetime)) {
              all_borrowable = false;
              cx.error_spanned_by(*site.field, "field `" + std::string(site.ident) +
                                                   "` does not have lifetime '" +
                                                   lifetime.ident.text);
            }
          }
          // The lifetimes are kept either way (the model has an error when one is foreign).
          s.borrowed.set(path, std::move(*requested));
          return all_borrowable;
        }
      }
      return false;
    case Value::Meta:
      if (!placed(site, row)) return false;
      s.borrow.set(path, meta);
      return true;
  }
  return false;
}

// Reads the meta items in order, each by the first row that has its word and accepts its
// form; an item no row takes is unknown at this site. The items taken are kept in order
// (for the checks that look at what was written), and the words of the others too (so
// that a check never adds a second error about an attribute already rejected).
void read_items(const Site& site, const std::vector<NestedMeta>& items, Slots& slots) {
  for (const NestedMeta& item : items) {
    if (const Lit* lit = syntax::get_if<Lit>(&item.value)) {
      site.cx.error_spanned_by(
          *lit, "unexpected literal in wexel " + std::string(site.kind) + " attribute");
      continue;
    }
    const Meta& meta = *syntax::get<syntax::Box<Meta>>(item.value);
    const syntax::Path& path = meta.path();
    uint8_t form = syntax::holds_alternative<syntax::Path>(meta.value)    ? WORD
                   : syntax::holds_alternative<MetaNameValue>(meta.value) ? VALUE
                                                                          : SER_DE | LIST;
    const Row* row = site.rows;
    const Row* end = site.rows + site.size;
    while (row != end && !((row->forms & form) && path == row->word)) ++row;
    bool taken = false;
    if (row == end) {
      site.cx.error_spanned_by(
          path, "unknown wexel " + std::string(site.kind) + " attribute `" + path_text(path) + "`");
    } else {
      taken = read_item(site, *row, meta, slots);
    }
    if (taken) {
      slots.taken.push_back(&meta);
    } else {
      slots.rejected.insert(path_text(path));
    }
  }
}

// clang-format off
// Each site's table: word, forms, value, slots, and for an attribute allowed only on some
// items, where it is rejected and the message. The first row with the item's word and form
// reads it.
constexpr Row container_rows[] = {
    {RENAME,              VALUE | SER_DE, Value::Text,    Slot::SerName, Slot::DeName},
    {RENAME_ALL,          VALUE | SER_DE, Value::Rule,    Slot::SerRule, Slot::DeRule},
    {DEFAULT,             VALUE,          Value::Default, Slot::Default, Slot::None,
     named_struct_only,
     "#[wexel(default = \"...\")] can only be used on structs with named fields"},
    {DEFAULT,             WORD,           Value::Default, Slot::Default, Slot::None,
     named_struct_only, "#[wexel(default)] can only be used on structs with named fields"},
    {BOUND,               VALUE | SER_DE, Value::Where,   Slot::SerBound, Slot::DeBound},
    {TAG,                 VALUE,          Value::Text,    Slot::Tag, Slot::None,
     enum_or_named_struct,
     "#[wexel(tag = \"...\")] can only be used on enums and structs with named fields"},
    {CONTENT,             VALUE,          Value::Text,    Slot::Content, Slot::None, enum_only,
     "#[wexel(content = \"...\")] can only be used on enums"},
    {FROM,                VALUE,          Value::Type,    Slot::From},
    {TRY_FROM,            VALUE,          Value::Type,    Slot::TryFrom},
    {INTO,                VALUE,          Value::Type,    Slot::Into},
    {REMOTE,              VALUE,          Value::Path,    Slot::Remote},
    {CRATE,               VALUE,          Value::Path,    Slot::Crate},
    {EXPECTING,           VALUE,          Value::Text,    Slot::Expecting},
    {TRANSPARENT,         WORD,           Value::Flag,    Slot::Transparent},
    {DENY_UNKNOWN_FIELDS, WORD,           Value::Flag,    Slot::DenyUnknownFields},
    {UNTAGGED,            WORD,           Value::Flag,    Slot::Untagged, Slot::None, enum_only,
     "#[wexel(untagged)] can only be used on enums"},
    {FIELD_IDENTIFIER,    WORD,           Value::Flag,    Slot::FieldIdentifier},
    {VARIANT_IDENTIFIER,  WORD,           Value::Flag,    Slot::VariantIdentifier},
};

constexpr Row variant_rows[] = {
    {RENAME,             VALUE | SER_DE,      Value::Name,     Slot::SerName, Slot::DeName},
    {ALIAS,              VALUE,               Value::Alias,    Slot::Aliases},
    {RENAME_ALL,         VALUE | SER_DE,      Value::Rule,     Slot::SerRule, Slot::DeRule},
    {BOUND,              VALUE | SER_DE,      Value::Where,    Slot::SerBound, Slot::DeBound},
    {WITH,               VALUE,               Value::With,     Slot::SerializeWith,
                                                               Slot::DeserializeWith},
    {SERIALIZE_WITH,     VALUE,               Value::ExprPath, Slot::SerializeWith},
    {DESERIALIZE_WITH,   VALUE,               Value::ExprPath, Slot::DeserializeWith},
    {SKIP,               WORD,                Value::Flag,     Slot::SkipSerializing,
                                                               Slot::SkipDeserializing},
    {SKIP_DESERIALIZING, WORD,                Value::Flag,     Slot::SkipDeserializing},
    {SKIP_SERIALIZING,   WORD,                Value::Flag,     Slot::SkipSerializing},
    {OTHER,              WORD,                Value::Flag,     Slot::Other},
    {UNTAGGED,           WORD,                Value::Flag,     Slot::Untagged},
    {BORROW,             WORD | VALUE | LIST, Value::Meta,     Slot::Borrow, Slot::None,
     newtype_only, "#[wexel(borrow)] may only be used on newtype variants"},
};

constexpr Row field_rows[] = {
    {RENAME,              VALUE | SER_DE, Value::Name,      Slot::SerName, Slot::DeName},
    {ALIAS,               VALUE,          Value::Alias,     Slot::Aliases},
    {BOUND,               VALUE | SER_DE, Value::Where,     Slot::SerBound, Slot::DeBound},
    {DEFAULT,             WORD | VALUE,   Value::Default,   Slot::Default},
    {SKIP_SERIALIZING_IF, VALUE,          Value::ExprPath,  Slot::SkipSerializingIf},
    {SERIALIZE_WITH,      VALUE,          Value::ExprPath,  Slot::SerializeWith},
    {DESERIALIZE_WITH,    VALUE,          Value::ExprPath,  Slot::DeserializeWith},
    {WITH,                VALUE,          Value::With,      Slot::SerializeWith,
                                                            Slot::DeserializeWith},
    {BORROW,              WORD | VALUE,   Value::Lifetimes, Slot::Borrowed},
    {GETTER,              VALUE,          Value::ExprPath,  Slot::Getter},
    {SKIP_SERIALIZING,    WORD,           Value::Flag,      Slot::SkipSerializing},
    {SKIP_DESERIALIZING,  WORD,           Value::Flag,      Slot::SkipDeserializing},
    {SKIP,                WORD,           Value::Flag,      Slot::SkipSerializing,
                                                            Slot::SkipDeserializing},
    {FLATTEN,             WORD,           Value::Flag,      Slot::Flatten},
};
// clang-format on

static_assert(well_formed(container_rows) && well_formed(variant_rows) && well_formed(field_rows));

using FlagSlot = Option<std::pair<TokenStream, syntax::Empty>>;
using TextSlot = Option<std::pair<TokenStream, std::string>>;

// `rejected`: one of `untagged`, `tag` and `content` was rejected, its error recorded. What
// the others would make of it is no concern of the user: the representation stays the default
// and nothing more is said.
TagType decide_tag(const Ctxt& cx, const syntax::DeriveInput& item, const FlagSlot& untagged,
                   const TextSlot& tag, const TextSlot& content, bool rejected) {
  TagType out;
  if (rejected || (!untagged && !tag && !content)) return out;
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

Identifier decide_identifier(const Ctxt& cx, const syntax::DeriveInput& item, const FlagSlot& field,
                             const FlagSlot& variant) {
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
  std::vector<NestedMeta> items = wexel_meta_items(cx, item.attrs);
  // Without meta items the container keeps its source name and every default; only the
  // `repr` is read.
  if (items.empty()) {
    Container attrs;
    attrs.name_ = Name::from_attrs(item.ident.text, std::nullopt, std::nullopt);
    attrs.is_packed_ = has_packed_repr(item.attrs);
    return attrs;
  }
  Slots s(cx);
  read_items(Site{cx, "container", container_rows, std::size(container_rows), &item}, items, s);

  Container attrs;
  // An identifier's text never holds `r#` (the raw flag is apart): `r#type` is named "type".
  attrs.name_ = s.name(item.ident.text);
  attrs.transparent_ = std::move(s.flag(Slot::Transparent)).get();
  attrs.deny_unknown_fields_ = std::move(s.flag(Slot::DenyUnknownFields)).get();
  attrs.default_value_ = std::move(s.default_value).get().value_or(Default{});
  attrs.rename_all_rules_ = s.rename_all_rules();
  attrs.ser_bound_ = std::move(s.bound(Slot::SerBound)).get();
  attrs.de_bound_ = std::move(s.bound(Slot::DeBound)).get();
  attrs.tag_ = decide_tag(cx, item, std::move(s.flag(Slot::Untagged)).get_with_tokens(),
                          std::move(s.text(Slot::Tag)).get_with_tokens(),
                          std::move(s.text(Slot::Content)).get_with_tokens(),
                          s.rejected.count(std::string(UNTAGGED.text)) ||
                              s.rejected.count(std::string(TAG.text)) ||
                              s.rejected.count(std::string(CONTENT.text)));
  attrs.type_from_ = std::move(s.type(Slot::From)).get();
  attrs.type_try_from_ = std::move(s.type(Slot::TryFrom)).get();
  attrs.type_into_ = std::move(s.type(Slot::Into)).get();
  attrs.remote_ = std::move(s.path(Slot::Remote)).get();
  // `remote = "Self"` names the item itself.
  if (attrs.remote_ && attrs.remote_->is_ident("Self")) attrs.remote_ = ident_path(item.ident);
  attrs.is_packed_ = has_packed_repr(item.attrs);
  attrs.identifier_ =
      decide_identifier(cx, item, std::move(s.flag(Slot::FieldIdentifier)).get_with_tokens(),
                        std::move(s.flag(Slot::VariantIdentifier)).get_with_tokens());
  attrs.wexel_path_ = std::move(s.path(Slot::Crate)).get();
  attrs.expecting_ = std::move(s.text(Slot::Expecting)).get();
  attrs.rejected_ = std::move(s.rejected);
  return attrs;
}

Variant Variant::from_ast(const Ctxt& cx, const syntax::Variant& variant) {
  std::vector<NestedMeta> items = wexel_meta_items(cx, variant.attrs);
  // Without meta items the variant keeps its source name and every default.
  if (items.empty()) {
    Variant attrs;
    attrs.name_ = Name::from_attrs(variant.ident.text, std::nullopt, std::nullopt);
    return attrs;
  }
  Slots s(cx);
  read_items(Site{cx, "variant", variant_rows, std::size(variant_rows), nullptr, &variant}, items,
             s);

  Variant attrs;
  attrs.name_ = s.name(variant.ident.text);
  attrs.rename_all_rules_ = s.rename_all_rules();
  attrs.ser_bound_ = std::move(s.bound(Slot::SerBound)).get();
  attrs.de_bound_ = std::move(s.bound(Slot::DeBound)).get();
  attrs.skip_deserializing_ = std::move(s.flag(Slot::SkipDeserializing)).get();
  attrs.skip_serializing_ = std::move(s.flag(Slot::SkipSerializing)).get();
  FlagSlot other = std::move(s.flag(Slot::Other)).get_with_tokens();
  attrs.other_ = other.has_value();
  if (FlagSlot untagged = std::move(s.flag(Slot::Untagged)).get_with_tokens()) {
    // An untagged variant has no tag: nothing names it, and it cannot stand for unknown tags.
    if (other) {
      cx.error_spanned_by(other->first, "#[wexel(other)] cannot be used on an untagged variant");
      attrs.other_ = false;
    }
    // The first `rename` or `alias` read; one rejected has had its error.
    for (const Meta* meta : s.taken) {
      const syntax::Path& path = meta->path();
      if (!(path == RENAME) && !(path == ALIAS)) continue;
      std::string word((path == RENAME ? RENAME : ALIAS).text);
      cx.error_spanned_by(path, "#[wexel(" + word + ")] has no effect on an untagged variant");
      break;
    }
    attrs.untagged_ = std::move(untagged->first);
  }
  attrs.serialize_with_ = std::move(s.expr(Slot::SerializeWith)).get();
  attrs.deserialize_with_ = std::move(s.expr(Slot::DeserializeWith)).get();
  attrs.borrow_ = std::move(s.borrow).get();
  attrs.rejected_ = std::move(s.rejected);
  return attrs;
}

Field Field::from_ast(const Ctxt& cx, size_t index, const syntax::Field& field,
                      const Variant* variant, const Default& container_default) {
  const std::string ident = field.ident ? field.ident->text : std::to_string(index);
  std::vector<NestedMeta> items = wexel_meta_items(cx, field.attrs);
  // A `borrow` on the newtype variant is read as if written last on its one field.
  if (variant != nullptr && variant->borrow())
    items.push_back(NestedMeta{syntax::Box<Meta>(*variant->borrow())});
  // Most fields have no meta items: nothing to read, so no slots to build. What is left is
  // what an empty reading gives: the source name and the implicitly borrowed lifetimes.
  if (items.empty()) {
    Field attrs;
    attrs.name_ = Name::from_attrs(ident, std::nullopt, std::nullopt);
    if (is_implicitly_borrowed(field.ty)) collect_lifetimes(field.ty, attrs.borrowed_lifetimes_);
    return attrs;
  }
  Slots s(cx);
  read_items(Site{cx, "field", field_rows, std::size(field_rows), nullptr, nullptr, &field, ident},
             items, s);

  Field attrs;
  attrs.skip_serializing_ = std::move(s.flag(Slot::SkipSerializing)).get();
  attrs.skip_deserializing_ = std::move(s.flag(Slot::SkipDeserializing)).get();
  // A field skipped when deserializing is filled by its type's default, unless the container
  // provides the defaults.
  if (container_default.is_none() && attrs.skip_deserializing_) {
    s.default_value.set_if_none(Default{Default::Kind::Default, std::nullopt, {}});
  }

  Lifetimes lifetimes = std::move(s.borrowed).get().value_or(Lifetimes{});
  Attr<syntax::ExprPath>& deserialize_with = s.expr(Slot::DeserializeWith);
  if (!lifetimes.empty() && is_cow(field.ty, is_str)) {
    deserialize_with.set_if_none(private_de_path("borrow_cow_str"));
  } else if (!lifetimes.empty() && is_cow(field.ty, is_slice_u8)) {
    deserialize_with.set_if_none(private_de_path("borrow_cow_bytes"));
  }
  if (lifetimes.empty() && is_implicitly_borrowed(field.ty)) collect_lifetimes(field.ty, lifetimes);

  attrs.name_ = s.name(ident);
  attrs.skip_serializing_if_ = std::move(s.expr(Slot::SkipSerializingIf)).get();
  attrs.default_value_ = std::move(s.default_value).get().value_or(Default{});
  attrs.serialize_with_ = std::move(s.expr(Slot::SerializeWith)).get();
  attrs.deserialize_with_ = std::move(deserialize_with).get();
  attrs.ser_bound_ = std::move(s.bound(Slot::SerBound)).get();
  attrs.de_bound_ = std::move(s.bound(Slot::DeBound)).get();
  attrs.borrowed_lifetimes_ = std::move(lifetimes);
  attrs.getter_ = std::move(s.expr(Slot::Getter)).get();
  attrs.flatten_ = std::move(s.flag(Slot::Flatten)).get();
  return attrs;
}

}  // namespace wexel::internals::attr
