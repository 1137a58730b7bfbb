#include "support/names.h"

#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "function_ref.h"
#include "syntax/lexer.h"
#include "syntax/parse.h"

namespace wexel::names {

namespace {

using syntax::Spacing;
using syntax::TokenStream;
using syntax::TokenTree;

// Identifiers and lifetimes are separate namespaces: a set of each. Every lookup of the pass
// is in an ordered set of strings (the kind the attribute reader uses too), which compiles to
// far less code than sorted vectors with a sort and a search for each element type. The sets
// are small: they hold the generated-namespace names of the input, and only when a clash is
// renamed every name of the output.
using NameSet = std::set<std::string>;

bool contains(const NameSet& set, std::string_view name) {
  return set.find(std::string(name)) != set.end();
}

struct Names {
  NameSet idents;
  NameSet lifetimes;
  NameSet& of(bool lifetime) { return lifetime ? lifetimes : idents; }
  const NameSet& of(bool lifetime) const { return lifetime ? lifetimes : idents; }
  bool empty() const { return idents.empty() && lifetimes.empty(); }
};

bool is_lifetime_name(const TokenStream& stream, size_t i) {
  return i > 0 && stream[i - 1].is_punct('\'') && stream[i - 1].spacing == Spacing::Joint;
}

bool follows_path_sep(const TokenStream& stream, size_t i) {
  return i >= 2 && stream[i - 1].is_punct(':') && stream[i - 2].is_punct(':') &&
         stream[i - 2].spacing == Spacing::Joint;
}

// The identifier at `i` follows a `.`: a field's name in a field access, which is always the
// user's (generated code names its own fields without the leading `_`), whatever span the
// access carries.
bool follows_dot(const TokenStream& stream, size_t i) {
  return i > 0 && stream[i - 1].is_punct('.') &&
         !(i > 1 && stream[i - 2].is_punct('.') && stream[i - 2].spacing == Spacing::Joint);
}

// The identifier at `i` is followed by `::`.
bool precedes_path_sep(const TokenStream& stream, size_t i) {
  return i + 2 < stream.size() && stream[i + 1].is_punct(':') &&
         stream[i + 1].spacing == Spacing::Joint && stream[i + 2].is_punct(':');
}

// A name the pass may rename: an identifier or lifetime in the generated namespace (starting
// with `_`, never `_` alone), or the lifetime `'de`. Only these are collected from the input,
// so an item without such names (lifetimes `'a` included) costs no walk of the output.
bool renamable(std::string_view text, bool lifetime) {
  if (lifetime && text == "de") return true;
  return text.size() > 1 && text.front() == '_';
}

// Where `walk` is in one stream.
struct WalkFrame {
  const TokenStream* stream;
  size_t index;
  bool tag;
};

using Visit = FunctionRef<void(const TokenStream& stream, size_t index, bool tag)>;
using Enter = FunctionRef<bool(const TokenStream& stream, size_t index, bool tag)>;

// Every tree of `root` at every depth, without recursion (the trees may nest as deep as the
// user's type does): `visit(stream, index, tag)`, and `enter(stream, index, tag)` giving the
// tag of a group's contents from its own (what the input walk tracks: inside a wexel
// attribute); without `enter` every tag is false. One function for every walk, not a template
// per caller: the pass is small and its walks are not where a derive spends its time.
void walk(const TokenStream& root, Visit visit, Enter enter = {}) {
  std::vector<WalkFrame> stack{{&root, 0, false}};
  while (!stack.empty()) {
    WalkFrame& frame = stack.back();
    if (frame.index == frame.stream->size()) {
      stack.pop_back();
      continue;
    }
    const TokenStream& stream = *frame.stream;
    const size_t i = frame.index++;
    const bool tag = frame.tag;
    visit(stream, i, tag);
    // `frame` may dangle once the stack grows.
    if (stream[i].is_group() && !stream[i].stream().empty())
      stack.push_back({&stream[i].stream(), 0, enter && enter(stream, i, tag)});
  }
}

// `#[wexel(...)]` (or an inner `#![wexel(...)]`) at `i`: its string literals hold code.
bool is_wexel_attribute(const TokenStream& stream, size_t i) {
  const TokenTree& tree = stream[i];
  if (!tree.is_group(syntax::Delimiter::Bracket) || tree.stream().empty()) return false;
  if (!tree.stream().front().is_ident("wexel")) return false;
  size_t pound = i;
  if (pound > 0 && stream[pound - 1].is_punct('!')) --pound;
  return pound > 0 && stream[pound - 1].is_punct('#');
}

// What the user's item names, by the span of the input token that names it.
class UserNames {
 public:
  explicit UserNames(const TokenStream& input) {
    const std::pair<size_t, size_t> header = header_generics(input);
    walk(
        input,
        [&](const TokenStream& stream, size_t i, bool in_attribute) {
          const TokenTree& tree = stream[i];
          if (tree.is_ident()) {
            const bool lifetime = is_lifetime_name(stream, i);
            const bool declared = !lifetime || in_binder(stream, i) ||
                                  (&stream == &input && header.first < i && i < header.second);
            add(tree.span.handle, tree.text(), lifetime, declared);
          } else if (in_attribute && tree.is_literal()) {
            add_code_of(tree);
          }
        },
        [](const TokenStream& stream, size_t i, bool in_attribute) {
          return in_attribute || is_wexel_attribute(stream, i);
        });
  }

