// Replays fuzz inputs without libFuzzer, so committed corpora and crash reproducers run as an
// ordinary regression test. Usage: fuzz_replay (derive|expand) PATH... [(derive|expand) PATH...]
// where each PATH is a file or a directory of files; a word switches the target for the
// paths after it. A finding aborts, as under the fuzzer.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

extern "C" int wexel_fuzz_derive_one(const uint8_t* data, size_t size);
extern "C" int wexel_fuzz_expand_one(const uint8_t* data, size_t size);

namespace {

using target_fn = int (*)(const uint8_t*, size_t);

size_t replay_file(target_fn target, const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  target(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  target_fn target = nullptr;
  size_t files = 0;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "derive") {
      target = wexel_fuzz_derive_one;
      continue;
    }
    if (arg == "expand") {
      target = wexel_fuzz_expand_one;
      continue;
    }
    if (target == nullptr) {
      std::fprintf(stderr, "fuzz_replay: name a target (derive or expand) before %s\n", argv[i]);
      return 2;
    }
    std::filesystem::path path(arg);
    if (std::filesystem::is_directory(path)) {
      std::vector<std::filesystem::path> entries;
      for (const auto& e : std::filesystem::directory_iterator(path))
        if (e.is_regular_file()) entries.push_back(e.path());
      std::sort(entries.begin(), entries.end());
      for (const auto& e : entries) files += replay_file(target, e);
    } else if (std::filesystem::is_regular_file(path)) {
      files += replay_file(target, path);
    } else {
      std::fprintf(stderr, "fuzz_replay: no such file or directory: %s\n", argv[i]);
      return 2;
    }
  }
  std::printf("fuzz_replay: %zu inputs replayed, no findings\n", files);
  return 0;
}
