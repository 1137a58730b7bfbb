// libFuzzer target: arbitrary bytes are lexed as Rust; whatever lexes is handed to both
// derives. Any input must give tokens or compile errors: sanitizer reports, crashes, hangs,
// leaks and internal faults (which the bridge turns into a proc-macro panic) are findings.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fault.h"
#include "lib.h"
#include "syntax/lexer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view source(reinterpret_cast<const char*>(data), size);
  uint32_t next = 1;
  auto tokens = wexel::syntax::lex(source, [&](uint32_t, uint32_t) { return wexel::syntax::Span{next++}; });
  if (!tokens.ok()) return 0;
  for (auto kind : {wexel::DeriveKind::Serialize, wexel::DeriveKind::Deserialize}) {
    try {
      (void)wexel::derive(kind, *tokens);
    } catch (const wexel::InternalError& e) {
      std::fprintf(stderr, "wexel fuzz finding: internal fault: %s\n", e.what());
      std::abort();
    }
  }
  return 0;
}
