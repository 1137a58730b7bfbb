// The cost of one whole `Deserialize` derive (parse, model, generation, constant block) on a
// struct of 1 field and on one of 1,000 fields, to show the derive's cost per field stays
// flat as structs grow. Lexing is outside the timed loop: the compiler hands the derive tokens.
#include <benchmark/benchmark.h>

#include <string>

#include "lib.h"
#include "syntax/lexer.h"

namespace {

wexel::syntax::TokenStream named_struct(int fields) {
  std::string src = "pub struct Wide {";
  for (int f = 0; f < fields; ++f) {
    src += " pub field_" + std::to_string(f) + ": " +
           (f % 3 == 0 ? "String" : f % 3 == 1 ? "u64" : "Option<Vec<i32>>") + ",";
  }
  src += " }";
  auto tokens = wexel::syntax::lex(src);
  return tokens.ok() ? *tokens : wexel::syntax::TokenStream{};
}

void BM_DeserializeNamedStruct(benchmark::State& state) {
  const wexel::syntax::TokenStream item = named_struct(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(wexel::derive_deserialize(item));
  state.counters["fields/s"] = benchmark::Counter(
      static_cast<double>(state.range(0) * state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_DeserializeNamedStruct)->Arg(1)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
