// Grammar-aware libFuzzer target: the fuzz bytes are a stream of decisions that build a derive
// input (struct, enum or union with attributes, generics and field types of many shapes) as
// the bridge's flat records and text arena, exactly as the compiler's tokens would arrive.
// Both derives run through the C interface; a fault, an answer the bridge or the compiler
// would reject, or two different answers to the same input abort, so libFuzzer records them.
// Set WEXEL_FUZZ_PRINT=1 to print each generated item as Rust source, =2 also the answers.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "output_check.h"
#include "wexel_engine.h"

namespace {

// The fuzz bytes as decisions. Once the bytes run out every decision is 0, the simplest form,
// so generation always ends.
class decisions {
 public:
  // Keeps only a pointer to the fuzz bytes, so the caller's buffer must outlive this object and
  // the generator that draws from it.
  decisions(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  // Returns a value from 0 to n - 1. An `n` of 0 or 1 leaves no choice and uses up no byte; up to
  // 256 costs one byte, more costs two. The remainder maps the bytes to the range: byte 23 with an
  // `n` of 10 gives 3. Changing any `n`, or adding or removing a draw, shifts the meaning of the
  // bytes after it, so saved inputs then build other items.
  size_t pick(size_t n) {
    if (n <= 1) return 0;
    if (n <= 256) return byte() % n;
    return ((size_t{byte()} << 8) | byte()) % n;
  }
  // True with probability num/den; false once the bytes run out.
  bool chance(unsigned num, unsigned den) { return pick(den) >= den - num; }
  bool exhausted() const { return pos_ >= size_; }

 private:
  uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// N comes from the table itself, so an index is in range for any table length. Entry 0 is what
// exhausted input selects, which makes a table's first entry its default. Adding an entry changes
// the remainder and so remaps the inputs that draw from that table.
template <size_t N>
std::string_view one_of(decisions& d, const std::string_view (&options)[N]) {
  return options[d.pick(N)];
}

// A soft limit. Only the list loops and the entries of type() and expr() look at it, through
// full(); tokens already under way are still written and open groups still closed, so the final
// count can pass 3000 somewhat.
constexpr size_t kMaxRecords = 3000;
// Limits how deeply types and expressions nest, and with it the generator's own recursion. Depth 5
// may still nest, while depth 6 yields a single leaf token.
constexpr int kMaxDepth = 5;

// Where an attribute stands. It selects the key table that valid_meta() and meta() draw from.
enum class place { container, variant, field };

// Builds one item by recursive descent: each method writes the tokens of one grammar rule and
// takes its choices from the shared decision stream. item() is meant to run once per object, after
// which `records`, `text` and `next_span` are the result. The later parts depend on state left by
// earlier ones: `valid_` and `noise_` set the style of the whole item, and generics() records the
// names that types and bounds then refer to.
class generator {
 public:
  // Holds a reference, so the decisions object must outlive the generator.
  explicit generator(decisions& d) : d_(d) {}

  void item() {
    // Most items are well formed with sensible attributes, so that expansion gets past the
    // checks; the rest mix in malformed attributes and stray tokens.
    valid_ = !d_.chance(2, 5);
    // Noise is possible only in an item that is not valid, so code that tests `noise_` need not
    // test `valid_` as well. About two items in five are not valid, and a third of those are
    // noisy.
    noise_ = !valid_ && d_.chance(1, 3);
    // Values 0 to 3 make a struct, 4 to 8 an enum and 9 a union.
    size_t kind = d_.pick(10);
    // Container attributes come before the generics are generated, so `lifetimes_` and `params_`
    // are still empty here. Type and bound strings inside these attributes therefore use the fixed
    // tables, and may name parameters the item never declares.
    attributes(place::container);
    if (kind >= 4 && kind < 9 && valid_) enum_representation();
    if (d_.chance(1, 3)) visibility();
    if (kind < 4) {
      word("struct");
      name(kTypeNames);
      generics();
      // The where clause moves with the shape, as Rust's grammar requires: before the braces of a
      // named struct, but after the parentheses and before the semicolon of a tuple struct. The
      // last shape is a unit struct.
      size_t shape = d_.pick(3);
      if (shape == 0) {
        where_clause();
        named_fields();
      } else if (shape == 1) {
        tuple_fields();
        where_clause();
        punct(';');
      } else {
        where_clause();
        punct(';');
      }
    } else if (kind < 9) {
      word("enum");
      name(kTypeNames);
      generics();
      where_clause();
      enum_body();
    } else {
      word("union");
      name(kTypeNames);
      generics();
      where_clause();
      named_fields();
    }
    // Stray tokens after a complete item, which reach the parser once it has consumed everything
    // it expects.
    if (noise_ && d_.chance(1, 4)) junk();
  }

  // The flat token list. A group is an open record, its contents and a close record, so the order
  // of the records alone carries the nesting.
  std::vector<WexelRecord> records;
  // The text of all identifiers and literals, end to end. Records refer to it by offset, so it may
  // grow but must not be shortened or reordered while a record still points into it.
  std::string text;
  // The next span number to hand out. It starts at 1 because span() uses 0 as a separate case, and
  // after item() it is one above the largest number issued, which is the bound the entry point
  // passes to check_output().
  uint32_t next_span = 1;

 private:
  // ---- tokens ------------------------------------------------------------------------------

  uint32_t span() {
    // About one token in 16 gets span 0 instead of a number of its own, so the engine also sees
    // inputs whose spans are not all distinct.
    if (d_.chance(1, 16)) return 0;
    return next_span++;
  }
  bool full() const { return records.size() >= kMaxRecords; }

  // Called before a token is written, so junk can land between any two tokens, even inside an
  // operator or between a lifetime's apostrophe and its name. junk() can come back here through
  // lifetime_token(), but each round needs a nonzero draw, so the recursion ends with the bytes at
  // the latest.
  void maybe_noise() {
    if (noise_ && d_.chance(1, 48)) junk();
  }
  // The offset is taken before the text is appended: with 10 bytes already stored, `value` gets
  // offset 10 and length 5. The characters are copied into the arena, so `t` may view a temporary
  // string.
  void push_text(uint8_t kind, uint8_t flag, std::string_view t) {
    uint32_t off = static_cast<uint32_t>(text.size());
    text += t;
    records.push_back(WexelRecord{kind, flag, 0, 0, span(), off, static_cast<uint32_t>(t.size())});
  }
  // A raw identifier is stored without its `r#`; the flag alone marks it.
  void ident(std::string_view t, bool raw = false) {
    maybe_noise();
    push_text(WEXEL_IDENT, raw ? 1 : 0, t);
  }
  void word(std::string_view t) { ident(t); }
  void literal(std::string_view t) {
    maybe_noise();
    push_text(WEXEL_LITERAL, 0, t);
  }
  void punct(char c, bool joint = false) {
    maybe_noise();
    // In noisy items the joint flag is flipped now and then, which splits an operator or joins
    // unrelated characters. The apostrophe is left out because a lifetime is encoded as a joint
    // apostrophe followed by an identifier.
    if (noise_ && c != '\'' && d_.chance(1, 64)) joint = !joint;
    records.push_back(WexelRecord{WEXEL_PUNCT, static_cast<uint8_t>(joint ? 1 : 0), static_cast<uint8_t>(c), 0,
                                  span(), 0, 0});
  }
  // A multi-character operator: every character but the last joint.
  void op(std::string_view s) {
    // For `::` this writes a joint colon and then one that is not joint; for `...` the first two
    // dots are joint and the last is not.
    for (size_t i = 0; i < s.size(); ++i) punct(s[i], i + 1 < s.size());
  }
  // Takes the name without its apostrophe and writes two records, since the format has no lifetime
  // token of its own.
  void lifetime_token(std::string_view name) {
    punct('\'', true);
    ident(name);
  }
  // Returns the span so that close() can put the same one on the closing record; a group's two
  // ends share one span.
  uint32_t open(uint8_t delim) {
    uint32_t s = span();
    records.push_back(WexelRecord{WEXEL_GROUP_OPEN, delim, 0, 0, s, 0, 0});
    return s;
  }
  void close(uint32_t s) { records.push_back(WexelRecord{WEXEL_GROUP_CLOSE, 0, 0, 0, s, 0, 0}); }

  template <class F>
  void group(uint8_t delim, F&& body) {
    // The close record is written whatever the body does, including when it stops early because
    // the record limit is reached, so groups stay balanced.
    uint32_t s = open(delim);
    body();
    close(s);
  }
  // Wraps `body` in an invisible group now and then, the way a macro_rules fragment arrives.
  template <class F>
  void maybe_invisible(F&& body, unsigned num = 1, unsigned den = 10) {
    // Once wrapped, the body may be wrapped again with a chance of one in six, giving invisible
    // groups nested in each other. Each further level needs a nonzero draw, so the nesting stops
    // when the bytes run out.
    if (d_.chance(num, den)) {
      group(WEXEL_NONE, [&] { maybe_invisible(body, 1, 6); });
    } else {
      body();
    }
  }
  template <class F>
  void comma_list(size_t max, F&& each, bool trailing_ok = true) {
    // The count runs from 0 to `max` inclusive, so an empty list is a normal result. Separators go
    // before every element but the first. Callers pass `trailing_ok` as false where a closing
    // comma is not wanted, and then no byte is drawn for it.
    size_t n = d_.pick(max + 1);
    for (size_t i = 0; i < n && !full(); ++i) {
      if (i) punct(',');
      each(i);
    }
    if (n && trailing_ok && d_.chance(1, 4)) punct(',');
  }

  // Random junk tokens, for the parser's error paths.
  void junk() {
    // Mostly writes records directly and not through ident() or punct(), so junk seldom attracts
    // more junk. Junk groups are opened and closed at once, which keeps the record list balanced
    // even in noisy items.
    switch (d_.pick(10)) {
      case 0: records.push_back(WexelRecord{WEXEL_PUNCT, 0, ',', 0, span(), 0, 0}); break;
      case 1: records.push_back(WexelRecord{WEXEL_PUNCT, 0, ';', 0, span(), 0, 0}); break;
      case 2: push_text(WEXEL_IDENT, 0, "junk"); break;
      case 3: push_text(WEXEL_LITERAL, 0, "1"); break;
      case 4: records.push_back(WexelRecord{WEXEL_PUNCT, 0, '#', 0, span(), 0, 0}); break;
      case 5: { uint32_t s = span(); records.push_back(WexelRecord{WEXEL_GROUP_OPEN, WEXEL_PAREN, 0, 0, s, 0, 0}); close(s); break; }
      case 6: { uint32_t s = span(); records.push_back(WexelRecord{WEXEL_GROUP_OPEN, WEXEL_BRACE, 0, 0, s, 0, 0}); close(s); break; }
      case 7: records.push_back(WexelRecord{WEXEL_PUNCT, 0, '<', 0, span(), 0, 0}); break;
      case 8: lifetime_token("j"); break;
      default: { uint32_t s = span(); records.push_back(WexelRecord{WEXEL_GROUP_OPEN, WEXEL_NONE, 0, 0, s, 0, 0}); close(s); break; }
    }
  }

  // ---- names -------------------------------------------------------------------------------

  static constexpr std::string_view kFieldNames[] = {
      "a", "b", "x", "value", "id", "first_name", "lastName", "HTTPCode", "_", "_x", "__field0",
      "__ignore", "__other", "ident", "größe", "λ", "名前", "ǅemal", "İstanbul", "ſeed", "ΣΑΣ",
      "café", "a1", "__private", "__deserializer", "__serializer", "__value", "__map", "self_",
      "type_", "__wrap", "__e", "__v", "__A", "__D", "__S", "__E", "__content", "de", "a__b",
      "_0", "ñandú", "日本", "__Field", "__Visitor", "_wexel", "__wexel", "__T", "__field1",
      "__ok", "__err", "__key", "__seq", "__f", "__tag"};
  // Spelled without `r#`, because users of this table pass the raw flag to ident().
  static constexpr std::string_view kRawNames[] = {"type", "match", "fn", "struct", "enum", "loop",
                                                   "async", "await", "dyn", "try", "yield", "where",
                                                   "impl", "mod", "move", "ref", "static", "union", "macro_rules"};
  // Serves items and enum variants alike. Each name is drawn on its own, so an enum can hold two
  // variants of the same name, and a variant can share its enum's name.
  static constexpr std::string_view kTypeNames[] = {
      "Point", "E", "Wrapper", "Message", "A", "Inner", "Größe", "Λ", "Self_", "__Field", "__Visitor",
      "__Deserializer", "Option", "Vec", "Result", "Box", "String", "Ж", "Unit", "T", "Phantom",
      "__DeserializeWith", "__SerializeWith", "Ok", "Err", "Some", "None", "__S", "__D", "_wexel",
      "__T", "__E", "__V", "__Value", "__FieldVisitor", "__Seed"};

  // Writes a name from `pool`, or about once in 12 a raw identifier. The odds of an invisible
  // group around it are one in 1000 for valid items and one in 24 otherwise. The larger range
  // costs two bytes per draw instead of one.
  template <size_t N>
  void name(const std::string_view (&pool)[N]) {
    maybe_invisible([&] {
      if (d_.chance(1, 12)) {
        ident(one_of(d_, kRawNames), true);
      } else {
        ident(one_of(d_, pool));
      }
    }, 1, valid_ ? 1000 : 24);
  }
  void field_name() { name(kFieldNames); }

  void visibility() {
    // A `k` of 0 adds nothing after `pub`, so exhausted input gives plain `pub`.
    size_t k = d_.pick(5);
    word("pub");
    if (k == 1) group(WEXEL_PAREN, [&] { word("crate"); });
    if (k == 2) group(WEXEL_PAREN, [&] { word("super"); });
    if (k == 3) group(WEXEL_PAREN, [&] { word("in"); word("self"); op("::"); word("a"); });
    if (k == 4) group(WEXEL_PAREN, [&] { word("self"); });
  }

  // ---- attributes --------------------------------------------------------------------------

  static constexpr std::string_view kContainerKeys[] = {
      "rename", "rename_all", "rename_all_fields", "deny_unknown_fields", "tag", "content",
      "untagged", "bound", "default", "remote", "transparent", "from", "try_from", "into", "crate",
      "expecting", "variant_identifier", "field_identifier"};
  static constexpr std::string_view kVariantKeys[] = {
      "rename", "alias", "rename_all", "skip", "skip_serializing", "skip_deserializing",
      "serialize_with", "deserialize_with", "with", "bound", "borrow", "other", "untagged"};
  static constexpr std::string_view kFieldKeys[] = {
      "rename", "alias", "default", "flatten", "skip", "skip_serializing", "skip_deserializing",
      "skip_serializing_if", "serialize_with", "deserialize_with", "with", "borrow", "bound", "getter"};
  // Keys that are misspelled, wrongly cased, known only inside a sub-list, or legal only in some
  // places. `r#rename` is not an identifier text as it stands; meta() turns it into a raw one.
  static constexpr std::string_view kOtherKeys[] = {"serialize", "deserialize", "unknown", "Rename",
                                                    "r#rename", "rename_al", "tag", "flatten"};

  void attributes(place where) {
    // Valid items get no attribute half of the time and otherwise one or two; the others get zero
    // to four.
    size_t n = valid_ ? (d_.chance(1, 2) ? 1 + d_.pick(2) : 0) : d_.pick(5);
    for (size_t i = 0; i < n && !full(); ++i) attribute(where);
  }

  void attribute(place where) {
    punct('#');
    group(WEXEL_BRACKET, [&] {
      if (valid_) {
        // Of ten draws, seven give a `wexel` list of one or two well-formed entries, two a doc
        // comment in its `doc = "..."` form, and one a `repr`. The entries are drawn
        // independently, so even a valid item can repeat a key or combine keys that conflict.
        size_t k = d_.pick(10);
        if (k < 7) {
          word("wexel");
          group(WEXEL_PAREN, [&] {
            size_t n = 1 + d_.pick(2);
            for (size_t i = 0; i < n; ++i) {
              if (i) punct(',');
              valid_meta(where);
            }
          });
        } else if (k < 9) {
          word("doc");
          punct('=');
          literal(string_literal(doc_text()));
        } else {
          word("repr");
          group(WEXEL_PAREN, [&] { word(d_.chance(1, 2) ? "u8" : "C"); });
        }
        // Leaves only the lambda, so the bracket group is still closed; the looser forms below are
        // for items that are not valid.
        return;
      }
      switch (d_.pick(8)) {
        case 0:
        case 1:
        case 2:
        case 3:
          word("wexel");
          group(WEXEL_PAREN, [&] { comma_list(4, [&](size_t) { meta(where, 0); }); });
          break;
        case 4:
          word("doc");
          punct('=');
          literal(string_literal(doc_text()));
          break;
        case 5: {
          static constexpr std::string_view kOther[] = {"repr", "allow", "cfg_attr", "derive", "non_exhaustive", "must_use"};
          word(one_of(d_, kOther));
          if (d_.chance(2, 3)) group(WEXEL_PAREN, [&] { comma_list(3, [&](size_t) { word(one_of(d_, kReprArgs)); }); });
          break;
        }
        case 6:
          // Malformed wexel attributes.
          word("wexel");
          // Half of these are `wexel = value`, a quarter `wexel[...]`, and the remaining quarter a
          // bare `wexel` with nothing after it.
          if (d_.chance(1, 2)) {
            punct('=');
            value_token();
          } else if (d_.chance(1, 2)) {
            group(WEXEL_BRACKET, [&] { meta(where, 0); });
          }
          break;
        default:
          word("wexel");
          // A `wexel` list that may use braces instead of parentheses and may end in a junk token.
          group(d_.chance(1, 4) ? WEXEL_BRACE : WEXEL_PAREN, [&] {
            comma_list(3, [&](size_t) { meta(where, 0); }, true);
            if (d_.chance(1, 3)) junk();
          });
      }
    });
  }
  static constexpr std::string_view kReprArgs[] = {"C", "u8", "i32", "transparent", "packed", "Debug", "dead_code"};

  // Returns the content as it should read after decoding; string_literal() adds the quotes and
  // escapes.
  std::string doc_text() {
    static constexpr std::string_view kDocs[] = {" Doc comment", "", " with \"quotes\" and \\ backslash",
                                                 " ünïcode ✓", "\n multi\n line", " */", " `code`", "\t tab"};
    return std::string(one_of(d_, kDocs));
  }

  // One well-formed `#[wexel(...)]` item: a key of the place with the value form it takes.
  // The four ways an enum is written: externally tagged (no attribute), internally tagged,
  // adjacently tagged, untagged.
  void enum_representation() {
    // 0 leaves the enum externally tagged and writes nothing, 1 writes `tag` alone, 2 writes `tag`
    // and `content`, and 3 writes `untagged`. The container attributes already written may hold
    // such a key too, so the two can repeat or contradict each other.
    size_t k = d_.pick(4);
    if (k == 0) return;
    punct('#');
    group(WEXEL_BRACKET, [&] {
      word("wexel");
      group(WEXEL_PAREN, [&] {
        if (k == 3) {
          word("untagged");
          return;
        }
        word("tag");
        punct('=');
        literal(string_literal(d_.chance(1, 2) ? "type" : "t"));
        if (k == 2) {
          punct(',');
          word("content");
          punct('=');
          literal(string_literal(d_.chance(1, 2) ? "content" : "c"));
        }
      });
    });
  }

  // Writes the key, then the value form that key takes. Keys in `kFlags` stand alone, `default`
  // and `borrow` may do so, `rename`, `rename_all` and `bound` may take separate settings per
  // direction, and whatever is left becomes `key = "string"`. A new key that takes no value has to
  // be added to `kFlags` as well as to its place's table, or it will be written with a string.
  void valid_meta(place where) {
    std::string_view key = where == place::container ? one_of(d_, kContainerKeys)
                           : where == place::variant ? one_of(d_, kVariantKeys)
                                                     : one_of(d_, kFieldKeys);
    static constexpr std::string_view kFlags[] = {
        "deny_unknown_fields", "untagged", "transparent", "variant_identifier", "field_identifier",
        "skip", "skip_serializing", "skip_deserializing", "flatten", "other"};
    ident(key);
    for (std::string_view f : kFlags)
      if (key == f) return;
    if ((key == "default" || key == "borrow") && d_.chance(1, 2)) return;
    if ((key == "rename" || key == "rename_all" || key == "bound") && d_.chance(1, 5)) {
      group(WEXEL_PAREN, [&] {
        // Guarantees at least one side. If `both` is false and `ser` is false, only `deserialize`
        // is written; if `both` is true, `ser` is true without a further draw and a comma
        // separates the two.
        bool both = d_.chance(1, 2);
        bool ser = both || d_.chance(1, 2);
        if (ser) {
          word("serialize");
          punct('=');
          literal(string_literal(string_for(key)));
        }
        if (both) punct(',');
        if (!ser || both) {
          word("deserialize");
          punct('=');
          literal(string_literal(string_for(key)));
        }
      });
      return;
    }
    punct('=');
    literal(string_literal(string_for(key)));
  }

  // One `#[wexel(...)]` item: a key from the place's vocabulary (sometimes another's) with a value form.
  void meta(place where, int depth) {
    std::string_view key;
    // Of 16 values, 0 to 11 use the table of the right place, 12 the container table, 13 the field
    // table, and 14 and 15 the odd keys. This is how keys turn up in places where they do not
    // belong.
    size_t which = d_.pick(16);
    if (which < 12) {
      key = where == place::container ? one_of(d_, kContainerKeys)
            : where == place::variant ? one_of(d_, kVariantKeys)
                                      : one_of(d_, kFieldKeys);
    } else if (which < 14) {
      key = which == 12 ? one_of(d_, kContainerKeys) : one_of(d_, kFieldKeys);
    } else {
      key = one_of(d_, kOtherKeys);
    }
    if (key == "r#rename") {
      // Written as the raw identifier `rename`, while meta_value() below still receives
      // `r#rename`. string_for() matches no key by that name, so the value is a path text and not
      // a rename string.
      ident("rename", true);
    } else if (d_.chance(1, 40)) {
      word("a");
      op("::");
      word(key);
    } else {
      ident(key);
    }
    // The value form is chosen without regard to whether the key takes a value, so a flag can get
    // a string and `rename` can stand bare.
    meta_value(key, depth);
  }

  void meta_value(std::string_view key, int depth) {
    // Of 20 values, 0 to 2 leave the key bare, 3 to 13 write `= value`, 14 to 17 a parenthesised
    // list and 18 and 19 an odd form.
    size_t form = d_.pick(20);
    if (form < 3) return;  // bare
    if (form < 14) {
      punct('=');
      if (d_.chance(1, 12)) {
        value_token();
      } else {
        maybe_invisible([&] { literal(string_literal(string_for(key))); }, 1, 20);
      }
      // A second literal straight after the value, with no comma between them.
      if (d_.chance(1, 30)) literal(string_literal("b"));
      return;
    }
    // Lists can contain further keys, each one level deeper. At depth 3 the values 14 to 17 fall
    // through to the odd forms instead, which bounds the recursion.
    if (form < 18 && depth < 3) {
      group(WEXEL_PAREN, [&] {
        comma_list(3, [&](size_t) {
          if (d_.chance(3, 4)) {
            word(d_.chance(1, 2) ? "serialize" : "deserialize");
            if (d_.chance(4, 5)) {
              punct('=');
              literal(string_literal(string_for(key)));
            }
          } else {
            meta(place::field, depth + 1);
          }
        });
      });
      return;
    }
    // Odd forms.
    switch (d_.pick(4)) {
      case 0: punct('='); break;
      case 1: punct('='); punct('='); literal("\"x\""); break;
      case 2: group(WEXEL_BRACKET, [&] { literal("\"x\""); }); break;
      default: punct('='); word("a"); op("::"); word("b"); break;
    }
  }

  // A value that is not a string: integer, bool, word, other literal kinds.
  void value_token() {
    // Minus one appears in two encodings: case 6 is a `-` token followed by `1`, case 7 a single
    // literal record that includes the sign.
    switch (d_.pick(10)) {
      case 0: literal("1"); break;
      case 1: word("true"); break;
      case 2: word("bare_word"); break;
      case 3: literal("1.5"); break;
      case 4: literal("'c'"); break;
      case 5: literal("b\"bytes\""); break;
      case 6: punct('-'); literal("1"); break;
      case 7: literal("-1"); break;
      case 8: literal("r#\"raw\"#"); break;
      default: literal("0xFFu8"); break;
    }
  }

  // String contents suitable (or deliberately not) for an attribute key.
  std::string string_for(std::string_view key) {
    if (key == "rename_all" || key == "rename_all_fields") {
      static constexpr std::string_view kRules[] = {
          "lowercase", "UPPERCASE", "PascalCase", "camelCase", "snake_case", "SCREAMING_SNAKE_CASE",
          "kebab-case", "SCREAMING-KEBAB-CASE", "Snake", "camelcase", "", "snake_case ", "kebab_case",
          "SCREAMING-KEBAB-CASE"};
      // Valid items draw only from the first eight entries, so the order of the table matters: a
      // rule that valid items may use belongs in that prefix, with the count raised to match.
      // `kBorrow`, `kPaths` and `kPreds` rely on the same arrangement with their own counts.
      return std::string(valid_ ? kRules[d_.pick(8)] : one_of(d_, kRules));
    }
    if (key == "bound") return broken(where_text());
    if (key == "borrow") {
      static constexpr std::string_view kBorrow[] = {"'a", "'a + 'b", "'b", "'", "'a +", "a", "'static",
                                                     "'_", "'a + 'a", "'de", "", "'a+'b+'c", "'x"};
      return std::string(valid_ ? kBorrow[d_.pick(3)] : one_of(d_, kBorrow));
    }
    if (key == "from" || key == "try_from" || key == "into" || key == "remote") return broken(type_text());
    if (key == "rename" || key == "alias" || key == "tag" || key == "content" || key == "expecting") {
      static constexpr std::string_view kNames[] = {
          "x", "", "with space", "ünïcode", "\"quoted\"", "a\\b", "type", "😀", "a\nb", "id", "\u00e9",
          "__field0", "tag", "content", "{}", "a.b"};
      // This table is not narrowed for valid items: empty names, quotes, backslashes and newlines
      // are all legal string contents, and string_literal() makes them legal source.
      return std::string(one_of(d_, kNames));
    }
    // Paths: with, serialize_with, deserialize_with, getter, default, skip_serializing_if, crate.
    return broken(path_text());
  }

  // Sometimes breaks a well-formed text: cut, doubled, or with a stray character.
  std::string broken(std::string s) {
    // Valid items return before any draw, so no bytes are spent on breakage. Otherwise half of the
    // 12 outcomes, cases 6 to 11, also leave the text as it is.
    if (valid_) return s;
    switch (d_.pick(12)) {
      case 0:
        // The new length is below the old one, so at least one byte goes and the text may become
        // empty.
        if (!s.empty()) s.resize(d_.pick(s.size()));
        break;
      case 1: s += "::"; break;
      case 2: {
        // One decision after the other: the order of a call's arguments differs between
        // compilers, and the same bytes must build the same item in every build.
        const size_t at = d_.pick(s.size() + 1);
        s.insert(at, 1, "<>(),;:'!#$"[d_.pick(11)]);
        break;
      }
      case 3: s = " " + s + " "; break;
      case 4:
      case 5: {
        // A character that cannot begin an identifier and mostly cannot be in one, and is no
        // token (or is whitespace): the string is malformed code, never an identifier the
        // compiler refuses.
        size_t at = d_.pick(s.size() + 1);
        while (at > 0 && at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) --at;
        // The loop above has stepped `at` back over UTF-8 continuation bytes, so the insertion
        // does not split a character. In `é`, which is two bytes, an `at` of 1 becomes 0.
        s.insert(at, one_of(d_, kNonIdentChars));
        break;
      }
      default: break;
    }
    return s;
  }

  // Code points that Rust identifiers cannot hold: spaces and invisible format characters, a
  // combining mark (which continues but cannot begin an identifier), symbols, emoji, look-alikes
  // of ASCII punctuation, and whitespace the lexer skips.
  static constexpr std::string_view kNonIdentChars[] = {
      "\u00a0", "\u200b", "\u200d", "\u200c", "\ufeff", "\u3000", "\u2060", "\u00ad",
      "\U0001F600", "\U0001F980", "\u2764", "\u00a9", "\u0301", "\u0663", "\uff08",
      "\uff1a", "\u037e", "\u2028", "\u0085", "\u200e", "\u00d7", "\u2e2f", "\ue000"};

  // Text for keys that take a path. Valid items use the first eight entries; a third of the others
  // get a rendered type instead, which often is no path at all.
  std::string path_text() {
    static constexpr std::string_view kPaths[] = {
        "f", "a::b", "::a::b", "Self::f", "a::<T>::b", "Option::is_none", "Vec::is_empty", "crate::x",
        "$crate::a", "self::x", "super::y", "r#type", "<T as Tr>::f", "a b", "1a", "Default::default",
        "wexel", "::wexel", "my_crate::wexel", "a::b::c::d::e", "T::f", "ext::Duration::secs", "__private",
        "m\u200b", "a\u00a0b", "Option::is_none\u200b", "x\u200dy", "\U0001F600", "f\u0301",
        "\u0301f", "_wexel::f", "__S::f", "a\u3000::b"};
    if (valid_) return std::string(kPaths[d_.pick(8)]);
    if (d_.chance(1, 3)) return render([&] { type(2); });
    return std::string(one_of(d_, kPaths));
  }
  std::string type_text() {
    static constexpr std::string_view kTypes[] = {"T", "Vec<T>", "[u8; 4]", "(A, B)", "&'a str", "Box<dyn Fn()>",
                                                  "[u8; ]", "Vec<", "<T as Tr>::A", "fn(u8) -> u8", "!", "_",
                                                  "ext::Duration", "Self", "Option<Self>", "u8\ufeff",
                                                  "Vec<u8\u200b>", "\u00a0u8", "&'a\u200d str",
                                                  "[u8; 4\u00a0]", "__S", "_wexel::T"};
    // Valid items always get a rendered type; the others get one half of the time and a table
    // entry otherwise.
    if (valid_ || d_.chance(1, 2)) return render([&] { type(1); });
    return std::string(one_of(d_, kTypes));
  }
  std::string where_text() {
    static constexpr std::string_view kPreds[] = {"T: Clone", "T: Clone, U: Default", "", "where T: X", "'a: 'b",
                                                  "for<'x> T: Fn(&'x u8)", "T:", "T: Clone,", "Vec<T>: Ser",
                                                  "T: wexel::Serialize", "T: ?Sized", "T: 'de", ",",
                                                  "T:\u00a0Clone", "T: Clone\u200b", "\u200dT: X",
                                                  "__S: Clone", "T: '_wexel"};
    if (valid_ && d_.chance(1, 2)) return std::string(kPreds[d_.pick(2)]);
    // The rendered predicate list may be empty, so an empty string is a normal value here, for
    // valid items too.
    if (valid_ || d_.chance(1, 3)) return render([&] { where_predicates(); });
    return std::string(one_of(d_, kPreds));
  }

  // Generates tokens, then takes them back as source text.
  template <class F>
  std::string render(F&& body) {
    // Everything from this index on is scratch. The caller's own records lie before it and are not
    // touched.
    size_t mark = records.size();
    bool saved = noise_;
    // Noise is switched off so that the string starts out well formed; broken() does the damage to
    // strings separately. The old setting is restored right after the body.
    noise_ = false;
    body();
    noise_ = saved;
    // Built after the body has run, because the vectors may have moved their storage while
    // growing. The whole arena is passed, since the offsets in the records count from its start.
    WexelBuffer b{records.data() + mark, records.size() - mark, text.data(), text.size()};
    std::string s = wexel_fuzz::to_source(b);
    // Drops the scratch records only. Their text stays in the arena unreferenced and their span
    // numbers stay used, which does no harm: offsets already written remain right, and `next_span`
    // still exceeds every span in the item.
    records.resize(mark);
    // Invisible-group markers are comments in source; inside a string they are just noise.
    for (std::string_view m : {std::string_view("/*«*/"), std::string_view("/*»*/")}) {
      // Each search starts again from the beginning after a removal, until no marker is left.
      for (size_t p; (p = s.find(m)) != std::string::npos;) s.erase(p, m.size());
    }
    return s;
  }

  // The code point whose UTF-8 form begins at `s[i]` as a `\u{...}` escape, `i` left on its
  // last byte. The content is valid UTF-8 (every text here is).
  static std::string unicode_escape(std::string_view s, size_t& i) {
    const unsigned char b0 = static_cast<unsigned char>(s[i]);
    const size_t len = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : 2;
    uint32_t cp = b0 & (len == 4 ? 0x07 : len == 3 ? 0x0F : 0x1F);
    for (size_t k = 1; k < len && i + 1 < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[++i]) & 0x3F);
    // The longest escape has six hex digits, ten characters in all, so it fits together with its
    // terminator.
    char buf[16];
    std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(cp));
    return buf;
  }

