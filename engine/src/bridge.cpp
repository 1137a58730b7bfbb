// The engine's side of the C interface: decodes the bridge's flat token buffer into token
// trees, runs one derive, and encodes the answer back into records and a text arena.
//
// Everything that crosses the interface is validated: record kinds, balanced open and close
// records, text ranges inside the arena, delimiter and punctuation values, and span handles in
// the output (the engine may only name spans it received, or the call site). A malformed
// buffer, or any exception out of the engine, comes back as WEXEL_FAULT with a message; no
// exception leaves this file. Trees are walked with explicit stacks, never by recursion, so
// the nesting depth of the input cannot exhaust the native stack here.
//
// Output memory is one heap `Owner` per call (records plus text), released by
// wexel_free_output.
#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge_internal.h"
#include "fault.h"
#include "lib.h"
#include "nesting.h"
#include "syntax/error.h"
#include "syntax/token.h"
#include "wexel_engine.h"

namespace wexel::bridge {

using syntax::Delimiter;
using syntax::Spacing;
using syntax::Span;
using syntax::TokenKind;
using syntax::TokenStream;
using syntax::TokenTree;

namespace {

// Runs of call-site tokens are handed to the bridge as source text, which it turns into
// compiler tokens with one parse instead of one call per token. Measured on 2,000 derives
// (1,000 structs and enums, each with both derives) in one crate: the records sent drop from
// 2.7 million to 0.58 million and the time spent in the derives from about 0.95 s to 0.84 s,
// the bridge's share from 0.58 s to 0.42 s. Switch off here to send one record per token.
constexpr bool kSourceRuns = true;
// Shorter runs go as records: a parse has a fixed cost (about 2 us) that a few tokens do not
// repay. Between 4 and 32 the threshold made no measurable difference.
constexpr size_t kMinRunTokens = 8;

// Byte classes, looked up once per token on the encoding path: the punctuation characters the
// compiler has, and the bytes of plain identifiers (an ASCII letter or `_` first, then also
// digits).
enum : uint8_t { kPunct = 1, kIdentStart = 2, kIdentContinue = 4 };

constexpr std::array<uint8_t, 256> byte_classes() {
  std::array<uint8_t, 256> classes{};
  for (char c : std::string_view("=<>!~+-*/%^&|@.,;:#$?'")) classes[static_cast<uint8_t>(c)] = kPunct;
  for (int c = 0; c < 256; ++c) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    if (letter) classes[c] = kIdentStart | kIdentContinue;
    if (c >= '0' && c <= '9') classes[c] = kIdentContinue;
  }
  return classes;
}
constexpr std::array<uint8_t, 256> kByteClasses = byte_classes();

inline bool is_punct_char(uint8_t c) { return kByteClasses[c] & kPunct; }

struct Owner {
  std::vector<WexelRecord> records;
  std::string text;
};

// Where the input nested deeper than `kMaxNesting`: the open record's span.
struct TooDeep {
  Span span;
};

struct Decoded {
  TokenStream stream;
  // The largest span handle the input named; the output may name no larger one.
  uint32_t max_span = 0;
  bool too_deep = false;
  TooDeep depth_error;
};

[[noreturn]] void malformed(size_t index, const std::string& what) {
  fault("malformed token buffer: record " + std::to_string(index) + ": " + what);
}

std::string_view record_text(const WexelBuffer& in, const WexelRecord& r, size_t index) {
  if (r.text_len == 0) malformed(index, "empty text");
  uint64_t end = uint64_t{r.text_off} + uint64_t{r.text_len};
  if (end > in.text_len) malformed(index, "text out of range");
  return std::string_view(in.text + r.text_off, r.text_len);
}

Delimiter delimiter_of(uint8_t flag, size_t index) {
  switch (flag) {
    case WEXEL_PAREN:
      return Delimiter::Parenthesis;
    case WEXEL_BRACE:
      return Delimiter::Brace;
    case WEXEL_BRACKET:
      return Delimiter::Bracket;
    case WEXEL_NONE:
      return Delimiter::None;
  }
  malformed(index, "bad delimiter " + std::to_string(flag));
}

uint8_t delimiter_code(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis:
      return WEXEL_PAREN;
    case Delimiter::Brace:
      return WEXEL_BRACE;
    case Delimiter::Bracket:
      return WEXEL_BRACKET;
    case Delimiter::None:
      return WEXEL_NONE;
  }
  fault("bad delimiter in output");
}

