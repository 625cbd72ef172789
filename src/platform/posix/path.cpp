/*
 * Works on paths purely as text through std::filesystem::path; shortest() gives the common form
 * that joining, parents and containment build on.
 */
#include "platform/path.h"

#include <filesystem>

namespace quorvex {
namespace {

// "a/b/../c/" normalizes to "a/c/", whose empty file name is dropped to give "a/c"; "/" stays as
// it is.
std::filesystem::path shortest(const std::filesystem::path& path) {
  const std::filesystem::path normal = path.lexically_normal();
  return normal.has_filename() ? normal : normal.parent_path();
}

} // namespace

bool isAbsolutePath(std::string_view path) {
  return path.starts_with('/');
}

std::string joinPath(std::string_view directory, std::string_view path) {
  return shortest(std::filesystem::path(directory) / path);
}

std::string parentPath(std::string_view path) {
  return shortest(path).parent_path();
}

std::string baseName(std::string_view path) {
  const std::filesystem::path whole(path);
  const std::filesystem::path name =
      (whole.has_filename() ? whole : whole.parent_path()).filename();
  return name.empty() ? whole : name;
}

std::optional<std::string> pathWithin(std::string_view directory, std::string_view path) {
  std::filesystem::path way = shortest(path).lexically_relative(shortest(directory));
  // From "/a/b" to "/a/bc" the way is "../bc", hence outside despite the shared prefix.
  if (way.empty() || *way.begin() == "..")
    return std::nullopt;
  return way;
}

bool sameFileName(std::string_view a, std::string_view b) {
  return a == b;
}

} // namespace quorvex