  // Turns content into the source form of a Rust string literal, quotes included, as the text of a
  // literal record must be.
  std::string string_literal(std::string_view content) {
    // Raw form when possible and chosen.
    if (d_.chance(1, 6) && content.find("\"#") == std::string_view::npos && content.find('\r') == std::string_view::npos) {
      // Nothing can be escaped in a raw string, hence the two conditions: a quote followed by `#`
      // would end it early, and Rust does not allow a bare carriage return in one.
      return "r#\"" + std::string(content) + "\"#";
    }
    std::string out = "\"";
    // Decided once per literal, so its non-ASCII characters are either all escaped or all written
    // as they are.
    const bool escape_non_ascii = d_.chance(1, 3);
    for (size_t i = 0; i < content.size(); ++i) {
      const char c = content[i];
      if (escape_non_ascii && (static_cast<unsigned char>(c) & 0x80) != 0) {
        // Moves `i` to the last byte of the character, and the loop's own increment then goes on
        // to the next one.
        out += unicode_escape(content, i);
        continue;
      }
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        // Rust accepts a real line break inside a string literal as well as the escape, so both
        // spellings are produced.
        case '\n': out += d_.chance(1, 2) ? "\\n" : "\n"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
      }
    }
    // Adds a character that is not in `content`, so a decoded string can differ from the one asked
    // for, in valid items as well: `type` would decode as `typeé`.
    if (d_.chance(1, 24)) out += "\\u{e9}";
    return out + "\"";
  }

