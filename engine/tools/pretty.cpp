#include "pretty.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <vector>

// The helpers live in a namespace of their own: the engine is also compiled with several
// source files in one unit, where file-local names of other files are visible.
namespace wexel::syntax::pretty_layout {

namespace {

// Keywords after which a following `(`, `[`, `!`, `<`, `::` or `&` is not a call, an index, a
// macro, generic arguments, a path continuation or a binary operator.
bool is_keyword(std::string_view word) {
  static constexpr std::array<std::string_view, 32> KEYWORDS = {
      "as",   "async", "await",  "break", "const",  "continue", "dyn",    "else",
      "enum", "extern", "fn",    "for",   "if",     "impl",     "in",     "let",
      "loop", "match", "mod",    "move",  "mut",    "pub",      "ref",    "return",
      "static", "struct", "trait", "type", "unsafe", "use",     "where",  "while"};
  return std::find(KEYWORDS.begin(), KEYWORDS.end(), word) != KEYWORDS.end();
}

// What the lexer counts as punctuation: a punct written directly before one of these reads
// back as joint.
bool is_punct_char(char c) {
  return c != 0 && std::string_view("~!@#$%^&*-=+|;:,.<>/?").find(c) != std::string_view::npos;
}

char open_char(const TokenTree& group) {
  if (group.is_group(Delimiter::Parenthesis)) return '(';
  if (group.is_group(Delimiter::Bracket)) return '[';
  return '{';
}

char close_char(const TokenTree& group) {
  if (group.is_group(Delimiter::Parenthesis)) return ')';
  if (group.is_group(Delimiter::Bracket)) return ']';
  return '}';
}

// The tree flattened into a walk: each leaf, and the opening and closing of each delimited
// group (invisible groups contribute their contents only). Built with an explicit stack, so
// deep input cannot overflow the call stack.
struct Event {
  enum Kind { Leaf, Open, Close } kind;
  const TokenTree* tree;
};

std::vector<Event> walk(const TokenStream& stream) {
  std::vector<Event> events;
  struct Frame {
    const TokenStream* stream;
    size_t next;
    const TokenTree* group;  // null for the top level and for invisible groups
  };
  std::vector<Frame> stack{{&stream, 0, nullptr}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next == f.stream->size()) {
      if (f.group != nullptr) events.push_back({Event::Close, f.group});
      stack.pop_back();
      continue;
    }
    const TokenTree& t = (*f.stream)[f.next++];
    if (!t.is_group()) {
      events.push_back({Event::Leaf, &t});
    } else if (t.is_group(Delimiter::None)) {
      stack.push_back({&t.stream(), 0, nullptr});
    } else {
      events.push_back({Event::Open, &t});
      stack.push_back({&t.stream(), 0, &t});
    }
  }
  return events;
}

class Layout {
 public:
  std::string run(const TokenStream& stream) {
    contexts_.push_back({nullptr, true, 0, false, false});
    for (const Event& e : walk(stream)) {
      switch (e.kind) {
        case Event::Leaf:
          leaf(*e.tree);
          break;
        case Event::Open:
          open(*e.tree);
          break;
        case Event::Close:
          close(*e.tree);
          break;
      }
    }
    return std::move(out_);
  }

 private:
  // What was written last.
  enum class Prev { Start, Word, Punct, Open, Close };
  struct Context {
    const TokenTree* group;  // null at top level
    bool statements;         // top level or a non-empty brace group: one line per statement
    int angles;              // open generic argument lists
    bool attribute;          // the brackets of `#[...]`
    bool where_clause;       // after `where`, up to the body or the `;`
  };

  Context& ctx() { return contexts_.back(); }

  void newline() {
    out_ += '\n';
    out_.append(static_cast<size_t>(indent_) * 4, ' ');
  }

  // Writes the separator that goes before a token; `tight` asks for none where allowed.
  void separate(bool tight, bool is_punct) {
    if (prev_ == Prev::Start) return;
    if (line_break_) {
      line_break_ = false;
      newline();
      return;
    }
    if (prev_ == Prev::Punct && prev_joint_) return;
    // A punct that is not joint must not touch the punctuation after it.
    if (prev_ == Prev::Punct && is_punct) {
      out_ += ' ';
      return;
    }
    if (prev_ == Prev::Open) return;
    if (!tight) out_ += ' ';
  }

