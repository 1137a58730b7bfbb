// wexel-expand: shows what the derives generate, without the compiler.
//
// Every struct/enum/union (also inside inline `mod` blocks) whose `#[derive(...)]` names
// `Serialize` or `Deserialize` is expanded by the engine; the generated code goes to standard
// output (through `rustfmt` when it is on PATH, laid out by the engine's own printer
// otherwise), and each derive error to standard error as `file:line:col: error: message`.
// `wexel-expand --help` lists the arguments and the exit statuses.
//
// The entry is `wexel_expand_main`, so that both the CMake executable (wexel_expand_main.cpp)
// and the cargo binary (the `wexel-expand` package in expand/) run the same code.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "lib.h"
#include "syntax/lexer.h"
#include "syntax/parse.h"
#include "pretty.h"

#ifndef WEXEL_EXPAND_VERSION
#define WEXEL_EXPAND_VERSION "0.1.0"
#endif

namespace {

namespace fs = std::filesystem;

using wexel::syntax::Delimiter;
using wexel::syntax::Span;
using wexel::syntax::TokenStream;
using wexel::syntax::TokenTree;

constexpr const char* USAGE =
    "usage: wexel-expand [OPTIONS] PATH...\n"
    "\n"
    "Expands #[derive(Serialize)] and #[derive(Deserialize)] in Rust source files and prints\n"
    "the generated code.\n"
    "\n"
    "Each PATH is one of:\n"
    "  FILE.rs     a Rust source file\n"
    "  DIRECTORY   every file ending in .rs below it, at any depth, in path order\n"
    "  -           standard input\n"
    "Several paths are expanded one after the other, in the order given; when there is more\n"
    "than one file, each file's output starts with a `// FILE` comment line.\n"
    "\n"
    "Every struct, enum or union whose #[derive(...)] names Serialize or Deserialize is\n"
    "expanded, also inside inline `mod` blocks. The code goes to standard output, formatted by\n"
    "rustfmt when it is on PATH and laid out one statement per line otherwise. Errors go to\n"
    "standard error as FILE:LINE:COLUMN: error: MESSAGE.\n"
    "\n"
    "Options:\n"
    "  -h, --help     print this help and exit\n"
    "  --version      print the version and exit\n"
    "  --no-rustfmt   do not use rustfmt, even when it is on PATH\n"
    "  --             every later argument is a path\n"
    "\n"
    "Exit status: 0 when every derive expanded; 1 when a derive or the lexer reported an\n"
    "error; 2 when an argument is wrong or a path cannot be read; 3 on an internal error.\n";

// A source text with its name and the byte offset of each token's start, resolved to lines
// and columns by a binary search over the line starts.
struct SourceMap {
  std::string path;
  std::string text;
  // Span handle -> byte offset of the token's start; handle 0 is "no location".
  std::vector<uint32_t> offsets{0};
  // Byte offset of the start of each line.
  std::vector<size_t> line_starts;

  void index_lines() {
    line_starts.assign(1, 0);
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] == '\n') line_starts.push_back(i + 1);
  }
  Span allocate(uint32_t begin) {
    offsets.push_back(begin);
    return Span{static_cast<uint32_t>(offsets.size() - 1)};
  }
  std::string location(Span span) const {
    size_t offset = span.handle < offsets.size() ? offsets[span.handle] : 0;
    offset = std::min(offset, text.size());
    auto next = std::upper_bound(line_starts.begin(), line_starts.end(), offset);
    const size_t line = static_cast<size_t>(next - line_starts.begin());
    size_t col = 1;
    for (size_t i = line_starts[line - 1]; i < offset; ++i)
      if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++col;
    return path + ":" + std::to_string(line) + ":" + std::to_string(col);
  }
};