  // ---- generics ----------------------------------------------------------------------------

  static constexpr std::string_view kLifetimes[] = {"a", "b", "de", "static", "_", "__a", "x", "c", "__de",
                                                    "_wexel"};
  static constexpr std::string_view kParams[] = {"T", "U", "V", "S", "D", "E", "__D", "__S", "Self_", "Ж",
                                                 "__Field", "__Visitor", "_wexel", "__E", "__V", "__T"};

  void lifetime() {
    maybe_invisible([&] {
      // Prefers a lifetime that generics() has declared, three times in four. Otherwise, or when
      // none is declared, it takes one from the table, which may be undeclared.
      std::string_view l = !lifetimes_.empty() && d_.chance(3, 4) ? lifetimes_[d_.pick(lifetimes_.size())]
                                                                  : one_of(d_, kLifetimes);
      lifetime_token(l);
    }, 1, 16);
  }

  void generics() {
    // One item in three has no parameter list at all. The kinds are drawn freely, so a lifetime
    // can follow a type parameter and a name can be declared twice.
    if (!d_.chance(2, 3)) return;
    punct('<');
    comma_list(4, [&](size_t) {
      attributes_light();
      switch (d_.pick(3)) {
        case 0: {
          std::string_view l = one_of(d_, kLifetimes);
          // Rust does not let `'static` or `'_` be declared as a parameter, so both become `'a`.
          if (l == "static" || l == "_") l = "a";
          lifetimes_.push_back(l);
          lifetime_token(l);
          if (d_.chance(1, 3)) {
            punct(':');
            size_t n = d_.pick(3);
            // A count of 0 leaves the colon with nothing after it, which Rust's grammar allows.
            for (size_t i = 0; i < n; ++i) {
              if (i) punct('+');
              lifetime();
            }
          }
          break;
        }
        case 1: {
          std::string_view t = one_of(d_, kParams);
          // Recorded before the bounds and the default are written, so these can already refer to
          // the parameter itself.
          params_.push_back(t);
          ident(t);
          if (d_.chance(1, 2)) {
            punct(':');
            bounds(1);
          }
          if (d_.chance(1, 4)) {
            punct('=');
            type(1);
          }
          break;
        }
        default: {
          word("const");
          // Const parameters are not added to `params_`, which keeps them out of type position.
          // expr_inner() writes `N` on its own, declared or not.
          ident(d_.chance(1, 2) ? "N" : "M");
          punct(':');
          word(d_.chance(1, 2) ? "usize" : "bool");
          if (d_.chance(1, 3)) {
            punct('=');
            expr(1);
          }
        }
      }
    });
    punct('>');
  }
  // Writes `#[cfg(all())]` in front of a generic parameter now and then. An empty `all()` is true,
  // so the parameter stays in force.
  void attributes_light() {
    if (d_.chance(1, 16)) {
      punct('#');
      group(WEXEL_BRACKET, [&] { word("cfg"); group(WEXEL_PAREN, [&] { word("all"); group(WEXEL_PAREN, [] {}); }); });
    }
  }

