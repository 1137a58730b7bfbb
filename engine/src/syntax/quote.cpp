// Quasi-quote builder: compiles a template once per thread, then fills it per call.
//
// A compiled template is a tree of nodes: runs of literal tokens (copied as they are), holes
// (an index into the template's table of distinct names), groups that contain holes, and
// repetitions. Groups without any `#` inside stay literal tokens, so the common case copies
// prepared trees instead of rebuilding them; such a group's contents are shared with the
// template, not copied. Holes are resolved against the call's bindings once per call, by name
// table index, not once per use; that pass also checks that the bindings and the template's
// names match one to one. Every stream a call builds is sized exactly before it is
// filled, from the template and the bindings' lengths.
#include "syntax/quote.h"

#include <iterator>
#include <new>
#include <optional>
#include <unordered_map>

#include "fault.h"
#include "syntax/lexer.h"

namespace wexel::syntax {

namespace {

struct Node {
  enum class Kind : uint8_t { Tokens, Hole, Group, Repeat };
  Kind kind = Kind::Tokens;
  // Tokens: the literal run.
  TokenStream tokens;
  // Hole: the name's index in `Template::names`.
  uint32_t slot = 0;
  // Group: its delimiter; Group and Repeat: the contents.
  Delimiter delim = Delimiter::None;
  std::vector<Node> children;
  // Repeat: the separator, and every name used inside (each once).
  std::optional<TokenTree> sep;
  std::vector<uint32_t> slots;
};

struct Template {
  std::string text;
  std::vector<std::string> names;
  std::vector<Node> nodes;
  // How many holes name each entry of `names`, and whether one sits inside a repetition: a
  // binding used once can be moved, unless it is a plain binding repeated with its repetition.
  std::vector<uint32_t> uses;
  std::vector<bool> in_repeat;
};

bool contains_hash(const TokenStream& ts) {
  for (const TokenTree& t : ts) {
    if (t.is_punct('#')) return true;
    if (t.is_group() && contains_hash(t.stream())) return true;
  }
  return false;
}

class Compiler {
 public:
  explicit Compiler(Template& t) : t_(t) {}

  void compile(const TokenStream& in, std::vector<Node>& out, std::vector<uint32_t>* used) {
    const size_t n = in.size();
    size_t i = 0;
    while (i < n) {
      const TokenTree& tok = in[i];
      if (tok.is_punct('#') && i + 1 < n) {
        const TokenTree& next = in[i + 1];
        if (next.is_ident()) {
          Node hole;
          hole.kind = Node::Kind::Hole;
          hole.slot = intern(next.text());
          t_.uses[hole.slot] += 1;
          if (in_repeat_) t_.in_repeat[hole.slot] = true;
          if (used) used->push_back(hole.slot);
          out.push_back(std::move(hole));
          i += 2;
          continue;
        }
        if (next.is_punct('#')) {
          // `##`: one literal `#`, spaced like the second one.
          push_literal(out, next, in, i + 2);
          i += 2;
          continue;
        }
        if (next.is_group(Delimiter::Parenthesis)) {
          i = repetition(in, i, out, used);
          continue;
        }
      }
      if (tok.is_group() && contains_hash(tok.stream())) {
        Node group;
        group.kind = Node::Kind::Group;
        group.delim = tok.delim;
        compile(tok.stream(), group.children, used);
        out.push_back(std::move(group));
      } else {
        push_literal(out, tok, in, i + 1);
      }
      ++i;
    }
  }

 private:
  // `#( body ) sep? *` starting at `in[i]` (the `#`); returns the index after it.
  size_t repetition(const TokenStream& in, size_t i, std::vector<Node>& out,
                    std::vector<uint32_t>* used) {
    WEXEL_CHECK(!in_repeat_, "quote: nested repetition in template: " + t_.text);
    Node rep;
    rep.kind = Node::Kind::Repeat;
    size_t after = i + 2;
    if (after < in.size() && in[after].is_punct('*')) {
      after += 1;
    } else if (after + 1 < in.size() && in[after].is_punct() && in[after + 1].is_punct('*')) {
      TokenTree sep = in[after];
      sep.spacing = Spacing::Alone;
      rep.sep = std::move(sep);
      after += 2;
    } else {
      fault("quote: expected `*` after `#(...)` in template: " + t_.text);
    }
    in_repeat_ = true;
    compile(in[i + 1].stream(), rep.children, &rep.slots);
    in_repeat_ = false;
    std::vector<uint32_t> unique;
    for (uint32_t s : rep.slots) {
      bool seen = false;
      for (uint32_t u : unique) seen = seen || u == s;
      if (!seen) unique.push_back(s);
    }
    rep.slots = std::move(unique);
    if (used) used->insert(used->end(), rep.slots.begin(), rep.slots.end());
    out.push_back(std::move(rep));
    return after;
  }