// The derives named by a `#[derive(...)]` attribute: the last segment of each path.
void derives_of(const TokenStream& attr_body, bool& ser, bool& de) {
  if (attr_body.size() != 2 || !attr_body[0].is_ident("derive") ||
      !attr_body[1].is_group(Delimiter::Parenthesis))
    return;
  const TokenStream& list = attr_body[1].stream();
  for (size_t i = 0; i < list.size(); ++i) {
    bool last_segment = i + 1 == list.size() || list[i + 1].is_punct(',');
    if (!last_segment) continue;
    if (list[i].is_ident("Serialize")) ser = true;
    if (list[i].is_ident("Deserialize")) de = true;
  }
}

struct Item {
  TokenStream tokens;  // the item as the compiler hands it to a derive: attributes kept,
                       // its `#[derive(...)]` attributes removed
  bool ser = false;
  bool de = false;
};

// Splits a token stream into items, descending into `mod name { ... }` blocks.
void collect_items(const TokenStream& stream, std::vector<Item>& out) {
  size_t i = 0;
  while (i < stream.size()) {
    Item item;
    // Outer attributes.
    while (i + 1 < stream.size() && stream[i].is_punct('#') &&
           stream[i + 1].is_group(Delimiter::Bracket)) {
      const TokenStream& body = stream[i + 1].stream();
      derives_of(body, item.ser, item.de);
      bool is_derive = !body.empty() && body[0].is_ident("derive");
      if (!is_derive) {
        item.tokens.push_back(stream[i]);
        item.tokens.push_back(stream[i + 1]);
      }
      i += 2;
    }
    // The item runs to a top-level `;` or to the first brace group after its keyword.
    bool is_adt = false;
    bool is_mod = false;
    size_t start = i;
    while (i < stream.size()) {
      const TokenTree& t = stream[i];
      if (t.is_ident("struct") || t.is_ident("enum") || t.is_ident("union")) is_adt = true;
      if (t.is_ident("mod")) is_mod = true;
      item.tokens.push_back(t);
      ++i;
      if (t.is_punct(';')) break;
      if (t.is_group(Delimiter::Brace)) break;
    }
    if (is_mod && !item.tokens.empty() && item.tokens.back().is_group(Delimiter::Brace)) {
      collect_items(item.tokens.back().stream(), out);
      continue;
    }
    if (is_adt && (item.ser || item.de)) out.push_back(std::move(item));
    if (i == start) ++i;
  }
}

bool rustfmt_available() {
  static const bool available = std::system("rustfmt --version >/dev/null 2>&1") == 0;
  return available;
}