  void bounds(int depth) {
    size_t n = 1 + d_.pick(3);
    for (size_t i = 0; i < n && !full(); ++i) {
      if (i) punct('+');
      switch (d_.pick(7)) {
        case 0: lifetime(); break;
        case 1: punct('?'); word("Sized"); break;
        case 2: group(WEXEL_PAREN, [&] { trait_ref(depth); }); break;
        case 3: hrtb(); trait_ref(depth); break;
        default: trait_ref(depth);
      }
    }
  }
  // Writes `for<'x>` or a variant of it. These lifetimes are not added to `lifetimes_`, because
  // they are in scope only for the bound or predicate that follows.
  void hrtb() {
    word("for");
    punct('<');
    lifetime_token(d_.chance(1, 2) ? "x" : "a");
    if (d_.chance(1, 3)) { punct(','); lifetime_token("y"); }
    punct('>');
  }
  // `Fn` gets parenthesised arguments and perhaps a return type, `Deserialize` often gets `<'de>`,
  // and the rest may get ordinary generic arguments. Nested types go one level deeper, which keeps
  // recursion through bounds finite.
  void trait_ref(int depth) {
    static constexpr std::string_view kTraits[] = {"Clone", "Default", "Serialize", "Deserialize", "Fn",
                                                   "Iterator", "Tr", "Send", "Debug", "Into"};
    maybe_invisible([&] {
      if (d_.chance(1, 4)) {
        word("wexel");
        op("::");
      }
      std::string_view t = one_of(d_, kTraits);
      ident(t);
      if (t == "Fn") {
        group(WEXEL_PAREN, [&] { comma_list(2, [&](size_t) { type(depth + 1); }); });
        if (d_.chance(1, 2)) { op("->"); type(depth + 1); }
      } else if (t == "Deserialize" && d_.chance(1, 2)) {
        punct('<');
        lifetime_token("de");
        punct('>');
      } else if (d_.chance(1, 4)) {
        generic_args(depth + 1);
      }
    }, 1, 20);
  }

