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
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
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

bool is_punct_char(uint8_t c) { return kByteClasses[c] & kPunct; }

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
    out.max_span = std::max(out.max_span, r.span);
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

bool plain_ident_text(std::string_view s) {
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

// The output in pre-order, one entry per token and two per group (open and close), so that
// runs are found and written by plain loops.
struct Node {
  enum Role : uint8_t { Leaf, Open, Close };
  const TokenTree* tree;
  Role role;
};

// The number of entries `flatten` makes: every tree once, a group twice.
size_t entry_count(const TokenStream& stream) {
  size_t n = 0;
  std::vector<const TokenStream*> pending{&stream};
  while (!pending.empty()) {
    const TokenStream* s = pending.back();
    pending.pop_back();
    n += s->size();
    for (const TokenTree& t : *s) {
      if (t.is_group()) {
        n += 1;
        pending.push_back(&t.stream());
      }
    }
  }
  return n;
}

std::vector<Node> flatten(const TokenStream& stream) {
  std::vector<Node> out(entry_count(stream));
  size_t n = 0;
  std::vector<std::pair<const TokenTree*, size_t>> stack;  // open groups and next index
  const TokenStream* s = &stream;
  size_t next = 0;
  for (;;) {
    if (next == s->size()) {
      if (stack.empty()) break;
      const TokenTree* group = stack.back().first;
      next = stack.back().second;
      stack.pop_back();
      out[n++] = {group, Node::Close};
      s = stack.empty() ? &stream : &stack.back().first->stream();
      continue;
    }
    const TokenTree& t = (*s)[next++];
    if (t.is_group()) {
      out[n++] = {&t, Node::Open};
      stack.emplace_back(&t, next);
      s = &t.stream();
      next = 0;
    } else {
      out[n++] = {&t, Node::Leaf};
    }
  }
  return out;
}

// Whether a leaf, taken by itself, can be written as text (ignoring its neighbours).
bool textable_leaf(const TokenTree& t) {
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

// Which entries may go into text, decided right to left: a joint punct depends on the token
// after it, and a group on everything inside it. A leaf's next sibling, if any, is the next
// entry; a close entry after it means there is none.
std::vector<uint8_t> textable_entries(const std::vector<Node>& flat) {
  std::vector<uint8_t> ok(flat.size(), 0);
  // Per group being scanned (innermost last): its close entry and whether all inside is text.
  std::vector<std::pair<size_t, bool>> groups;
  for (size_t k = flat.size(); k-- > 0;) {
    const TokenTree& t = *flat[k].tree;
    bool v = false;
    switch (flat[k].role) {
      case Node::Close:
        groups.emplace_back(k, true);
        continue;
      case Node::Open: {
        auto [close, inside] = groups.back();
        groups.pop_back();
        v = inside && t.span.handle == 0 && t.delim != Delimiter::None;
        ok[close] = v;
        break;
      }
      case Node::Leaf: {
        v = textable_leaf(t);
        if (v && t.is_punct()) {
          bool next_leaf = k + 1 < flat.size() && flat[k + 1].role == Node::Leaf && ok[k + 1];
          const TokenTree* next = next_leaf ? flat[k + 1].tree : nullptr;
          if (t.ch == '\'') {
            v = t.spacing == Spacing::Joint && next && next->is_ident() && !next->raw;
          } else if (t.spacing == Spacing::Joint) {
            v = next && joins(t, *next);
          }
        }
        break;
      }
    }
    ok[k] = v;
    if (!v && !groups.empty()) groups.back().second = false;
  }
  return ok;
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
bool needs_space(Before before, const TokenTree& t) {
  switch (before) {
    case Before::Nothing:
    case Before::JointPunct:
      return false;
    case Before::Ident:
      return !t.is_punct() || t.ch == '#' || t.ch == '\'';
    case Before::Literal:
      return !t.is_punct() || t.ch == '#' || t.ch == '\'' || t.ch == '.';
    case Before::AlonePunct:
      return t.is_punct();
  }
  return true;
}

// Writes entries [begin, end) as source text, with a space only where lexing needs one (see
// `needs_space`), none after a joint punct and none at delimiters. The text is written through
// a pointer into space reserved for the longest form (every token with `r#` and a space), then
// trimmed: this runs over most of every output.
void write_text(std::string& out, const std::vector<Node>& flat, size_t begin, size_t end) {
  size_t bound = 0;
  for (size_t k = begin; k < end; ++k) {
    bound += flat[k].role == Node::Leaf ? flat[k].tree->text().size() + 3 : 2;
  }
  const size_t start = out.size();
  out.resize(start + bound);
  char* const first = out.data();
  char* p = first + start;
  Before before = Before::Nothing;
  for (size_t k = begin; k < end; ++k) {
    const TokenTree& t = *flat[k].tree;
    if (flat[k].role == Node::Close) {
      *p++ = close_char(t.delim);
      before = Before::Nothing;
      continue;
    }
    if (flat[k].role == Node::Open) {
      *p++ = open_char(t.delim);
      before = Before::Nothing;
      continue;
    }
    if (needs_space(before, t)) *p++ = ' ';
    switch (t.kind) {
      case TokenKind::Ident:
        if (t.raw) {
          *p++ = 'r';
          *p++ = '#';
        }
        [[fallthrough]];
      case TokenKind::Literal: {
        const std::string_view text = t.text();
        std::memcpy(p, text.data(), text.size());
        p += text.size();
        before = t.is_ident() ? Before::Ident : Before::Literal;
        break;
      }
      case TokenKind::Punct:
        *p++ = t.ch;
        before = t.spacing == Spacing::Joint ? Before::JointPunct : Before::AlonePunct;
        break;
      case TokenKind::Group:
        break;
    }
  }
  out.resize(static_cast<size_t>(p - first));
}

// ---------------------------------------------------------------------------------------------
// Encoding.

class Encoder {
 public:
  Encoder(Owner& owner, uint32_t max_span, bool source_runs)
      : owner_(owner), max_span_(max_span), source_runs_(source_runs) {}

  void encode(const TokenStream& stream) {
    std::vector<Node> flat = flatten(stream);
    std::vector<uint8_t> ok =
        source_runs_ ? textable_entries(flat) : std::vector<uint8_t>(flat.size());
    owner_.records.reserve(flat.size());
    for (size_t k = 0; k < flat.size();) {
      if (!ok[k]) {
        record(flat[k++]);
        continue;
      }
      // A textable stretch: whole sibling subtrees of one level, since a group's close is
      // textable exactly when its open is.
      size_t end = k;
      size_t tokens = 0;
      for (; end < flat.size() && ok[end]; ++end) tokens += flat[end].role != Node::Close;
      if (tokens >= kMinRunTokens) {
        size_t off = owner_.text.size();
        write_text(owner_.text, flat, k, end);
        push_text(WEXEL_SOURCE_RUN, 0, 0, Span{}, off);
        k = end;
      } else {
        while (k < end) record(flat[k++]);
      }
    }
  }

 private:
  void record(const Node& e) {
    const TokenTree& t = *e.tree;
    check_span(t.span);
    if (e.role == Node::Open) return push(WEXEL_GROUP_OPEN, delimiter_code(t.delim), 0, t.span);
    if (e.role == Node::Close) return push(WEXEL_GROUP_CLOSE, 0, 0, t.span);
    switch (t.kind) {
      case TokenKind::Ident:
        WEXEL_CHECK(!t.text().empty(), "empty identifier in output");
        owner_.text += t.text();
        push_text(WEXEL_IDENT, t.raw ? 1 : 0, 0, t.span, owner_.text.size() - t.text().size());
        break;
      case TokenKind::Punct:
        WEXEL_CHECK(is_punct_char(static_cast<uint8_t>(t.ch)),
                    "bad punctuation character in output");
        push(WEXEL_PUNCT, t.spacing == Spacing::Joint ? 1 : 0, static_cast<uint8_t>(t.ch), t.span);
        break;
      case TokenKind::Literal:
        WEXEL_CHECK(!t.text().empty(), "empty literal in output");
        owner_.text += t.text();
        push_text(WEXEL_LITERAL, 0, 0, t.span, owner_.text.size() - t.text().size());
        break;
      case TokenKind::Group:
        break;
    }
  }

  void check_span(Span span) const {
    if (span.handle > max_span_) {
      fault("output names span " + std::to_string(span.handle) + ", beyond the input's spans");
    }
  }

  void push(uint8_t kind, uint8_t flag, uint8_t ch, Span span) {
    owner_.records.push_back(WexelRecord{kind, flag, ch, 0, span.handle, 0, 0});
  }

  // A record whose text runs from `off` to the end of the arena.
  void push_text(uint8_t kind, uint8_t flag, uint8_t ch, Span span, size_t off) {
    size_t len = owner_.text.size() - off;
    WEXEL_CHECK(owner_.text.size() <= std::numeric_limits<uint32_t>::max(),
                "output text too large");
    owner_.records.push_back(WexelRecord{kind, flag, ch, 0, span.handle, static_cast<uint32_t>(off),
                                         static_cast<uint32_t>(len)});
  }

  Owner& owner_;
  uint32_t max_span_;
  bool source_runs_;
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
  auto owner = std::make_unique<Owner>();
  Encoder(*owner, decoded.max_span, source_runs).encode(result);
  return output_of(owner.release(), WEXEL_OK);
}

}  // namespace

std::string source_text(const TokenStream& stream) {
  std::string out;
  std::vector<Node> flat = flatten(stream);
  write_text(out, flat, 0, flat.size());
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