// Pipes `code` through rustfmt; empty when it fails.
std::string rustfmt(const std::string& code) {
  char in_path[] = "/tmp/wexel-expand-XXXXXX";
  int fd = mkstemp(in_path);
  if (fd < 0) return {};
  {
    std::ofstream file(in_path, std::ios::binary);
    file << code;
  }
  close(fd);
  // The output defines a macro named `try`, an identifier only in edition 2015.
  std::string cmd =
      std::string("rustfmt --edition 2015 --emit stdout --quiet ") + in_path + " 2>/dev/null";
  std::string out;
  if (FILE* pipe = popen(cmd.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    if (pclose(pipe) != 0) out.clear();
  }
  std::remove(in_path);
  return out;
}

// The engine's layout of one derive's output, checked to lex back to the same tokens; the
// plain one-line printing if it does not.
std::string layout(const TokenStream& output) {
  std::string text = wexel::syntax::pretty(output);
  auto relexed = wexel::syntax::lex(text);
  if (relexed && wexel::syntax::to_string(*relexed) == wexel::syntax::to_string(output))
    return text;
  std::cerr << "wexel-expand: internal error: the layout changed the tokens; printed unformatted\n";
  return wexel::syntax::to_string(output);
}

// Adds the error invocations (`compile_error! { "msg" }`) found in an output to `errors`, as
// `file:line:col: error: msg` lines located at their first token, leaving out lines already
// there: both derives of an item check the same attributes and report the same mistake, which
// the compiler would show once. Returns whether the output holds any error.
bool collect_errors(const TokenStream& output, const SourceMap& map,
                    std::vector<std::string>& errors) {
  bool any = false;
  // `compile_error ! { "message" }`
  for (size_t i = 0; i + 2 < output.size(); ++i) {
    if (output[i].is_ident("compile_error") && output[i + 1].is_punct('!') &&
        output[i + 2].is_group()) {
      const TokenStream& args = output[i + 2].stream();
      std::string message;
      if (!args.empty()) {
        auto lit = wexel::syntax::parse_lit(args[0]);
        message = lit ? lit->value : wexel::syntax::to_string(args[0]);
      }
      std::string line = map.location(output[i].span) + ": error: " + message;
      if (std::find(errors.begin(), errors.end(), line) == errors.end())
        errors.push_back(std::move(line));
      any = true;
    }
  }
  return any;
}

// Writes every `try` identifier as `r#try`, which names the same thing in every edition. The
// generated code defines and calls a local `macro_rules! try`; the derive's tokens take the
// derive crate's edition, 2015, where `try` is an identifier, but pasted into a crate of
// edition 2018 or later the bare word is a reserved keyword and the code does not compile.
void raw_try(TokenStream& stream) {
  for (TokenTree& t : stream) {
    if (t.is_ident("try")) {
      t.raw = true;
    } else if (t.is_group()) {
      raw_try(t.stream_mut());
    }
  }
}

// The first line of the output, saying how it differs from what the compiler receives.
constexpr const char* EDITION_NOTE =
    "// Generated by the wexel derives, with `try` written `r#try` so that it compiles in any "
    "edition.\n";

enum Status { OK = 0, DERIVE_ERROR = 1, UNREADABLE = 2, INTERNAL = 3 };

struct Options {
  bool use_rustfmt = true;
  bool headers = false;  // a `// FILE` line before each file's output
  bool noted = false;    // whether EDITION_NOTE has been printed
};

// Expands one source text; the code goes to standard output.
Status expand(SourceMap& map, Options& options) {
  map.index_lines();
  auto lexed = wexel::syntax::lex(
      map.text, [&](uint32_t begin, uint32_t) { return map.allocate(begin); });
  if (!options.noted) {
    std::cout << EDITION_NOTE;
    options.noted = true;
  }
  if (options.headers) std::cout << "// " << map.path << "\n";
  if (!lexed) {
    for (const auto& m : lexed.error().messages())
      std::cerr << map.location(m.first) << ": error: " << m.message << "\n";
    return DERIVE_ERROR;
  }
  std::vector<Item> items;
  collect_items(*lexed, items);

  bool failed = false;
  std::vector<TokenStream> outputs;
  try {
    for (const Item& item : items) {
      std::vector<std::string> errors;
      for (auto kind : {wexel::DeriveKind::Serialize, wexel::DeriveKind::Deserialize}) {
        if (kind == wexel::DeriveKind::Serialize ? !item.ser : !item.de) continue;
        TokenStream output = wexel::derive(kind, item.tokens);
        if (collect_errors(output, map, errors)) {
          failed = true;
        } else {
          raw_try(output);
          outputs.push_back(std::move(output));
        }
      }
      for (const std::string& error : errors) std::cerr << error << "\n";
    }
  } catch (const std::exception& e) {
    std::cerr << "wexel-expand: internal error: " << e.what() << "\n";
    return INTERNAL;
  }
  std::string code;
  if (!outputs.empty() && options.use_rustfmt && rustfmt_available()) {
    std::string raw;
    for (const TokenStream& output : outputs) raw += wexel::syntax::to_string(output) + "\n";
    code = rustfmt(raw);
  }
  // Without rustfmt, or when it refused the code: the engine's layout.
  if (code.empty()) {
    for (const TokenStream& output : outputs) code += layout(output) + "\n";
  }
  std::cout << code;
  return failed ? DERIVE_ERROR : OK;
}

bool read_stream(std::FILE* file, std::string& out) {
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) out.append(buffer, n);
  return std::ferror(file) == 0;
}