  void where_clause() {
    if (!d_.chance(1, 3)) return;
    word("where");
    where_predicates();
  }
  void where_predicates() {
    comma_list(3, [&](size_t) {
      if (d_.chance(1, 5)) {
        lifetime();
        punct(':');
        lifetime();
        return;
      }
      if (d_.chance(1, 5)) hrtb();
      type(2);
      punct(':');
      // One predicate in ten ends at the colon, as in `T:`, which is legal Rust.
      if (d_.chance(9, 10)) bounds(2);
    });
  }

  // ---- types -------------------------------------------------------------------------------

  void generic_args(int depth) {
    punct('<');
    // The list may be empty, giving `<>`. Its elements mix lifetimes, const blocks, literals,
    // `Item = type` bindings and types in no fixed order.
    comma_list(3, [&](size_t) {
      switch (d_.pick(8)) {
        case 0: lifetime(); break;
        case 1: group(WEXEL_BRACE, [&] { expr(depth + 1); }); break;
        case 2: literal("3"); break;
        case 3: word("Item"); punct('='); type(depth + 1); break;
        default: type(depth + 1);
      }
    }, false);
    punct('>');
  }

  void path_segment(int depth, bool turbofish) {
    static constexpr std::string_view kSegs[] = {"std", "collections", "BTreeMap", "Vec", "Option", "Box",
                                                 "Cow", "HashMap", "String", "str", "u8", "u64", "i32", "f64",
                                                 "bool", "char", "PhantomData", "marker", "Rc", "Arc", "Assoc",
                                                 "ext", "Duration", "wexel", "Result", "__private", "Größe"};
    if (!params_.empty() && d_.chance(1, 3)) {
      ident(params_[d_.pick(params_.size())]);
    } else if (d_.chance(1, 30)) {
      ident(one_of(d_, kRawNames), true);
    } else {
      ident(one_of(d_, kSegs));
    }
    if (depth < kMaxDepth && d_.chance(1, 3)) {
      // In expression position a `<` right after a name reads as less-than, so the arguments need
      // a `::` in front, as in `Vec::<u8>`. In type position they follow the name directly.
      if (turbofish) op("::");
      generic_args(depth);
    }
  }