  const Names& names() const { return names_; }

  // The identifier (or lifetime name) at `i` is the user's.
  bool owns(const TokenStream& stream, size_t i, bool lifetime) const {
    const TokenTree& tree = stream[i];
    const uint32_t span = tree.span.handle;
    if (!contains(uses_, use_key(span, lifetime, tree.text()))) return false;
    // A generated path re-spanned at the user's identifier: its `::` has the same span.
    if (!lifetime && span != 0 && !contains(uses_, code_key(span)) &&
        precedes_path_sep(stream, i) && stream[i + 1].span == tree.span)
      return false;
    return true;
  }

 private:
  // The keys of `uses_`. A name the user's token at `span` uses: the span's number, then `'`
  // for a lifetime or a space for an identifier, then the name. A span whose token is an
  // attribute string holding code: the number alone.
  static std::string use_key(uint32_t span, bool lifetime, std::string_view name) {
    std::string key = code_key(span);
    key += lifetime ? '\'' : ' ';
    key += name;
    return key;
  }
  static std::string code_key(uint32_t span) { return std::to_string(span); }

  // A name of the user's token at `span`. A lifetime the user does not declare (`'de` in
  // `bound = "T: Deserialize<'de>"`) names the impl's own: it is the user's token, but no
  // reason to rename the generated lifetime of that name.
  void add(uint32_t span, std::string_view text, bool lifetime, bool declared) {
    if (!renamable(text, lifetime)) return;
    uses_.insert(use_key(span, lifetime, text));
    if (declared) names_.of(lifetime).insert(std::string(text));
  }

  // The lifetime name at `i` is declared by a `for<...>` around it.
  static bool in_binder(const TokenStream& stream, size_t i) {
    size_t j = i;
    while (j > 0 && (stream[j - 1].is_ident() || stream[j - 1].is_punct('\'') ||
                     stream[j - 1].is_punct(',')))
      --j;
    return j >= 2 && stream[j - 1].is_punct('<') && stream[j - 2].is_ident("for");
  }

  // The indices of the `<` and `>` around the item's generic parameters in the top-level
  // stream, or an empty range: the lifetimes between are the item's own (declared, or
  // bounds naming declared ones).
  static std::pair<size_t, size_t> header_generics(const TokenStream& input) {
    for (size_t i = 0; i + 2 < input.size(); ++i) {
      if (!(input[i].is_ident("struct") || input[i].is_ident("enum") || input[i].is_ident("union")))
        continue;
      if (!input[i + 1].is_ident() || !input[i + 2].is_punct('<')) return {0, 0};
      int depth = 0;
      for (size_t j = i + 2; j < input.size(); ++j) {
        if (input[j].is_punct('<')) ++depth;
        // `->` in a `Fn() -> T` bound is no closing bracket.
        const bool arrow = input[j - 1].is_punct('-') && input[j - 1].spacing == Spacing::Joint;
        if (input[j].is_punct('>') && !arrow && --depth == 0) return {i + 2, j};
      }
      return {0, 0};
    }
    return {0, 0};
  }

  // The names in the code of an attribute's string, at the literal's span.
  void add_code_of(const TokenTree& literal) {
    const std::string_view text = literal.text();
    if (text.find('_') == std::string_view::npos && text.find('\'') == std::string_view::npos)
      return;
    syntax::Result<syntax::Lit> lit = syntax::parse_lit(literal);
    if (!lit || lit->kind != syntax::LitKind::Str) return;
    syntax::Result<TokenStream> code = syntax::lex(lit->value);
    if (!code) return;
    const uint32_t span = literal.span.handle;
    uses_.insert(code_key(span));
    walk(*code, [&](const TokenStream& stream, size_t i, bool) {
      if (!stream[i].is_ident()) return;
      const bool lifetime = is_lifetime_name(stream, i);
      add(span, stream[i].text(), lifetime, !lifetime || in_binder(stream, i));
    });
  }

  Names names_;
  // Every use of a renamable name, and every span of an attribute string (every token of its
  // code shares the one span), by `use_key` and `code_key`.
  NameSet uses_;
};

// The renaming of one output.
class Renaming {
 public:
  explicit Renaming(const UserNames& user) : user_(user) {}