bool flag_bit(uint8_t flag, size_t index) {
  if (flag > 1) malformed(index, "bad flag " + std::to_string(flag));
  return flag == 1;
}

TokenTree leaf(TokenKind kind, Span span) {
  TokenTree t;
  t.kind = kind;
  t.span = span;
  return t;
}

Decoded decode(const WexelBuffer& in) {
  if (in.record_count != 0 && in.records == nullptr) fault("malformed token buffer: no records");
  if (in.text_len != 0 && in.text == nullptr) fault("malformed token buffer: no text");
  Decoded out;
  // Open groups, innermost last: each group tree and the contents read so far, which become
  // its stream when it closes.
  struct Open {
    TokenTree group;
    TokenStream contents;
  };
  std::vector<Open> open;
  auto current = [&]() -> TokenStream& { return open.empty() ? out.stream : open.back().contents; };
  for (size_t i = 0; i < in.record_count; ++i) {
    const WexelRecord& r = in.records[i];
    Span span{r.span};
    if (r.span > out.max_span) out.max_span = r.span;
    switch (r.kind) {
      case WEXEL_GROUP_OPEN: {
        TokenTree g = leaf(TokenKind::Group, span);
        g.delim = delimiter_of(r.flag, i);
        // Deeper input is answered with a compile error rather than built: the engine's trees
        // are recursive values, and their destructors must not exhaust the stack.
        if (open.size() == kMaxNesting) {
          out.too_deep = true;
          out.depth_error = TooDeep{span};
          return out;
        }
        open.push_back(Open{std::move(g), {}});
        break;
      }
      case WEXEL_GROUP_CLOSE: {
        if (open.empty()) malformed(i, "close without open group");
        TokenTree g = std::move(open.back().group);
        g.set_stream(std::move(open.back().contents));
        open.pop_back();
        current().push_back(std::move(g));
        break;
      }
      case WEXEL_IDENT: {
        TokenTree t = leaf(TokenKind::Ident, span);
        t.raw = flag_bit(r.flag, i);
        t.set_text(record_text(in, r, i));
        current().push_back(std::move(t));
        break;
      }
      case WEXEL_PUNCT: {
        if (!is_punct_char(r.ch)) malformed(i, "bad punctuation character " + std::to_string(r.ch));
        TokenTree t = leaf(TokenKind::Punct, span);
        t.ch = static_cast<char>(r.ch);
        t.spacing = flag_bit(r.flag, i) ? Spacing::Joint : Spacing::Alone;
        current().push_back(std::move(t));
        break;
      }
      case WEXEL_LITERAL: {
        TokenTree t = leaf(TokenKind::Literal, span);
        t.set_text(record_text(in, r, i));
        current().push_back(std::move(t));
        break;
      }
      default:
        malformed(i, "bad kind " + std::to_string(r.kind));
    }
  }
  if (!open.empty())
    fault("malformed token buffer: " + std::to_string(open.size()) + " unclosed group(s)");
  return out;
}


// ---------------------------------------------------------------------------------------------
// Source runs.
//
// A token may go into source text only when lexing that text gives back exactly the same
// token: call-site span, a spelling the lexer reads as one token, and a spacing the text can
// express. A joint punct must be followed, inside the same text, by a punct it can sit beside
// (not a quote, and no `//` or `/*`, which would open a comment). A quote must be joint and
// followed by a plain identifier: together they are a lifetime. A group goes into text only
// whole, with its own span the call site, visible delimiters and every token inside textable.

inline bool plain_ident_text(std::string_view s) {
  if (s.empty() || !(kByteClasses[static_cast<uint8_t>(s[0])] & kIdentStart)) return false;
  for (size_t i = 1; i < s.size(); ++i) {
    if (!(kByteClasses[static_cast<uint8_t>(s[i])] & kIdentContinue)) return false;
  }
  return true;
}