  // Appends a literal token to the current run. A joint punct directly before a hole or a
  // repetition becomes alone: its neighbour in the output is whatever gets interpolated, and
  // it must not glue to it.
  void push_literal(std::vector<Node>& out, const TokenTree& tok, const TokenStream& in,
                    size_t next) {
    if (out.empty() || out.back().kind != Node::Kind::Tokens) {
      out.emplace_back();
      out.back().kind = Node::Kind::Tokens;
    }
    out.back().tokens.push_back(tok);
    TokenTree& added = out.back().tokens.back();
    if (added.is_punct() && added.spacing == Spacing::Joint && next + 1 < in.size() &&
        in[next].is_punct('#') &&
        (in[next + 1].is_ident() || in[next + 1].is_group(Delimiter::Parenthesis))) {
      added.spacing = Spacing::Alone;
    }
  }

  uint32_t intern(std::string_view name) {
    for (size_t k = 0; k < t_.names.size(); ++k) {
      if (t_.names[k] == name) return static_cast<uint32_t>(k);
    }
    t_.names.emplace_back(name);
    t_.uses.push_back(0);
    t_.in_repeat.push_back(false);
    return static_cast<uint32_t>(t_.names.size() - 1);
  }

  Template& t_;
  bool in_repeat_ = false;
};

// Every template compiled on this thread, found by its text.
const Template& by_text(std::string_view tmpl) {
  // Keys view the text owned by each template, which stays in place on the heap; the
  // templates live as long as the thread's cache.
  struct Cache {
    std::unordered_map<std::string_view, const Template*> templates;
    ~Cache() {
      for (const auto& entry : templates) delete entry.second;
    }
  };
  thread_local Cache cache;
  auto it = cache.templates.find(tmpl);
  if (it != cache.templates.end()) return *it->second;
  Template* t = new Template();
  try {
    t->text = std::string(tmpl);
    Result<TokenStream> tokens = lex(t->text);
    if (!tokens.ok())
      fault("quote: template does not lex (" + tokens.error().message() + "): " + t->text);
    Compiler(*t).compile(*tokens, t->nodes, nullptr);
    const std::string_view key = t->text;
    cache.templates.emplace(key, t);
  } catch (...) {
    delete t;
    throw;
  }
  return *t;
}

const Template& compiled(std::string_view tmpl) {
  // Templates are string literals, so the address of the text finds its template without
  // hashing the text: a fixed table (it cannot grow) of the template last seen at each address
  // slot. An entry counts only when the text is still the template's, since the same address
  // could hold other text by now. Templates are never freed, so entries never dangle.
  struct Recent {
    const char* data = nullptr;
    const Template* t = nullptr;
  };
  constexpr unsigned kRecentBits = 9;
  thread_local Recent recent[size_t{1} << kRecentBits];
  const uint64_t address = reinterpret_cast<uintptr_t>(tmpl.data());
  Recent& slot = recent[(address * 0x9E3779B97F4A7C15ull) >> (64 - kRecentBits)];
  if (slot.data == tmpl.data() && slot.t->text == tmpl) return *slot.t;
  const Template& t = by_text(tmpl);
  slot = Recent{tmpl.data(), &t};
  return t;
}

using Kind = QuoteArg::Kind;

// What a resolved binding holds (see `Bindings`): one tree, a stream, or a repetition's streams.
bool is_tree(const QuoteArg& arg) { return arg.kind == Kind::Tree || arg.kind == Kind::Ident; }
bool is_repeated(const QuoteArg& arg) { return arg.kind == Kind::Streams; }
const TokenStream& plain(const QuoteArg& arg) { return *static_cast<const TokenStream*>(arg.value); }
const std::vector<TokenStream>& list(const QuoteArg& arg) {
  return *static_cast<const std::vector<TokenStream>*>(arg.value);
}
// An owned binding's value is the caller's temporary (or moved) object, never a const one.
TokenStream& owned_plain(const QuoteArg& arg) { return const_cast<TokenStream&>(plain(arg)); }
std::vector<TokenStream>& owned_list(const QuoteArg& arg) {
  return const_cast<std::vector<TokenStream>&>(list(arg));
}
// Appends a binding's `tokens`, moved when `move` (the binding owns them and they go to the
// output once), else copied.
void append(TokenStream& out, const TokenStream& tokens, bool move) {
  if (move) {
    TokenStream& owned = const_cast<TokenStream&>(tokens);
    out.insert(out.end(), std::make_move_iterator(owned.begin()),
               std::make_move_iterator(owned.end()));
  } else {
    out.insert(out.end(), tokens.begin(), tokens.end());
  }
}
TokenTree tree_of(const QuoteArg& arg, bool move) {
  if (arg.kind == Kind::Ident) return ident_token(*static_cast<const Ident*>(arg.value));
  const TokenTree& tree = *static_cast<const TokenTree*>(arg.value);
  if (move && arg.owned) return std::move(const_cast<TokenTree&>(tree));
  return tree;
}

// The streams one call prints (its syntax nodes, and its copies of the output stream), with
// a binding for each: built in place only when used, since most calls print none.
class Printed {
 public:
  Printed() {}
  Printed(const Printed&) = delete;
  Printed& operator=(const Printed&) = delete;
  ~Printed() {
    for (size_t k = 0; k < count_; ++k) streams_[k].~TokenStream();
  }

