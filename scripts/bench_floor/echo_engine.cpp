// An engine that answers every derive with its own input, unchanged: the bridge converts the
// tokens in and back out, and the floor crate then drops them.
#include <cstring>
#include <new>

#include "wexel_engine.h"

namespace {
struct Owned {
  WexelRecord* records;
  char* text;
};
}  // namespace

extern "C" WexelOutput wexel_expand(int32_t, WexelBuffer input) noexcept {
  auto* owned = new Owned{new WexelRecord[input.record_count + 1], new char[input.text_len + 1]};
  std::memcpy(owned->records, input.records, input.record_count * sizeof(WexelRecord));
  std::memcpy(owned->text, input.text, input.text_len);
  WexelOutput out{};
  out.status = WEXEL_OK;
  out.buffer = WexelBuffer{owned->records, input.record_count, owned->text, input.text_len};
  out.owner = owned;
  return out;
}

extern "C" void wexel_free_output(WexelOutput* output) noexcept {
  if (output == nullptr || output->owner == nullptr) return;
  auto* owned = static_cast<Owned*>(output->owner);
  delete[] owned->records;
  delete[] owned->text;
  delete owned;
  output->owner = nullptr;
}