// Raw forms the compiler rejects; such an identifier goes as a record, where the bridge reports it.
bool raw_allowed(std::string_view s) {
  return s != "self" && s != "super" && s != "crate" && s != "Self" && s != "_";
}

// Whether a leaf, taken by itself, can be written as text (ignoring its neighbours).
inline bool textable_leaf(const TokenTree& t) {
  if (t.span.handle != 0) return false;
  switch (t.kind) {
    case TokenKind::Ident:
      return plain_ident_text(t.text()) && (!t.raw || raw_allowed(t.text()));
    case TokenKind::Literal:
      // A negative number is one literal token for the compiler but two when lexed.
      return !t.text().empty() && t.text()[0] != '-';
    case TokenKind::Punct:
      return is_punct_char(static_cast<uint8_t>(t.ch));
    case TokenKind::Group:
      break;
  }
  return false;
}

bool joins(const TokenTree& a, const TokenTree& b) {
  if (!b.is_punct() || b.ch == '\'') return false;
  return !(a.ch == '/' && (b.ch == '/' || b.ch == '*'));
}

char open_char(Delimiter d) {
  return d == Delimiter::Parenthesis ? '(' : d == Delimiter::Brace ? '{' : '[';
}
char close_char(Delimiter d) {
  return d == Delimiter::Parenthesis ? ')' : d == Delimiter::Brace ? '}' : ']';
}

// What the previous token of a run was, as far as the space before the next one depends on it.
enum class Before : uint8_t { Nothing, Ident, Literal, AlonePunct, JointPunct };

// Whether lexing needs a space between a token of kind `before` and `t` to give back the same
// two tokens. Words (identifiers, literals) need one between them; a word before `#`, `'` or
// `"` would make a prefixed literal, a raw identifier or a reserved prefix; a literal before
// `.` would lex as a float; an alone punct before a punct would join it (`<` `-` as `<-`).
// Everything else sits closer without changing the tokens: the compiler lexes this text once
// per derive, and whitespace is a token to its lexer.
//
// Decided by two table lookups, as it is asked once per token of every run: what the token is
// to the space before it (a word, or a punct that is `#`, `'`, `.` or any other), and which of
// those need a space after each kind of token.
enum : uint8_t { kWordAfter, kHashAfter, kQuoteAfter, kDotAfter, kPunctAfter };

constexpr std::array<uint8_t, 256> punct_after_classes() {
  std::array<uint8_t, 256> classes{};
  for (uint8_t& c : classes) c = kPunctAfter;
  classes['#'] = kHashAfter;
  classes['\''] = kQuoteAfter;
  classes['.'] = kDotAfter;
  return classes;
}
constexpr std::array<uint8_t, 256> kPunctAfterClasses = punct_after_classes();

// Indexed by `Before`: the classes of the next token that need a space.
constexpr uint8_t kSpaceNeeded[] = {
    0,                                                          // Nothing
    1 << kWordAfter | 1 << kHashAfter | 1 << kQuoteAfter,       // Ident
    1 << kWordAfter | 1 << kHashAfter | 1 << kQuoteAfter | 1 << kDotAfter,  // Literal
    1 << kHashAfter | 1 << kQuoteAfter | 1 << kDotAfter | 1 << kPunctAfter,  // AlonePunct
    0,                                                          // JointPunct
};

inline bool needs_space(Before before, const TokenTree& t) {
  const uint8_t after =
      t.is_punct() ? kPunctAfterClasses[static_cast<uint8_t>(t.ch)] : uint8_t{kWordAfter};
  return (kSpaceNeeded[static_cast<uint8_t>(before)] >> after) & 1;
}

// One stream being walked by `walk_trees`: its trees left, and the group holding them (null
// for the trees the walk was given).
struct WalkLevel {
  const TokenTree* next;
  const TokenTree* end;
  const TokenTree* group;
};