  // Five of the 12 leads write a prefix: `::`, `crate::`, `$crate::`, `self::` or `Self`, where
  // `Self` ends the path half of the time. With the bytes exhausted the result is `::std`.
  void path(int depth, bool expr_position = false) {
    size_t lead = d_.pick(12);
    if (lead == 0) {
      op("::");
    } else if (lead == 1) {
      word("crate");
      op("::");
    } else if (lead == 2) {
      // One identifier record with the dollar sign in its text, not a `$` token followed by a
      // word.
      ident("$crate");
      op("::");
    } else if (lead == 3) {
      word("self");
      op("::");
    } else if (lead == 4) {
      word("Self");
      if (!d_.chance(1, 2)) return;
      op("::");
    }
    size_t n = 1 + d_.pick(3);
    for (size_t i = 0; i < n && !full(); ++i) {
      if (i) op("::");
      path_segment(depth, expr_position);
    }
  }

  void type(int depth) {
    // The only guard on type recursion: each nested type is asked for at a greater depth, so one
    // past the limit becomes `u8`. It also cuts types short once the record limit is reached.
    if (full() || depth > kMaxDepth) {
      word("u8");
      return;
    }
    maybe_invisible([&] { type_inner(depth); }, 1, 8);
  }

  void type_inner(int depth) {
    // Values 21 to 23 reach the default, which refers to a declared type parameter if there is one
    // and otherwise writes `Cow<'a, str>` with some lifetime.
    switch (d_.pick(24)) {
      case 0:
      case 1:
      case 2:
      case 3:
        maybe_invisible([&] { path(depth + 1); }, 1, 12);
        break;
      case 4:
        // The joint flag is random here, so a joint `&` may be followed by a word or a group and
        // not only by another punctuation character.
        punct('&', d_.chance(1, 2));
        if (d_.chance(2, 3)) lifetime();
        if (d_.chance(1, 4)) word("mut");
        type(depth + 1);
        break;
      case 5:
        // Two references written as one joined operator, which a type parser has to read as two
        // separate `&`.
        op("&&");
        type(depth + 1);
        break;
      case 6:
        // Covers the unit type, a parenthesised type, a one-element tuple when the trailing comma
        // is drawn, and longer tuples.
        group(WEXEL_PAREN, [&] { comma_list(3, [&](size_t) { type(depth + 1); }); });
        break;
      case 7:
        group(WEXEL_BRACKET, [&] {
          type(depth + 1);
          punct(';');
          expr(depth + 1);
        });
        break;
      case 8:
        group(WEXEL_BRACKET, [&] { type(depth + 1); });
        break;
      case 9:
        word("Box");
        punct('<');
        word("dyn");
        bounds(depth + 1);
        punct('>');
        break;
      case 10:
        fn_pointer(depth);
        break;
      case 11:
        qualified_path(depth);
        break;
      case 12:
        word("Self");
        break;
      case 13:
        word("Option");
        punct('<');
        word("Self");
        punct('>');
        break;
      case 14:
        macro_call(depth);
        break;
      case 15:
        punct('!');
        break;
      case 16:
        punct('*');
        word(d_.chance(1, 2) ? "const" : "mut");
        type(depth + 1);
        break;
      case 17:
        word("dyn");
        bounds(depth + 1);
        break;
      case 18:
        word("_");
        break;
      case 19:
        word("PhantomData");
        punct('<');
        if (d_.chance(1, 2)) {
          punct('&');
          lifetime();
          group(WEXEL_PAREN, [] {});
        } else {
          type(depth + 1);
        }
        punct('>');
        break;
      case 20: {
        static constexpr std::string_view kCommon[] = {"String", "u8", "i64", "bool", "str", "f32", "char", "usize"};
        word(one_of(d_, kCommon));
        break;
      }
      default:
        if (!params_.empty()) {
          ident(params_[d_.pick(params_.size())]);
          if (d_.chance(1, 4)) {
            op("::");
            word("Assoc");
          }
        } else {
          word("Cow");
          punct('<');
          lifetime();
          punct(',');
          word("str");
          punct('>');
        }
    }
  }