  // Generated names outside paths' later segments that the user also uses; false when none.
  bool find_clashes(const TokenStream& output) {
    walk(output, [&](const TokenStream& stream, size_t i, bool) {
      const TokenTree& tree = stream[i];
      if (!tree.is_ident()) return;
      const bool lifetime = is_lifetime_name(stream, i);
      if (!renamable(tree.text(), lifetime) || (!lifetime && follows_path_sep(stream, i)) ||
          (!lifetime && follows_dot(stream, i)))
        return;
      const NameSet& used = user_.names().of(lifetime);
      if (!contains(used, tree.text())) return;
      if (!user_.owns(stream, i, lifetime)) clashes_.of(lifetime).insert(std::string(tree.text()));
    });
    return !clashes_.empty();
  }

  // A new name for every clash, used by neither the input nor the output.
  void choose_names(const TokenStream& output) {
    Names taken = user_.names();
    walk(output, [&](const TokenStream& stream, size_t i, bool) {
      if (stream[i].is_ident()) taken.of(is_lifetime_name(stream, i)).insert(std::string(stream[i].text()));
    });
    for (const bool lifetime : {false, true}) {
      for (const std::string& name : clashes_.of(lifetime)) {
        std::string fresh = fresh_name(name, taken.of(lifetime));
        taken.of(lifetime).insert(fresh);
        old_names_[lifetime].push_back(name);
        new_names_[lifetime].push_back(std::move(fresh));
      }
    }
  }

  void apply(TokenStream& output) const {
    std::vector<std::pair<TokenStream*, size_t>> stack{{&output, 0}};
    while (!stack.empty()) {
      auto& [stream, index] = stack.back();
      if (index == stream->size()) {
        stack.pop_back();
        continue;
      }
      TokenStream& s = *stream;
      const size_t i = index++;
      TokenTree& tree = s[i];
      if (tree.is_group()) {
        if (!tree.stream().empty()) stack.push_back({&tree.stream_mut(), 0});
        continue;
      }
      if (!tree.is_ident()) continue;
      const bool lifetime = is_lifetime_name(s, i);
      const std::string* found = renamed_name(lifetime, tree.text());
      if (found == nullptr) continue;
      if (!lifetime && follows_path_sep(s, i) && starts_at_framework(s, i)) continue;
      if (!lifetime && follows_dot(s, i)) continue;
      if (user_.owns(s, i, lifetime)) continue;
      tree.set_text(*found);
    }
  }

 private:
  // `name` with the first suffix that makes it unused.
  static std::string fresh_name(const std::string& name, const NameSet& taken) {
    const size_t first = name.find_first_not_of('_');
    const bool capital =
        first != std::string::npos && std::isupper(static_cast<unsigned char>(name[first]));
    // Two underscores inside a snake-case name would be linted.
    const std::string suffix = capital ? "W" : (name.back() == '_' ? "w" : "_w");
    for (size_t n = 1;; ++n) {
      std::string candidate = name + suffix + (n == 1 ? "" : std::to_string(n));
      if (!contains(taken, candidate)) return candidate;
    }
  }

  // The path whose later segment is at `i` starts at the framework alias (before or after its
  // renaming): the segment names the framework's item.
  bool starts_at_framework(const TokenStream& stream, size_t i) const {
    size_t head = i;
    while (follows_path_sep(stream, head) && head >= 3 && stream[head - 3].is_ident()) head -= 3;
    if (follows_path_sep(stream, head) || !stream[head].is_ident()) return false;
    const std::string_view text = stream[head].text();
    if (text == "_wexel") return true;
    const std::string* alias = renamed_name(false, "_wexel");
    return alias != nullptr && text == *alias;
  }

  // The new name of `name`, or null when it is not renamed. The clashes are a handful at most
  // (only the generators' own names can clash): a scan finds them.
  const std::string* renamed_name(bool lifetime, std::string_view name) const {
    const std::vector<std::string>& old_names = old_names_[lifetime];
    for (size_t i = 0; i < old_names.size(); ++i)
      if (old_names[i] == name) return &new_names_[lifetime][i];
    return nullptr;
  }

  const UserNames& user_;
  Names clashes_;
  // The renamed names, for identifiers [0] and lifetimes [1]: `old_names_[l][i]` becomes
  // `new_names_[l][i]`.
  std::vector<std::string> old_names_[2];
  std::vector<std::string> new_names_[2];
};

}  // namespace

TokenStream separate_generated_names(const TokenStream& input, TokenStream output) {
  const UserNames user(input);
  if (user.names().empty()) return output;
  Renaming renaming(user);
  if (!renaming.find_clashes(output)) return output;
  renaming.choose_names(output);
  renaming.apply(output);
  return output;
}

}  // namespace wexel::names