// Visits the trees [first, last) and everything inside them in order, on an explicit stack
// (`stack`, the caller's scratch): `leaf` for each leaf, `open` and `close` around each
// group's contents.
template <class Leaf, class Open, class Close>
void walk_trees(const TokenTree* first, const TokenTree* last, std::vector<WalkLevel>& stack,
                Leaf leaf, Open open, Close close) {
  stack.clear();
  stack.push_back(WalkLevel{first, last, nullptr});
  while (!stack.empty()) {
    WalkLevel& level = stack.back();
    if (level.next == level.end) {
      if (level.group != nullptr) close(*level.group);
      stack.pop_back();
      continue;
    }
    const TokenTree& t = *level.next++;
    if (t.is_group()) {
      open(t);
      const TokenStream& inner = t.stream();
      stack.push_back(WalkLevel{inner.data(), inner.data() + inner.size(), &t});
    } else {
      leaf(t);
    }
  }
}

// Writes leaf `t`, whose text is `text`, as source text at `p`, which has room for the text
// and 3 more bytes (a space and `r#`), with a space before it only where lexing needs one
// (see `needs_space`); returns the end.
inline char* put_leaf(char* p, Before& before, const TokenTree& t, std::string_view text) {
  if (needs_space(before, t)) *p++ = ' ';
  switch (t.kind) {
    case TokenKind::Punct:
      *p++ = t.ch;
      before = t.spacing == Spacing::Joint ? Before::JointPunct : Before::AlonePunct;
      return p;
    case TokenKind::Ident:
      if (t.raw) {
        *p++ = 'r';
        *p++ = '#';
      }
      before = Before::Ident;
      break;
    default:
      before = Before::Literal;
      break;
  }
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

// ---------------------------------------------------------------------------------------------
// Encoding.
//
// One walk over the answer in pre-order, each stream's trees in a plain loop. Trees that may
// go into text are written into the text arena as they come, as the pending stretch of their
// level: consecutive siblings, groups included whole. A group that may go into text is
// entered with its open delimiter already written in its parent's stretch, and stays text
// only if everything inside it does. When a tree that may not go into text turns up, the
// stretch of its level ends, and so does the stretch of every enclosing level whose group was
// entered as text: each of those groups becomes an open record after all. A stretch that ends
// becomes one source-run record over its text when it holds at least `kMinRunTokens` tokens,
// and records otherwise (its text is then left unused in the arena).
//
// The arena is the owner's text, used up to `used_` and grown by doubling; it is cut to what
// was written at the end.

class Encoder {
 public:
  // The text buffer's first size, in bytes; it doubles when it runs out.
  static constexpr size_t kFirstText = size_t{1} << 14;

  Encoder(Owner& owner, uint32_t max_span, bool source_runs)
      : owner_(owner), text_(owner.text), max_span_(max_span), source_runs_(source_runs) {}

  void encode(const TokenStream& stream) {
    used_ = text_.size();
    text_.resize(2 * used_ > kFirstText ? 2 * used_ : kFirstText);
    levels_.push_back(level_of(stream, nullptr));
    while (!levels_.empty()) {
      Level& l = levels_.back();
      const TokenTree* it = l.next;
      if (source_runs_) it = write_textable(l);
      if (it == l.end) {
        close_level();
        continue;
      }
      const TokenTree& t = *it;
      if (source_runs_ && t.is_group() && t.span.handle == 0 && t.delim != Delimiter::None) {
        if (!l.pending) start_stretch(l, it);
        l.next = it + 1;
        Level inner = level_of(t.stream(), &t);
        inner.in_text = true;
        inner.open_at = used_;
        put_char(open_char(t.delim));
        inner.pending = true;
        inner.stretch = inner.next;
        inner.text_at = used_;
        levels_.push_back(inner);
        continue;
      }
      end_text();
      l.next = it + 1;
      if (t.is_group()) {
        push(WEXEL_GROUP_OPEN, delimiter_code(t.delim), 0, checked(t.span));
        levels_.push_back(level_of(t.stream(), &t));
      } else {
        record_leaf(t);
      }
    }
    text_.resize(used_);
  }

 private:
  // One stream being encoded: its trees, and the stretch pending at its level.
  struct Level {
    const TokenTree* next;
    const TokenTree* end;
    // The group whose contents these are; null for the answer itself.
    const TokenTree* group;
    // The group's open delimiter was written as text, at `open_at`, in its parent's stretch.
    bool in_text;
    size_t open_at;
    // The pending stretch, if `pending`: trees [stretch, next) go into text, written from
    // `text_at` on; `tokens` counts them at every depth.
    bool pending;
    const TokenTree* stretch;
    size_t text_at;
    size_t tokens;
    // Puncts before `chain_end` were decided with the joint chain they belong to.
    const TokenTree* chain_end;
    bool chain_ok;
  };

  static Level level_of(const TokenStream& s, const TokenTree* group) {
    return Level{s.data(), s.data() + s.size(), group, false, 0, false, nullptr, 0, 0, nullptr, false};
  }

  void start_stretch(Level& l, const TokenTree* at) {
    l.pending = true;
    l.stretch = at;
    l.text_at = used_;
    l.tokens = 0;
    before_ = Before::Nothing;
  }

  // Room for `n` more bytes at `used_`.
  char* room(size_t n) {
    if (text_.size() - used_ < n)
      text_.resize(2 * text_.size() > used_ + n ? 2 * text_.size() : used_ + n);
    return text_.data() + used_;
  }

  void put_char(char c) {
    *room(1) = c;
    used_ += 1;
    before_ = Before::Nothing;
  }

  size_t append(std::string_view bytes) {
    const size_t at = used_;
    std::memcpy(room(bytes.size()), bytes.data(), bytes.size());
    used_ += bytes.size();
    return at;
  }

  // Writes the leaves from `l.next` on that may go into text, as `l`'s stretch (started if
  // none is pending), and returns the first tree that is a group or may not go into text.
  const TokenTree* write_textable(Level& l) {
    const TokenTree* it = l.next;
    const TokenTree* const end = l.end;
    char* p = text_.data() + used_;
    char* limit = text_.data() + text_.size();
    Before before = before_;
    size_t tokens = 0;
    for (; it != end; ++it) {
      const TokenTree& t = *it;
      if (t.is_group() || !textable_leaf(t)) break;
      if (t.is_punct() && (t.ch == '\'' || t.spacing == Spacing::Joint) && !chain_ok(l, it)) break;
      const std::string_view text = t.text();
      if (!l.pending) {
        used_ = static_cast<size_t>(p - text_.data());
        start_stretch(l, it);
        before = Before::Nothing;
      }
      if (static_cast<size_t>(limit - p) < text.size() + 3) {
        used_ = static_cast<size_t>(p - text_.data());
        room(text.size() + 3);
        p = text_.data() + used_;
        limit = text_.data() + text_.size();
      }
      p = put_leaf(p, before, t, text);
      ++tokens;
    }
    used_ = static_cast<size_t>(p - text_.data());
    before_ = before;
    l.tokens += tokens;
    l.next = it;
    return it;
  }

  // Whether the joint punct or quote at `t`, which may go into text by itself, may with its
  // neighbour: a joint punct only when the punct after it may and the two can sit together, a
  // quote only before a plain identifier, with which it makes a lifetime. A run of joint
  // puncts is decided at its first, for all.
  bool chain_ok(Level& l, const TokenTree* t) {
    if (t < l.chain_end) return l.chain_ok;
    const TokenTree* p = t;
    bool ok = false;
    for (;;) {
      const TokenTree* next =
          p + 1 < l.end && !p[1].is_group() && textable_leaf(p[1]) ? p + 1 : nullptr;
      if (p->ch == '\'') {
        ok = p->spacing == Spacing::Joint && next && next->is_ident() && !next->raw;
        break;
      }
      if (next == nullptr || !joins(*p, *next)) break;
      if (next->spacing != Spacing::Joint) {
        ok = true;
        break;
      }
      p = next;
    }
    l.chain_end = p + 1;
    l.chain_ok = ok;
    return ok;
  }

  // A tree that may not go into text comes next in the innermost level: its stretch ends, and
  // so do those of the enclosing levels entered as text, outermost first, each followed by the
  // open record of the group it was in the middle of.
  void end_text() {
    const size_t top = levels_.size() - 1;
    size_t outer = top;
    while (outer > 0 && levels_[outer].in_text) --outer;
    // Where the innermost stretch's text ends: records made for a short outer stretch append
    // their own text after it.
    const size_t text_end = used_;
    for (size_t k = outer; k <= top; ++k) {
      Level& l = levels_[k];
      if (k < top) {
        // The stretch ends before the group being entered, the tree before `next`.
        finish_stretch(l, l.next - 1, levels_[k + 1].open_at);
        Level& inner = levels_[k + 1];
        inner.in_text = false;
        push(WEXEL_GROUP_OPEN, delimiter_code(inner.group->delim), 0, checked(inner.group->span));
      } else {
        finish_stretch(l, l.next, text_end);
      }
    }
  }

  // Ends `l`'s pending stretch, whose trees end at `last` and whose text at `text_end`.
  void finish_stretch(Level& l, const TokenTree* last, size_t text_end) {
    if (!l.pending) return;
    if (l.tokens >= kMinRunTokens) {
      push_text(WEXEL_SOURCE_RUN, 0, 0, Span{}, l.text_at, text_end - l.text_at);
    } else {
      records_of(l.stretch, last);
    }
    l.pending = false;
  }

  // The end of the innermost level's trees.
  void close_level() {
    Level& l = levels_.back();
    if (l.in_text) {
      put_char(close_char(l.group->delim));
      const size_t tokens = l.tokens;
      levels_.pop_back();
      levels_.back().tokens += 1 + tokens;
      return;
    }
    finish_stretch(l, l.end, used_);
    if (l.group != nullptr) push(WEXEL_GROUP_CLOSE, 0, 0, checked(l.group->span));
    levels_.pop_back();
  }

  // Records for the trees [first, last) and everything inside them.
  void records_of(const TokenTree* first, const TokenTree* last) {
    walk_trees(
        first, last, scratch_, [&](const TokenTree& t) { record_leaf(t); },
        [&](const TokenTree& g) {
          push(WEXEL_GROUP_OPEN, delimiter_code(g.delim), 0, checked(g.span));
        },
        [&](const TokenTree& g) { push(WEXEL_GROUP_CLOSE, 0, 0, checked(g.span)); });
  }

  void record_leaf(const TokenTree& t) {
    const Span span = checked(t.span);
    switch (t.kind) {
      case TokenKind::Ident: {
        WEXEL_CHECK(!t.text().empty(), "empty identifier in output");
        const size_t at = append(t.text());
        push_text(WEXEL_IDENT, t.raw ? 1 : 0, 0, span, at, t.text().size());
        break;
      }
      case TokenKind::Punct:
        WEXEL_CHECK(is_punct_char(static_cast<uint8_t>(t.ch)),
                    "bad punctuation character in output");
        push(WEXEL_PUNCT, t.spacing == Spacing::Joint ? 1 : 0, static_cast<uint8_t>(t.ch), span);
        break;
      case TokenKind::Literal: {
        WEXEL_CHECK(!t.text().empty(), "empty literal in output");
        const size_t at = append(t.text());
        push_text(WEXEL_LITERAL, 0, 0, span, at, t.text().size());
        break;
      }
      case TokenKind::Group:
        break;
    }
  }

  Span checked(Span span) const {
    if (span.handle > max_span_) {
      fault("output names span " + std::to_string(span.handle) + ", beyond the input's spans");
    }
    return span;
  }

  void push(uint8_t kind, uint8_t flag, uint8_t ch, Span span) {
    owner_.records.push_back(WexelRecord{kind, flag, ch, 0, span.handle, 0, 0});
  }

  // A record whose text is `len` bytes of the arena from `off`.
  void push_text(uint8_t kind, uint8_t flag, uint8_t ch, Span span, size_t off, size_t len) {
    WEXEL_CHECK(off + len <= std::numeric_limits<uint32_t>::max(), "output text too large");
    owner_.records.push_back(WexelRecord{kind, flag, ch, 0, span.handle, static_cast<uint32_t>(off),
                                         static_cast<uint32_t>(len)});
  }

  Owner& owner_;
  std::string& text_;
  size_t used_ = 0;
  uint32_t max_span_;
  bool source_runs_;
  std::vector<Level> levels_;
  Before before_ = Before::Nothing;
  // The stack of `records_of`'s walks.
  std::vector<WalkLevel> scratch_;
};

WexelOutput output_of(Owner* owner, int32_t status) {
  WexelOutput out{};
  out.status = status;
  out.buffer.records = owner->records.data();
  out.buffer.record_count = owner->records.size();
  out.buffer.text = owner->text.data();
  out.buffer.text_len = owner->text.size();
  out.owner = owner;
  return out;
}

// A fault with its message. If even that cannot be allocated, a static message without owner.
WexelOutput fault_output(std::string_view message) noexcept {
  try {
    auto* owner = new Owner;
    try {
      owner->text = message;
    } catch (...) {
      delete owner;
      throw;
    }
    return output_of(owner, WEXEL_FAULT);
  } catch (...) {
    static constexpr char kOutOfMemory[] = "out of memory while reporting an internal fault";
    WexelOutput out{};
    out.status = WEXEL_FAULT;
    out.buffer.text = kOutOfMemory;
    out.buffer.text_len = sizeof(kOutOfMemory) - 1;
    return out;
  }
}

DeriveKind derive_kind(int32_t derive) {
  switch (derive) {
    case WEXEL_DERIVE_SERIALIZE:
      return DeriveKind::Serialize;
    case WEXEL_DERIVE_DESERIALIZE:
      return DeriveKind::Deserialize;
  }
  fault("unknown derive " + std::to_string(derive));
}

WexelOutput run(Entry entry, int32_t derive, WexelBuffer input, bool source_runs) {
  DeriveKind kind = derive_kind(derive);
  Decoded decoded = decode(input);
  TokenStream result = decoded.too_deep
                           ? syntax::Error(decoded.depth_error.span, too_deep_message()).to_compile_error()
                           : entry(kind, decoded.stream);
  // The answer's storage, freed here if encoding fails and handed to the bridge otherwise.
  Owner* owner = new Owner();
  try {
    Encoder(*owner, decoded.max_span, source_runs).encode(result);
  } catch (...) {
    delete owner;
    throw;
  }
  return output_of(owner, WEXEL_OK);
}

}  // namespace