// Reads `path` ("-": standard input); prints the system's reason and returns false when it
// cannot.
bool read_source(const std::string& path, SourceMap& map) {
  if (path == "-") {
    map.path = "<stdin>";
    if (!read_stream(stdin, map.text)) {
      std::cerr << "wexel-expand: <stdin>: " << std::strerror(errno) << "\n";
      return false;
    }
    return true;
  }
  map.path = path;
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    std::cerr << "wexel-expand: " << path << ": " << std::strerror(errno) << "\n";
    return false;
  }
  errno = 0;
  bool ok = read_stream(file, map.text);
  const int error = errno;
  std::fclose(file);
  if (!ok) {
    std::cerr << "wexel-expand: " << path << ": " << std::strerror(error != 0 ? error : EIO)
              << "\n";
  }
  return ok;
}

// The `.rs` files under `dir`, sorted by path; false (reason printed) when it cannot be walked.
bool rust_files_under(const std::string& dir, std::vector<std::string>& out) {
  std::vector<std::string> found;
  std::error_code ec;
  fs::recursive_directory_iterator it(dir, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    if (it->is_regular_file(type_ec) && it->path().extension() == ".rs")
      found.push_back(it->path().string());
  }
  if (ec) {
    std::cerr << "wexel-expand: " << dir << ": " << ec.message() << "\n";
    return false;
  }
  std::sort(found.begin(), found.end());
  out.insert(out.end(), found.begin(), found.end());
  return true;
}

int run(int argc, char** argv) {
  Options options;
  std::vector<std::string> paths;
  bool only_paths = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!only_paths && (arg == "-h" || arg == "--help")) {
      std::cout << USAGE;
      return OK;
    }
    if (!only_paths && arg == "--version") {
      std::cout << "wexel-expand " << WEXEL_EXPAND_VERSION << "\n";
      return OK;
    }
    if (!only_paths && arg == "--no-rustfmt") {
      options.use_rustfmt = false;
    } else if (!only_paths && arg == "--") {
      only_paths = true;
    } else if (!only_paths && arg.size() > 1 && arg[0] == '-') {
      std::cerr << "wexel-expand: unknown option `" << arg << "`\n"
                << "usage: wexel-expand [OPTIONS] PATH... (see --help)\n";
      return UNREADABLE;
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.empty()) {
    std::cerr << "usage: wexel-expand [OPTIONS] PATH... (see --help)\n";
    return UNREADABLE;
  }

  // Directories become their `.rs` files; a path that cannot be walked is reported and
  // skipped.
  Status status = OK;
  std::vector<std::string> files;
  for (const std::string& path : paths) {
    std::error_code ec;
    if (path != "-" && fs::is_directory(path, ec)) {
      if (!rust_files_under(path, files)) status = UNREADABLE;
    } else {
      files.push_back(path);
    }
  }
  options.headers = files.size() > 1 || paths.size() > 1;

  bool derive_error = false;
  for (const std::string& path : files) {
    SourceMap map;
    if (!read_source(path, map)) {
      status = UNREADABLE;
      continue;
    }
    Status result = expand(map, options);
    std::cout.flush();
    if (result == INTERNAL) return INTERNAL;
    if (result == DERIVE_ERROR) derive_error = true;
  }
  if (status == UNREADABLE) return UNREADABLE;
  return derive_error ? DERIVE_ERROR : OK;
}

}  // namespace

// The whole command: `argv` as a program's `main` receives it; returns the exit status. No
// exception leaves it, as its caller may be Rust.
extern "C" int wexel_expand_main(int argc, char** argv) noexcept {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "wexel-expand: internal error: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "wexel-expand: internal error\n";
  }
  return INTERNAL;
}
