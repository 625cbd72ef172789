// The file system. An error's text is the operation and the cause ("open: permission denied"),
// never the path; a missing file is Error::Kind::notFound.
#pragma once

#include "base/context.h"

#include <string>
#include <string_view>

namespace quorvex {

// Permission bits such as 0600. On Windows they decide only whether a file that `replaceFile` makes
// is its owner's alone, or takes the access rules of its directory.
using Permissions = unsigned;

struct FileInfo {
  enum class Kind { regular, directory, other };

  Kind kind;
  Permissions permissions;
};

inline bool isKind(const Expected<FileInfo>& info, FileInfo::Kind kind) {
  return info && info->kind == kind;
}

// Of the file that `path` leads to.
Expected<FileInfo> fileInfo(const std::string& path);
// Of `path` itself: a symbolic link is Kind::other.
Expected<FileInfo> linkInfo(const std::string& path);
Expected<std::string> resolveLinks(const std::string& path);

// At most the first `limit` bytes. The context ends the wait for a pipe.
Expected<std::string> readFile(const std::string& path, std::size_t limit, const Context& ctx = {});

// The whole file, unless it is too large to be one that we are meant to read.
inline Expected<std::string> readFile(const std::string& path) {
  constexpr std::size_t maxSize = 1 << 30;
  auto content = readFile(path, maxSize + 1);
  if (content && content->size() > maxSize)
    return fail(Error{"read: file too large"});
  return content;
}

struct Replacement {
  std::string temporaryPrefix; // of the name under which the content is written first
  Permissions permissions;
  bool keepAccessList = false; // on Windows, that of the old file holds over `permissions`
  bool flush = false;          // to stable storage, before the rename
};

// Gives `path` the new content in one step, or leaves it as it was. No temporary file remains.
Expected<> replaceFile(const std::string& path, std::string_view content, const Replacement& how);

// Creates the file when it is missing.
Expected<> appendToFile(const std::string& path, std::string_view content, Permissions permissions);

// Creates an empty file; Error::Kind::exists when the name is taken.
Expected<> createExclusively(const std::string& path, Permissions permissions);

// Creates the directory and its missing parents; existing ones stay as they are.
Expected<> makeDirectories(const std::string& path, Permissions permissions);

Expected<> removeFile(const std::string& path);

// Owns a file that must not outlive the work it was made for.
class ScopedFile {
public:
  explicit ScopedFile(std::string path) : path_(std::move(path)) {}
  ScopedFile(const ScopedFile&) = delete;
  ScopedFile& operator=(const ScopedFile&) = delete;
  ~ScopedFile() { static_cast<void>(removeFile(path_)); }

private:
  std::string path_;
};

} // namespace quorvex