  void fn_pointer(int depth) {
    // The optional parts keep the order Rust requires: `for<...>`, `unsafe`, `extern "C"`, then
    // `fn`.
    if (d_.chance(1, 4)) hrtb();
    if (d_.chance(1, 4)) word("unsafe");
    if (d_.chance(1, 4)) {
      word("extern");
      literal("\"C\"");
    }
    word("fn");
    group(WEXEL_PAREN, [&] {
      comma_list(3, [&](size_t) {
        if (d_.chance(1, 4)) {
          word("x");
          punct(':');
        }
        type(depth + 1);
      });
      if (d_.chance(1, 10)) {
        punct(',');
        op("...");
      }
    });
    if (d_.chance(1, 2)) {
      op("->");
      type(depth + 1);
    }
  }

  void qualified_path(int depth) {
    punct('<');
    type(depth + 1);
    // Without the `as` part this is the short form `<T>::A`.
    if (d_.chance(3, 4)) {
      word("as");
      trait_ref(depth + 1);
    }
    punct('>');
    op("::");
    word(d_.chance(1, 2) ? "A" : "Assoc");
    if (d_.chance(1, 4)) {
      op("::");
      word("B");
    }
  }

  void macro_call(int depth) {
    static constexpr std::string_view kMacros[] = {"m", "ty", "include", "concat", "my_type"};
    word(one_of(d_, kMacros));
    punct('!');
    // The draw is used directly as the delimiter code, so 0, 1 and 2 must remain codes that the C
    // interface accepts for a group.
    uint8_t delim = static_cast<uint8_t>(d_.pick(3));
    group(delim, [&] {
      // Macro input need not follow any grammar, so types, commas, strings, arrows and small
      // groups appear in any order.
      size_t n = d_.pick(4);
      for (size_t i = 0; i < n && !full(); ++i) {
        switch (d_.pick(5)) {
          case 0: type(depth + 1); break;
          case 1: punct(','); break;
          case 2: literal("\"s\""); break;
          case 3: op("=>"); break;
          default: group(WEXEL_PAREN, [&] { word("x"); }); break;
        }
      }
    });
  }

