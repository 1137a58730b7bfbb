// Engine-only throughput: parse + model + generation + wrapping of derive inputs, per input
// token, on generated items shaped like real code (named structs of 10 fields, generic
// structs, enums). Lexing is done once outside the timed loop: the compiler hands the
// derive tokens, not text.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "lib.h"
#include "syntax/lexer.h"

namespace {

using wexel::syntax::TokenStream;

size_t count_tokens(const TokenStream& stream) {
  size_t n = 0;
  for (const auto& t : stream) n += 1 + (t.is_group() ? count_tokens(t.stream()) : 0);
  return n;
}

std::vector<TokenStream> corpus(int kind) {
  std::vector<TokenStream> items;
  for (int i = 0; i < 100; ++i) {
    std::string src;
    std::string n = std::to_string(i);
    if (kind == 0) {
      src = "#[doc = \"A record.\"] pub struct Record" + n + " {";
      for (int f = 0; f < 10; ++f) {
        src += " pub field_" + std::to_string(f) + ": " + (f % 3 == 0 ? "String" : f % 3 == 1 ? "u64" : "Option<Vec<i32>>") + ",";
      }
      src += " }";
    } else if (kind == 1) {
      src = "struct Generic" + n + "<'a, T: Clone, U> where U: Default { a: &'a T, b: Vec<U>, c: Option<Box<T>>, d: (T, U), e: T::Assoc }";
    } else {
      src = "enum Shape" + n + " { Unit, Newtype(u8), Tuple(u8, String), Struct { x: f64, y: f64 } }";
    }
    auto tokens = wexel::syntax::lex(src);
    if (tokens.ok()) items.push_back(std::move(*tokens));
  }
  return items;
}

void run(benchmark::State& state, wexel::DeriveKind derive) {
  std::vector<TokenStream> items = corpus(static_cast<int>(state.range(0)));
  size_t tokens = 0;
  for (const auto& item : items) tokens += count_tokens(item);
  for (auto _ : state) {
    for (const auto& item : items) benchmark::DoNotOptimize(wexel::derive(derive, item));
  }
  state.counters["input_tokens/s"] =
      benchmark::Counter(static_cast<double>(tokens * state.iterations()), benchmark::Counter::kIsRate);
  state.counters["ns/token"] = benchmark::Counter(
      static_cast<double>(tokens * state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Serialize(benchmark::State& state) { run(state, wexel::DeriveKind::Serialize); }
void BM_Deserialize(benchmark::State& state) { run(state, wexel::DeriveKind::Deserialize); }

// One whole Serialize derive on a struct of `state.range(0)` fields (1 and 1,000): the cost of
// a single derive call, and whether it stays linear in the number of fields. Reported as the
// median of repeated runs.
void BM_SerializeNamedStruct(benchmark::State& state) {
  std::string src = "pub struct Wide {";
  for (int64_t f = 0; f < state.range(0); ++f) {
    src += " pub field_" + std::to_string(f) + ": " +
           (f % 3 == 0 ? "String" : f % 3 == 1 ? "u64" : "Option<Vec<i32>>") + ",";
  }
  src += " }";
  auto lexed = wexel::syntax::lex(src);
  const TokenStream item = lexed.ok() ? *lexed : TokenStream{};
  for (auto _ : state) benchmark::DoNotOptimize(wexel::derive_serialize(item));
  state.counters["fields/s"] = benchmark::Counter(
      static_cast<double>(state.range(0) * state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_SerializeNamedStruct)
    ->Arg(1)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

// Arg: 0 = structs of 10 fields, 1 = generic structs, 2 = enums.
BENCHMARK(BM_Serialize)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_Deserialize)->Arg(0)->Arg(1)->Arg(2);

}  // namespace

BENCHMARK_MAIN();
