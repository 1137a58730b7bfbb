// The C interface's share of a derive: the same 10-field struct expanded by the engine alone
// and through `wexel_expand` (decoding the flat input, encoding the answer as records and
// source runs, freeing it), so the difference is what the interface adds per derive.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "lib.h"
#include "syntax/lexer.h"
#include "wexel_engine.h"

namespace {

using wexel::syntax::Delimiter;
using wexel::syntax::TokenKind;
using wexel::syntax::TokenStream;
using wexel::syntax::TokenTree;

std::string record_source() {
  std::string src = "#[doc = \"A record.\"] pub struct Record {";
  for (int f = 0; f < 10; ++f) {
    src += " pub field_" + std::to_string(f) + ": " +
           (f % 3 == 0 ? "String" : f % 3 == 1 ? "u64" : "Option<Vec<i32>>") + ",";
  }
  return src + " }";
}

// The input as the compiler bridge encodes it: one record per token, a distinct span each.
struct Encoded {
  std::vector<WexelRecord> records;
  std::string text;
  uint32_t next_span = 1;

  void add(uint8_t kind, uint8_t flag, uint8_t ch, std::string_view t = {}) {
    records.push_back(WexelRecord{kind, flag, ch, 0, next_span++,
                                  static_cast<uint32_t>(text.size()),
                                  static_cast<uint32_t>(t.size())});
    text += t;
  }
  void encode(const TokenStream& s) {
    for (const TokenTree& t : s) {
      switch (t.kind) {
        case TokenKind::Group:
          add(WEXEL_GROUP_OPEN, static_cast<uint8_t>(t.delim), 0);
          encode(t.stream());
          add(WEXEL_GROUP_CLOSE, 0, 0);
          break;
        case TokenKind::Ident:
          add(WEXEL_IDENT, t.raw ? 1 : 0, 0, t.text());
          break;
        case TokenKind::Punct:
          add(WEXEL_PUNCT, t.spacing == wexel::syntax::Spacing::Joint ? 1 : 0,
              static_cast<uint8_t>(t.ch));
          break;
        case TokenKind::Literal:
          add(WEXEL_LITERAL, 0, 0, t.text());
          break;
      }
    }
  }
  WexelBuffer buffer() const { return {records.data(), records.size(), text.data(), text.size()}; }
};

TokenStream item() {
  auto tokens = wexel::syntax::lex(record_source());
  return tokens.ok() ? *tokens : TokenStream{};
}

void BM_EngineAlone(benchmark::State& state) {
  const TokenStream input = item();
  const auto kind = static_cast<wexel::DeriveKind>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(wexel::derive(kind, input));
}

void BM_ThroughCInterface(benchmark::State& state) {
  Encoded in;
  in.encode(item());
  const auto derive = static_cast<int32_t>(state.range(0));
  size_t records = 0;
  for (auto _ : state) {
    WexelOutput out = wexel_expand(derive, in.buffer());
    records = out.buffer.record_count;
    wexel_free_output(&out);
  }
  state.counters["output_records"] = static_cast<double>(records);
}

// Arg: 0 = Serialize, 1 = Deserialize.
BENCHMARK(BM_EngineAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThroughCInterface)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
