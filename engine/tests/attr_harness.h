// Test harness for the attribute language: builds the container model of one Rust item and
// renders each recorded error as "message @ text", where text is the source the error's
// range covers (from the first token's start to the last token's end), or "<call site>".
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "internals/ast.h"
#include "internals/ctxt.h"
#include "syntax/lexer.h"
#include "syntax/parse.h"
#include "syntax/print.h"

namespace wexel::test {

// Lexes `source` giving every token its own span handle (1, 2, ...), remembered with the
// byte range it covers.
class SpannedSource {
 public:
  explicit SpannedSource(std::string source) : source_(std::move(source)) {
    ranges_.push_back({0, 0});
    auto lexed = syntax::lex(source_, [this](uint32_t begin, uint32_t end) {
      ranges_.push_back({begin, end});
      return syntax::Span{static_cast<uint32_t>(ranges_.size() - 1)};
    });
    EXPECT_TRUE(lexed.ok()) << source_;
    if (lexed.ok()) tokens_ = std::move(*lexed);
  }

  const syntax::TokenStream& tokens() const { return tokens_; }

  // The source text from the start of `first` to the end of `last`.
  std::string text(syntax::Span first, syntax::Span last) const {
    if (first.handle == 0 || last.handle == 0) return "<call site>";
    if (first.handle >= ranges_.size() || last.handle >= ranges_.size()) return "<unknown span>";
    uint32_t begin = ranges_[first.handle].first;
    uint32_t end = ranges_[last.handle].second;
    if (end < begin) return "<reversed span>";
    return source_.substr(begin, end - begin);
  }

  // "message @ text" for every message of every error, in order.
  std::vector<std::string> render(const std::vector<syntax::Error>& errors) const {
    std::vector<std::string> out;
    for (const syntax::Error& error : errors)
      for (const syntax::ErrorMessage& m : error.messages())
        out.push_back(m.message + " @ " + text(m.first, m.last));
    return out;
  }

 private:
  std::string source_;
  std::vector<std::pair<uint32_t, uint32_t>> ranges_;
  syntax::TokenStream tokens_;
};

// The model of one item with the errors its building recorded. The parsed item lives on the
// heap so the model's references stay valid when the `Built` moves.
struct Built {
  std::unique_ptr<SpannedSource> source;
  std::unique_ptr<syntax::DeriveInput> item;
  std::optional<internals::ast::Container> cont;
  std::vector<std::string> errors;
};

inline Built build(std::string_view source,
                   internals::Derive derive = internals::Derive::Serialize) {
  Built out;
  out.source = std::make_unique<SpannedSource>(std::string(source));
  auto parsed = syntax::parse_derive_input(out.source->tokens());
  EXPECT_TRUE(parsed.ok()) << source << ": " << (parsed.ok() ? "" : parsed.error().message());
  if (!parsed.ok()) return out;
  out.item = std::make_unique<syntax::DeriveInput>(std::move(*parsed));
  internals::Ctxt cx;
  out.cont = internals::ast::Container::from_ast(cx, *out.item, derive);
  out.errors = out.source->render(cx.check());
  return out;
}

}  // namespace wexel::test
