// wexel-expand: shows what the derives generate, without the compiler.
//
//   wexel-expand FILE.rs
//
// Every struct/enum/union in the file (also inside inline `mod` blocks) whose `#[derive(...)]`
// names `Serialize` or `Deserialize` is expanded by the engine; the generated code is printed
// (through `rustfmt` when it is on PATH, raw tokens otherwise), and errors as
// `file:line:col: message`. Exit status 1 when any derive reported an error.
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "fault.h"
#include "lib.h"
#include "syntax/lexer.h"
#include "syntax/parse.h"

namespace {

using wexel::syntax::Delimiter;
using wexel::syntax::Span;
using wexel::syntax::TokenStream;
using wexel::syntax::TokenTree;

struct SourceMap {
  std::string path;
  std::string text;
  // Span handle -> byte offset of the token's start; handle 0 is "no location".
  std::vector<uint32_t> offsets{0};

  Span allocate(uint32_t begin) {
    offsets.push_back(begin);
    return Span{static_cast<uint32_t>(offsets.size() - 1)};
  }
  std::string location(Span span) const {
    uint32_t offset = span.handle < offsets.size() ? offsets[span.handle] : 0;
    size_t line = 1, col = 1;
    for (uint32_t i = 0; i < offset && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        col = 1;
      } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
        ++col;
      }
    }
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
    while (i + 1 < stream.size() && stream[i].is_punct('#') && stream[i + 1].is_group(Delimiter::Bracket)) {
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

// Pipes `code` through rustfmt when available; the raw text otherwise.
std::string format(const std::string& code) {
  if (std::system("rustfmt --version >/dev/null 2>&1") != 0) return code;
  char in_path[] = "/tmp/wexel-expand-XXXXXX";
  int fd = mkstemp(in_path);
  if (fd < 0) return code;
  {
    std::ofstream file(in_path);
    file << code;
  }
  close(fd);
  // The output defines a macro named `try`, an identifier only in edition 2015.
  std::string cmd = std::string("rustfmt --edition 2015 --emit stdout --quiet ") + in_path + " 2>/dev/null";
  std::string out;
  if (FILE* pipe = popen(cmd.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    if (pclose(pipe) != 0) out.clear();
  }
  std::remove(in_path);
  return out.empty() ? code : out;
}

// Error invocations (`::core::compile_error! { "msg" }`) found in an output, with the span of
// their first token.
bool report_errors(const TokenStream& output, const SourceMap& map) {
  bool any = false;
  // `:: core :: compile_error ! { "message" }`
  for (size_t i = 0; i + 7 < output.size(); ++i) {
    if (output[i + 5].is_ident("compile_error") && output[i + 6].is_punct('!') &&
        output[i + 7].is_group()) {
      const TokenStream& args = output[i + 7].stream();
      std::string message;
      if (!args.empty()) {
        auto lit = wexel::syntax::parse_lit(args[0]);
        message = lit ? lit->value : std::string(args[0].text());
      }
      std::cerr << map.location(output[i].span) << ": error: " << message << "\n";
      any = true;
    }
  }
  return any;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: wexel-expand FILE.rs\n";
    return 2;
  }
  SourceMap map;
  map.path = argv[1];
  std::ifstream file(map.path, std::ios::binary);
  if (!file) {
    std::cerr << "wexel-expand: cannot read " << map.path << "\n";
    return 2;
  }
  std::stringstream buffer;
  buffer << file.rdbuf();
  map.text = buffer.str();

  auto lexed = wexel::syntax::lex(map.text, [&](uint32_t begin, uint32_t) { return map.allocate(begin); });
  if (!lexed) {
    for (const auto& m : lexed.error().messages())
      std::cerr << map.location(m.first) << ": error: " << m.message << "\n";
    return 1;
  }
  std::vector<Item> items;
  collect_items(*lexed, items);

  bool failed = false;
  std::string code;
  try {
    for (const Item& item : items) {
      for (auto kind : {wexel::DeriveKind::Serialize, wexel::DeriveKind::Deserialize}) {
        if (kind == wexel::DeriveKind::Serialize ? !item.ser : !item.de) continue;
        TokenStream output = wexel::derive(kind, item.tokens);
        if (report_errors(output, map)) {
          failed = true;
        } else {
          code += wexel::syntax::to_string(output) + "\n";
        }
      }
    }
  } catch (const std::exception& e) {
    std::cerr << "wexel-expand: internal error: " << e.what() << "\n";
    return 3;
  }
  std::cout << format(code);
  return failed ? 1 : 0;
}