std::string source_text(const TokenStream& stream) {
  // Every tree, whatever its span: the text is for tests and tools, never sent.
  std::string out;
  Before before = Before::Nothing;
  std::vector<WalkLevel> stack;
  walk_trees(
      stream.data(), stream.data() + stream.size(), stack,
      [&](const TokenTree& t) {
        const std::string_view text = t.text();
        const size_t at = out.size();
        out.resize(at + text.size() + 3);
        out.resize(static_cast<size_t>(put_leaf(out.data() + at, before, t, text) - out.data()));
      },
      [&](const TokenTree& g) {
        out += open_char(g.delim);
        before = Before::Nothing;
      },
      [&](const TokenTree& g) {
        out += close_char(g.delim);
        before = Before::Nothing;
      });
  return out;
}

WexelOutput expand_with(Entry entry, int32_t derive, WexelBuffer input, bool source_runs) {
  try {
    return run(entry, derive, input, source_runs);
  } catch (const InternalError& e) {
    return fault_output(e.what());
  } catch (const std::bad_alloc&) {
    return fault_output("out of memory");
  } catch (const std::exception& e) {
    return fault_output(e.what());
  } catch (...) {
    return fault_output("unknown internal fault");
  }
}

}  // namespace wexel::bridge

extern "C" WexelOutput wexel_expand(int32_t derive, WexelBuffer input) noexcept {
  return wexel::bridge::expand_with(&wexel::derive_within_limit, derive, input,
                                    wexel::bridge::kSourceRuns);
}

extern "C" void wexel_free_output(WexelOutput* output) noexcept {
  if (output == nullptr) return;
  delete static_cast<wexel::bridge::Owner*>(output->owner);
  *output = WexelOutput{};
}