  // A binding of `name` to `stream`, which is kept here for the call.
  const QuoteArg* bind(std::string_view name, TokenStream stream) {
    WEXEL_CHECK(count_ < kMax, "quote: more than " + std::to_string(kMax) +
                                   " nodes or copies of the output in one call");
    TokenStream* kept = ::new (static_cast<void*>(&streams_[count_])) TokenStream(std::move(stream));
    const QuoteArg* arg = ::new (static_cast<void*>(&args_[count_])) QuoteArg(name, std::move(*kept));
    ++count_;
    return arg;
  }

 private:
  static constexpr size_t kMax = 8;
  size_t count_ = 0;
  union {
    TokenStream streams_[kMax];
  };
  union {
    QuoteArg args_[kMax];
  };
};

// The binding of each name of one template for one call. Syntax nodes are printed, once each,
// and a binding of the output stream itself is copied first (it changes while the template is
// filled): those slots hold bindings of the printed streams instead.
class Bindings {
 public:
  Bindings(const Template& t, std::initializer_list<QuoteArg> args, const TokenStream* out)
      : t_(t) {
    const size_t n = t.names.size();
    if (n > kInline) heap_.assign(n, nullptr);
    slots_ = n > kInline ? heap_.data() : inline_;
    for (size_t k = 0; k < n; ++k) slots_[k] = nullptr;
    for (const QuoteArg& arg : args) {
      size_t k = 0;
      while (k < n && t.names[k] != arg.name) ++k;
      if (k == n)
        fault("quote: binding #" + std::string(arg.name) + " is not in the template: " + t.text);
      WEXEL_CHECK(slots_[k] == nullptr, "quote: duplicate binding for #" + t.names[k]);
      slots_[k] = resolve(arg, out);
    }
    for (size_t k = 0; k < n; ++k)
      if (slots_[k] == nullptr) fault("quote: no binding for #" + t.names[k] + ": " + t.text);
  }

  // The binding's tokens go to the output once: they may be moved there.
  bool movable(uint32_t slot, bool repeated) const {
    return t_.uses[slot] == 1 && (repeated || !t_.in_repeat[slot]);
  }
  // Every slot is bound: the constructor faults otherwise.
  const QuoteArg& get(uint32_t slot) const { return *slots_[slot]; }
  const std::string& name(uint32_t slot) const { return t_.names[slot]; }

 private:
  const QuoteArg* resolve(const QuoteArg& arg, const TokenStream* out) {
    if (arg.kind == Kind::Node) return printed_.bind(arg.name, arg.print_node(arg.value));
    if (arg.kind == Kind::Stream && arg.value == out) return printed_.bind(arg.name, *out);
    return &arg;
  }