  // An identifier that may be followed by a call, an index, a macro's `!` or a path: not a
  // literal, a keyword or the name of a lifetime.
  bool prev_is_plain_word() const {
    return prev_ == Prev::Word && !prev_literal_ && !prev_lifetime_ && !is_keyword(prev_text_);
  }
  bool prev_is(char c) const { return prev_ == Prev::Punct && prev_char_ == c; }
  bool after_path_sep() const { return prev_is(':') && prev_path_sep_; }
  // A prefix operator (`&x`, `*x`, `!x`, `-x`) rather than a binary one.
  bool prefix_position() const {
    if (prev_ == Prev::Start || prev_ == Prev::Open) return true;
    if (prev_ == Prev::Punct) return !prev_generic_close_;
    if (prev_ == Prev::Word) return !prev_literal_ && is_keyword(prev_text_);
    return false;
  }
  // The line break after a brace group that ends a statement or an item.
  void break_after_block(const TokenTree& next) {
    if (prev_ != Prev::Close || !prev_block_ || !ctx().statements) return;
    if (next.is_punct() && !next.is_punct('#')) return;
    if (next.is_ident("else") || next.is_ident("as")) return;
    line_break_ = true;
  }

  void leaf(const TokenTree& t) {
    break_after_block(t);
    const std::string text = to_string(t);
    if (t.is_punct()) {
      punct(t, text.empty() ? '\0' : text[0]);
      return;
    }
    bool tight = false;
    if (prev_ == Prev::Punct) {
      tight = prev_tight_after_;
    }
    const bool lifetime = prev_is('\'') && prev_joint_;
    separate(tight, false);
    out_ += text;
    if (t.is_ident("where")) ctx().where_clause = true;
    set_prev(Prev::Word);
    prev_literal_ = t.is_literal();
    prev_lifetime_ = lifetime;
    prev_text_ = text;
  }

  void punct(const TokenTree& t, char c) {
    // Joint means written directly before the next punctuation character.
    const bool joint = to_string(TokenStream{t, TokenTree::punct(c)}).size() == 2;
    const bool continues_run = prev_ == Prev::Punct && prev_joint_;
    bool tight = false;
    bool tight_after = false;
    bool generic_close = false;
    bool path_sep = false;
    bool macro_bang = false;
    switch (c) {
      case ',':
      case ';':
      case '?':
        tight = true;
        break;
      case '.':
        // `1 .max(2)`: a digit before the dot would read as a float.
        tight = !(prev_ == Prev::Word && prev_literal_ && !prev_text_.empty() &&
                  (std::isdigit(static_cast<unsigned char>(prev_text_.back())) != 0 ||
                   prev_text_.back() == '.'));
        tight_after = true;
        break;
      case ':':
        if (continues_run && prev_char_ == ':') {
          path_sep = true;
          tight_after = true;
        } else if (joint) {
          // The first half of `::`: tight after a path segment, spaced after a keyword.
          tight = prev_is_plain_word() || prev_ == Prev::Close || prev_generic_close_;
        } else {
          tight = true;
        }
        break;
      case '!':
        if (prev_is_plain_word()) {
          tight = true;  // a macro invocation: `name!(...)`, `name! { ... }`, `macro_rules! name`
          macro_bang = true;
        } else {
          tight_after = prefix_position();
        }
        break;
      case '<':
        if (opens_generics()) {
          tight = true;
          tight_after = true;
          ++ctx().angles;
        }
        break;
      case '>':
        if (continues_run && (prev_char_ == '-' || prev_char_ == '=')) break;  // `->`, `=>`
        if (ctx().angles > 0) {
          --ctx().angles;
          tight = true;
          generic_close = true;
        }
        break;
      case '&':
      case '*':
      case '-':
        tight_after = continues_run ? prev_tight_after_ : prefix_position();
        break;
      case '\'':
        tight = prev_ == Prev::Punct && prev_tight_after_;
        break;
      case '#':
      case '$':
        tight_after = true;
        break;
      default:
        break;
    }
    const bool bang_after_hash = c == '!' && prev_is('#');
    separate(tight, is_punct_char(c));
    out_ += c;
    set_prev(Prev::Punct);
    prev_char_ = c;
    prev_joint_ = joint;
    prev_tight_after_ = tight_after;
    prev_generic_close_ = generic_close;
    prev_path_sep_ = path_sep;
    prev_bang_after_hash_ = bang_after_hash;
    prev_macro_bang_ = macro_bang;
    if (c == ';') ctx().where_clause = false;
    // Commas of generic argument lists and where clauses stay on the line.
    const bool list_comma = c == ',' && (ctx().angles > 0 || ctx().where_clause);
    if (ctx().statements && !joint && (c == ';' || c == ',') && !list_comma) line_break_ = true;
  }

