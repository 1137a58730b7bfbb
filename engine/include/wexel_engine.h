/* C interface between the compiler bridge (Rust) and the derive engine (C++).
 *
 * Tokens cross as a flat buffer: one record per token tree, groups as an open record, their
 * contents, and a close record; texts live in one arena addressed by offset and length. A span
 * is a handle into the bridge's span table; handle 0 is the call site. The engine only names
 * spans it received (or 0). Output memory belongs to the engine until wexel_free_output. No
 * C++ exception crosses this interface: faults come back as status WEXEL_FAULT with a message
 * in the text arena.
 */
#ifndef WEXEL_ENGINE_H
#define WEXEL_ENGINE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum WexelRecordKind {
  WEXEL_GROUP_OPEN = 0,
  WEXEL_GROUP_CLOSE = 1,
  WEXEL_IDENT = 2,
  WEXEL_PUNCT = 3,
  WEXEL_LITERAL = 4,
  /* Output only: a run of call-site tokens handed over as source text (text_off/len). */
  WEXEL_SOURCE_RUN = 5
};

enum WexelDelimiter { WEXEL_PAREN = 0, WEXEL_BRACE = 1, WEXEL_BRACKET = 2, WEXEL_NONE = 3 };

typedef struct WexelRecord {
  uint8_t kind;
  /* GROUP_OPEN: a WexelDelimiter. PUNCT: 1 when joint. IDENT: 1 when raw. */
  uint8_t flag;
  /* PUNCT: the character. */
  uint8_t ch;
  uint8_t reserved;
  uint32_t span;
  uint32_t text_off;
  uint32_t text_len;
} WexelRecord;

typedef struct WexelBuffer {
  const WexelRecord* records;
  size_t record_count;
  const char* text;
  size_t text_len;
} WexelBuffer;

enum WexelStatus { WEXEL_OK = 0, WEXEL_FAULT = 1 };

typedef struct WexelOutput {
  int32_t status;
  /* WEXEL_OK: the output tokens. WEXEL_FAULT: no records; text holds the fault message. */
  WexelBuffer buffer;
  void* owner;
} WexelOutput;

enum WexelDerive { WEXEL_DERIVE_SERIALIZE = 0, WEXEL_DERIVE_DESERIALIZE = 1 };

/* Both entry points are noexcept for C++ callers and in the engine's definitions: an exception
 * that escaped would end the process there instead of unwinding into the caller's frames,
 * which the caller (Rust) cannot unwind through. */
#ifdef __cplusplus
#define WEXEL_NOEXCEPT noexcept
#else
#define WEXEL_NOEXCEPT
#endif

/* Runs one derive over the input tokens. Always returns; never throws. */
WexelOutput wexel_expand(int32_t derive, WexelBuffer input) WEXEL_NOEXCEPT;
void wexel_free_output(WexelOutput* output) WEXEL_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