  static constexpr size_t kInline = 16;
  const Template& t_;
  const QuoteArg* inline_[kInline];
  std::vector<const QuoteArg*> heap_;
  const QuoteArg** slots_;
  Printed printed_;
};

constexpr size_t kOutside = static_cast<size_t>(-1);

// How many times a repetition repeats: the length shared by its repeated bindings.
size_t repeat_count(const Node& node, const Bindings& b) {
  size_t count = kOutside;
  for (uint32_t slot : node.slots) {
    const QuoteArg& arg = b.get(slot);
    if (!is_repeated(arg)) continue;
    if (count == kOutside) {
      count = list(arg).size();
    } else if (count != list(arg).size()) {
      fault("quote: repetition lengths differ");
    }
  }
  WEXEL_CHECK(count != kOutside, "quote: repetition uses no repeated binding");
  return count;
}

// How many trees `fill` appends for `nodes` (a group counts as one), so that each stream is
// allocated once at its final size.
size_t measure(const std::vector<Node>& nodes, const Bindings& b, size_t iteration) {
  size_t n = 0;
  for (const Node& node : nodes) {
    switch (node.kind) {
      case Node::Kind::Tokens:
        n += node.tokens.size();
        break;
      case Node::Kind::Hole: {
        const QuoteArg& arg = b.get(node.slot);
        if (is_tree(arg)) {
          n += 1;
        } else if (!is_repeated(arg)) {
          n += plain(arg).size();
        } else if (iteration != kOutside) {
          n += list(arg)[iteration].size();
        }
        break;
      }
      case Node::Kind::Group:
        n += 1;
        break;
      case Node::Kind::Repeat: {
        const size_t count = repeat_count(node, b);
        for (size_t k = 0; k < count; ++k) n += (k > 0 && node.sep) + measure(node.children, b, k);
        break;
      }
    }
  }
  return n;
}

// The stream of the one binding that makes up all of a group's contents, when it may be moved.
TokenStream* sole_movable_hole(const Node& group, const Bindings& b, size_t iteration) {
  if (group.children.size() != 1 || group.children[0].kind != Node::Kind::Hole) return nullptr;
  const uint32_t slot = group.children[0].slot;
  const QuoteArg& arg = b.get(slot);
  if (is_tree(arg)) return nullptr;
  if (!is_repeated(arg)) return arg.owned && b.movable(slot, false) ? &owned_plain(arg) : nullptr;
  if (iteration == kOutside || !arg.owned || !b.movable(slot, true)) return nullptr;
  return &owned_list(arg)[iteration];
}

// Fills `nodes` into `out`; `iteration` is the current repetition index, or kOutside.
void fill(const std::vector<Node>& nodes, const Bindings& b, TokenStream& out, size_t iteration) {
  for (const Node& node : nodes) {
    switch (node.kind) {
      case Node::Kind::Tokens:
        out.insert(out.end(), node.tokens.begin(), node.tokens.end());
        break;
      case Node::Kind::Hole: {
        const QuoteArg& arg = b.get(node.slot);
        if (is_tree(arg)) {
          out.push_back(tree_of(arg, b.movable(node.slot, false)));
        } else if (!is_repeated(arg)) {
          append(out, plain(arg), arg.owned && b.movable(node.slot, false));
        } else {
          WEXEL_CHECK(iteration != kOutside, "quote: repeated binding #" + b.name(node.slot) +
                                                 " used outside a repetition");
          append(out, list(arg)[iteration], arg.owned && b.movable(node.slot, true));
        }
        break;
      }
      case Node::Kind::Group: {
        // `( #x )`, `{ #body }`: a binding used once becomes the group's contents as it is,
        // without a new stream.
        if (TokenStream* whole = sole_movable_hole(node, b, iteration)) {
          out.push_back(TokenTree::group(node.delim, std::move(*whole)));
          break;
        }
        TokenStream inner;
        inner.reserve(measure(node.children, b, iteration));
        fill(node.children, b, inner, iteration);
        out.push_back(TokenTree::group(node.delim, std::move(inner)));
        break;
      }
      case Node::Kind::Repeat: {
        const size_t count = repeat_count(node, b);
        for (size_t k = 0; k < count; ++k) {
          if (k > 0 && node.sep) out.push_back(*node.sep);
          fill(node.children, b, out, k);
        }
        break;
      }
    }
  }
}

}  // namespace

void quote_into(TokenStream& out, std::string_view tmpl, std::initializer_list<QuoteArg> args) {
  const Template& t = compiled(tmpl);
  const Bindings bindings(t, args, &out);
  // Grow geometrically: repeated `quote_into` calls on one stream must stay linear.
  const size_t needed = out.size() + measure(t.nodes, bindings, kOutside);
  if (needed > out.capacity())
    out.reserve(needed > 2 * out.capacity() ? needed : 2 * out.capacity());
  fill(t.nodes, bindings, out, kOutside);
}

TokenStream quote(std::string_view tmpl, std::initializer_list<QuoteArg> args) {
  TokenStream out;
  quote_into(out, tmpl, args);
  return out;
}

TokenTree make_ident(std::string_view name, Span span) {
  // `r#type` names a raw identifier, so generated code can name keywords.
  if (name.size() > 2 && name.substr(0, 2) == "r#")
    return TokenTree::ident(name.substr(2), span, true);
  return TokenTree::ident(name, span);
}

}  // namespace wexel::syntax