  // ---- expressions -------------------------------------------------------------------------

  void expr(int depth) {
    // Same guard as in type(), with `0` as the leaf. Types and expressions call each other through
    // array lengths and generic arguments, so both need it.
    if (full() || depth > kMaxDepth) {
      literal("0");
      return;
    }
    maybe_invisible([&] { expr_inner(depth); }, 1, 6);
  }
  void expr_inner(int depth) {
    static constexpr std::string_view kInts[] = {"0", "1", "7", "255", "0x10", "1_000", "3usize", "0b1010", "0o7",
                                                 "18446744073709551615", "4u8", "1i128", "'a'", "b'x'", "1.5",
                                                 "\"s\"", "1e3", "true"};
    switch (d_.pick(10)) {
      case 0:
      case 1:
      case 2: {
        std::string_view v = one_of(d_, kInts);
        // `true` is an identifier in Rust's token model, so it has to be written as a word and not
        // as a literal record.
        if (v == "true") word(v); else literal(v);
        break;
      }
      case 3:
        punct('-');
        expr(depth + 1);
        break;
      case 4:
        // Both operands recurse, so size doubles with each level. Starting from expr(1) and
        // choosing only this case gives 32 leaves at depth 6, which is why the depth limit has to
        // stay small.
        expr(depth + 1);
        op(d_.chance(1, 2) ? "<<" : "+");
        expr(depth + 1);
        break;
      case 5:
        word("N");
        break;
      case 6:
        group(WEXEL_BRACE, [&] { expr(depth + 1); });
        break;
      case 7:
        group(WEXEL_PAREN, [&] { expr(depth + 1); });
        break;
      case 8:
        path(depth + 1, true);
        break;
      default:
        literal("-1");
    }
  }

  // ---- bodies ------------------------------------------------------------------------------

  void field_type() {
    // Starts at depth 1, so a field's type can nest through depth 5 before the leaf is forced.
    type(1);
  }

  // Shared by structs, unions and enum variants, so `pub` can also appear on a variant's fields.
  // Names are drawn independently and may repeat within one body.
  void named_fields() {
    group(WEXEL_BRACE, [&] {
      comma_list(6, [&](size_t) {
        attributes(place::field);
        if (d_.chance(1, 4)) visibility();
        field_name();
        punct(':');
        field_type();
      });
    });
  }
  void tuple_fields() {
    group(WEXEL_PAREN, [&] {
      comma_list(4, [&](size_t) {
        attributes(place::field);
        if (d_.chance(1, 4)) visibility();
        field_type();
      });
    });
  }
  void enum_body() {
    group(WEXEL_BRACE, [&] {
      comma_list(6, [&](size_t) {
        attributes(place::variant);
        name(kTypeNames);
        // Values 0 and 4 leave a unit variant, 1 gives named fields, 2 a tuple of up to four, and
        // 3 a tuple with exactly one field and no trailing comma.
        switch (d_.pick(5)) {
          case 1: named_fields(); break;
          case 2: tuple_fields(); break;
          case 3:
            group(WEXEL_PAREN, [&] { attributes(place::field); field_type(); });
            break;
          default: break;
        }
        // A discriminant can follow a variant of any shape, not only a unit one.
        if (d_.chance(1, 4)) {
          punct('=');
          expr(1);
        }
      });
    });
  }

  // The shared stream: every method draws from it in turn, so the order of the calls is part of
  // what an input means.
  decisions& d_;
  bool valid_ = true;
  bool noise_ = false;
  // Lifetimes declared so far, without apostrophes. The views refer to static tables or string
  // literals, so they stay valid for the generator's whole life.
  std::vector<std::string_view> lifetimes_;
  std::vector<std::string_view> params_;
};

// Prints the problem and the item, then aborts, which libFuzzer treats as a crash and answers by
// saving the input. It does not return, so callers free their output first.
[[noreturn]] void finding(const char* what, const std::string& detail, const std::string& source) {
  std::fprintf(stderr, "wexel fuzz finding: %s: %s\ninput: %s\n", what, detail.c_str(), source.c_str());
  std::abort();
}

}  // namespace

// Builds one item and expands it with each derive twice: the first answer is checked, and the
// second must match it byte for byte. `input` points into the generator's vectors, so these must
// not change until both derives are done.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  decisions d(data, size);
  generator g(d);
  g.item();
  // An empty vector may return any pointer from data(), so null is passed explicitly and the
  // engine sees the same thing in every build.
  WexelBuffer input{g.records.empty() ? nullptr : g.records.data(), g.records.size(),
                    g.text.empty() ? nullptr : g.text.data(), g.text.size()};
  // Read once on the first call and kept, since this function runs a great many times in one
  // process.
  static const bool print = std::getenv("WEXEL_FUZZ_PRINT") != nullptr;
  std::string source;
  if (print) {
    source = wexel_fuzz::to_source(input);
    std::fprintf(stderr, "%s\n", source.c_str());
  }
  for (int32_t derive : {WEXEL_DERIVE_SERIALIZE, WEXEL_DERIVE_DESERIALIZE}) {
    WexelOutput first = wexel_expand(derive, input);
    std::string problem = wexel_fuzz::check_output(first, g.next_span);
    // Copied into a string while the output is still alive, because the comparison further down
    // happens after it has been freed.
    std::string bytes = wexel_fuzz::output_bytes(first);
    // `print` is true only if the variable was set, so the pointer can be indexed; an empty value
    // has just its terminator here and does not match.
    if (print && std::getenv("WEXEL_FUZZ_PRINT")[0] == '2')
      std::fprintf(stderr, "=> %s\n", wexel_fuzz::to_source(first.buffer).c_str());
    wexel_free_output(&first);
    const char* name = derive == WEXEL_DERIVE_SERIALIZE ? "Serialize" : "Deserialize";
    if (!problem.empty()) {
      // The source text is rendered only when something is reported, unless printing has already
      // produced it, to keep ordinary runs fast.
      if (source.empty()) source = wexel_fuzz::to_source(input);
      finding(name, problem, source);
    }
    // Same derive and same input in the same process, so a difference means the answer depends on
    // something other than its arguments, such as state left by the first run or addresses.
    WexelOutput second = wexel_expand(derive, input);
    bool same = wexel_fuzz::output_bytes(second) == bytes;
    wexel_free_output(&second);
    if (!same) finding(name, "two runs over the same input gave different answers", wexel_fuzz::to_source(input));
  }
  return 0;
}