  // `<` after a type-like word (`Vec<`, `__D<`), `impl<`, `for<`, a function's name or `::`.
  bool opens_generics() const {
    if (after_path_sep()) return true;
    // A qualified path where an operand starts: `(<T as Trait>::f)`, `-> <T as Trait>::Out`.
    if (prev_ == Prev::Start || prev_ == Prev::Open) return true;
    if (prev_ == Prev::Punct && !prev_joint_ && prefix_position()) return true;
    if (prev_ != Prev::Word || prev_literal_ || prev_text_.empty()) return false;
    if (prev_text_ == "impl" || prev_text_ == "for" || prev_after_fn_) return true;
    const char first = prev_text_[0];
    return !is_keyword(prev_text_) && (first == '_' || (first >= 'A' && first <= 'Z'));
  }

  void open(const TokenTree& g) {
    break_after_block(g);
    const char c = open_char(g);
    bool tight = false;
    if (c == '{') {
      tight = after_path_sep();
    } else {
      tight = prev_is_plain_word() || prev_ == Prev::Close ||
              (prev_ == Prev::Punct &&
               (prev_tight_after_ || prev_generic_close_ || prev_macro_bang_));
    }
    const bool attribute = c == '[' && (prev_is('#') || (prev_is('!') && prev_bang_after_hash_));
    separate(tight, false);
    out_ += c;
    const bool statements = c == '{' && !g.stream().empty();
    if (c == '{') ctx().where_clause = false;
    contexts_.push_back({&g, statements, 0, attribute, false});
    if (statements) {
      ++indent_;
      line_break_ = true;
    }
    set_prev(Prev::Open);
  }

  void close(const TokenTree& g) {
    const bool statements = ctx().statements;
    const bool attribute = ctx().attribute;
    contexts_.pop_back();
    line_break_ = false;
    if (statements) {
      --indent_;
      newline();
    }
    out_ += close_char(g);
    set_prev(Prev::Close);
    prev_block_ = statements;
    if (attribute && ctx().statements) line_break_ = true;
  }

  void set_prev(Prev p) {
    // `fn name<...>`: the word after `fn`.
    prev_after_fn_ = p == Prev::Word && prev_ == Prev::Word && prev_text_ == "fn";
    prev_ = p;
    prev_literal_ = false;
    prev_lifetime_ = false;
    prev_text_.clear();
    prev_joint_ = false;
    prev_tight_after_ = false;
    prev_generic_close_ = false;
    prev_path_sep_ = false;
    prev_block_ = false;
    prev_bang_after_hash_ = false;
    prev_macro_bang_ = false;
  }

  std::string out_;
  std::vector<Context> contexts_;
  int indent_ = 0;
  bool line_break_ = false;

  Prev prev_ = Prev::Start;
  std::string prev_text_;  // a word's text
  bool prev_literal_ = false;
  bool prev_lifetime_ = false;
  char prev_char_ = 0;
  bool prev_joint_ = false;
  bool prev_tight_after_ = false;
  bool prev_generic_close_ = false;
  bool prev_path_sep_ = false;
  bool prev_block_ = false;
  bool prev_after_fn_ = false;
  bool prev_bang_after_hash_ = false;
  bool prev_macro_bang_ = false;
};

}  // namespace

}  // namespace wexel::syntax::pretty_layout

namespace wexel::syntax {

std::string pretty(const TokenStream& stream) { return pretty_layout::Layout().run(stream); }

}  // namespace wexel::syntax
