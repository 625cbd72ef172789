// File paths as UTF-8 text, by the rules of the platform. Nothing here touches the disk.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvex {

bool isAbsolutePath(std::string_view path);

// `path` taken from `directory` (an absolute one stands for itself), in its shortest form and with
// the platform's separators.
std::string joinPath(std::string_view directory, std::string_view path);

std::string parentPath(std::string_view path);
// The last element; separators at the end are ignored.
std::string baseName(std::string_view path);

// The way from `directory` down to `path` with "/" separators, "." for the directory itself;
// absent when `path` lies outside it.
std::optional<std::string> pathWithin(std::string_view directory, std::string_view path);

// Whether two names in one directory mean the same file.
bool sameFileName(std::string_view a, std::string_view b);

} // namespace quorvex
