// Without std::filesystem, whose paths here know no network shares and compare by case.
#include "platform/path.h"

#include "base/text.h"
#include "platform/windows/wide.h"

#include <algorithm>

namespace quorvex {
namespace {

constexpr std::string_view separators = "\\/";

bool isSeparator(char c) {
  return separators.contains(c);
}

bool isShare(std::string_view path) {
  return path.size() > 2 && isSeparator(path[0]) && isSeparator(path[1]) && !isSeparator(path[2]);
}

// "C:" or "\\server\share"; empty when the path starts with neither.
std::string_view volumeOf(std::string_view path) {
  if (isShare(path)) {
    const std::size_t afterServer = std::min(path.find_first_of(separators, 2), path.size());
    return path.substr(0, path.find_first_of(separators, afterServer + 1));
  }
  return path.substr(0, path.size() >= 2 && path[1] == ':' ? 2 : 0);
}

bool equalNames(std::string_view a, std::string_view b) {
  return compareNames(toWide(a), toWide(b)) == 0;
}

// Windows drops dots and blanks from the end of a name.
std::string_view effectiveName(std::string_view name) {
  const std::string_view trimmed = trimRight(name, ". ");
  return trimmed.empty() ? name : trimmed;
}

// A path in its shortest form.
struct Parts {
  explicit Parts(std::string_view path) : volume(replaceAll(volumeOf(path), "/", "\\")) {
    path.remove_prefix(volume.size());
    rooted = isShare(volume) || (!path.empty() && isSeparator(path.front()));
    for (const std::string_view element : fields(path, separators))
      descend(element);
  }

  void descend(std::string_view element) {
    if (element == ".." && !elements.empty() && elements.back() != "..")
      elements.pop_back();
    else if (element != "." && !(element == ".." && rooted))
      elements.push_back(effectiveName(element));
  }

  std::string text() const { return volume + (rooted ? "\\" : "") + join(elements, "\\"); }

  std::string volume;
  bool rooted;
  std::vector<std::string_view> elements;
};

} // namespace

bool isAbsolutePath(std::string_view path) {
  const Parts parts(path);
  return parts.rooted && !parts.volume.empty();
}

std::string joinPath(std::string_view directory, std::string_view path) {
  Parts joined(directory);
  const Parts way(path);
  if (!way.volume.empty() && (way.rooted || !equalNames(way.volume, joined.volume)))
    return way.text();
  if (way.rooted) {
    joined.rooted = true;
    joined.elements.clear();
  }
  for (const std::string_view element : way.elements)
    joined.descend(element);
  const std::string text = joined.text();
  return text.empty() ? "." : text;
}

std::string parentPath(std::string_view path) {
  Parts parts(path);
  if (!parts.elements.empty())
    parts.elements.pop_back();
  return parts.text();
}

std::string baseName(std::string_view path) {
  const auto elements = fields(path.substr(volumeOf(path).size()), separators);
  return std::string(elements.empty() ? path : elements.back());
}

std::optional<std::string> pathWithin(std::string_view directory, std::string_view path) {
  const Parts outer(directory);
  const Parts inner(path);
  const auto [unmatched, below] = std::ranges::mismatch(outer.elements, inner.elements, equalNames);
  if (!equalNames(outer.volume, inner.volume) || outer.rooted != inner.rooted ||
      unmatched != outer.elements.end())
    return std::nullopt;
  if (below == inner.elements.end())
    return ".";
  if (*below == "..")
    return std::nullopt;
  return join(std::ranges::subrange(below, inner.elements.end()), "/");
}

// What follows a colon names a stream of the same file.
bool sameFileName(std::string_view a, std::string_view b) {
  return equalNames(effectiveName(cut(a, ':').before), effectiveName(cut(b, ':').before));
}

} // namespace quorvex
