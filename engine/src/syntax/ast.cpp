// Small queries on syntax nodes that several modules share.
#include "syntax/ast.h"

#include <type_traits>

namespace wexel::syntax {

namespace {

// The one identifier of a path written as a bare name: no leading `::`, a single segment and
// no generic arguments.
const Ident* single_ident(const Path& path) {
  if (path.leading_colon || path.segments.size() != 1) return nullptr;
  const PathSegment& segment = path.segments.items.front();
  if (!segment.arguments.is_none()) return nullptr;
  return &segment.ident;
}

}  // namespace

bool Path::is_ident(std::string_view name) const {
  // A raw identifier `r#name` is written to escape a keyword; it is not the word itself.
  const Ident* ident = single_ident(*this);
  return ident != nullptr && !ident->raw && ident->text == name;
}

const Ident* Path::get_ident() const { return single_ident(*this); }

const Path& Meta::path() const {
  return std::visit(
      [](const auto& meta) -> const Path& {
        using T = std::decay_t<decltype(meta)>;
        if constexpr (std::is_same_v<T, Path>) {
          return meta;
        } else {
          return meta.path;
        }
      },
      value);
}

}  // namespace wexel::syntax
