/*
 * Reads, writes and creates files through POSIX calls, with errno turned into Error values.
 * replaceFile() takes the longest path: it fills a temporary file beside the target, with
 * createWhole() or else by a plain exclusive open, and renames it over the target. Readers of that
 * path therefore find either the old content or the whole new one.
 */
#include "platform/files.h"

#include "base/text.h"
#include "platform/path.h"
#include "platform/posix/descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

namespace quorvex {
namespace {

// The mask keeps the nine permission bits: a mode of 0100644 becomes a regular file with 0644.
FileInfo infoOf(const struct stat& status) {
  FileInfo info{FileInfo::Kind::other, status.st_mode & 0777};
  if (S_ISREG(status.st_mode))
    info.kind = FileInfo::Kind::regular;
  else if (S_ISDIR(status.st_mode))
    info.kind = FileInfo::Kind::directory;
  return info;
}

Expected<Descriptor> openFile(const std::string& path, int flags, Permissions permissions = 0) {
  Descriptor file(open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, permissions));
  if (!file)
    return fail(systemError("open"));
  return file;
}

// Temporary files start with this mode, and fill() then sets the wanted one by fchmod, which the
// umask does not cut down.
constexpr Permissions ownerOnly = 0600;

Expected<> fill(const Descriptor& file, std::string_view content, const Replacement& how) {
  // Some file systems refuse any chmod, which is no matter when the file was created as wanted.
  if (fchmod(file.get(), how.permissions) != 0 && how.permissions != ownerOnly)
    return fail(systemError("chmod"));
  TRY(DescriptorStream(file.get()).write(content));
  // The content must be on the disk before the rename, or a crash could leave the new name with
  // incomplete data.
  if (how.flush && fsync(file.get()) != 0)
    return fail(systemError("sync"));
  return {};
}

// The file gets its name only once it is whole, so a process that is killed while it writes leaves
// no copy of a secret behind. Gives no descriptor where the system cannot do that.
Expected<Descriptor> createWhole(const std::string& path, std::string_view content,
                                 const Replacement& how) {
  // Any failure to open leads to the caller's second way, which reports the error if it fails too,
  // as for a missing directory. A failure in fill() is final.
  auto file = openFile(parentPath(path), O_WRONLY | O_TMPFILE, ownerOnly);
  if (!file)
    return Descriptor();
  TRY(fill(*file, content, how));
  const std::string nameless = format("/proc/self/fd/{}", file->get());
  // The /proc entry is a symbolic link, so it has to be followed to reach the nameless file.
  // linkat never replaces an existing name, which is why the target itself is left to the rename.
  if (linkat(AT_FDCWD, nameless.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0)
    return Descriptor();
  return file;
}

} // namespace

Expected<FileInfo> fileInfo(const std::string& path) {
  struct stat status{};
  if (stat(path.c_str(), &status) != 0)
    return fail(systemError("stat"));
  return infoOf(status);
}

// Describes a symbolic link itself rather than its target, so a link comes out as Kind::other.
Expected<FileInfo> linkInfo(const std::string& path) {
  struct stat status{};
  if (lstat(path.c_str(), &status) != 0)
    return fail(systemError("lstat"));
  return infoOf(status);
}

// Each element of the path must exist; a missing one gives notFound.
Expected<std::string> resolveLinks(const std::string& path) {
  std::error_code error;
  std::string resolved = std::filesystem::canonical(path, error);
  if (error)
    return fail(systemError("lstat", error.value()));
  return resolved;
}

Expected<std::string> readFile(const std::string& path, std::size_t limit, const Context& ctx) {
  // Opening a named pipe would otherwise block, out of the cancellation's reach.
  const Descriptor file = TRY(openFile(path, O_RDONLY | O_NONBLOCK));
  struct stat status{};
  if (fstat(file.get(), &status) != 0)
    return fail(systemError("stat"));
  DescriptorStream stream(file.get());
  return readAll(ctx, stream, limit, static_cast<std::size_t>(status.st_size));
}

Expected<> replaceFile(const std::string& path, std::string_view content, const Replacement& how) {
  std::random_device random;
  // The same directory means the same file system, which rename requires. Random values 42 and 255
  // add "0000002a000000ff" to the prefix.
  const std::string temporary =
      joinPath(parentPath(path), format("{}{:08x}{:08x}", how.temporaryPrefix, random(), random()));
  const ScopedFile unlessRenamed(temporary);
  Descriptor file = TRY(createWhole(temporary, content, how));
  if (!file) {
    // O_EXCL makes this fail on a name that is taken, even by a symbolic link, instead of writing
    // through it.
    file = TRY(openFile(temporary, O_WRONLY | O_CREAT | O_EXCL, ownerOnly));
    TRY(fill(file, content, how));
  }
  // Some file systems report a failed write only on close, and then the old file must stay in
  // place.
  TRY(file.close());
  if (std::rename(temporary.c_str(), path.c_str()) != 0)
    return fail(systemError("rename"));
  return {};
}

Expected<> appendToFile(const std::string& path, std::string_view content,
                        Permissions permissions) {
  // O_APPEND puts each write at the current end of the file, and O_NOFOLLOW refuses a path whose
  // last element is a symbolic link.
  Descriptor file = TRY(openFile(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW, permissions));
  TRY(DescriptorStream(file.get()).write(content));
  return file.close();
}

Expected<> createExclusively(const std::string& path, Permissions permissions) {
  // The descriptor is closed at once, leaving an empty file; an existing one gives
  // Error::Kind::exists.
  TRY(openFile(path, O_WRONLY | O_CREAT | O_EXCL, permissions));
  return {};
}

Expected<> makeDirectories(const std::string& path, Permissions permissions) {
  if (const auto info = fileInfo(path)) {
    if (info->kind != FileInfo::Kind::directory)
      return fail(systemError("mkdir", ENOTDIR));
    return {};
  }
  // With only /a present, /a/b/c first makes /a/b and then itself. The comparison ends the
  // recursion at the root, which is its own parent.
  if (const std::string parent = parentPath(path); !parent.empty() && parent != path)
    TRY(makeDirectories(parent, permissions));
  if (mkdir(path.c_str(), permissions) == 0)
    return {};
  // Taken before fileInfo(), which may overwrite errno.
  Error error = systemError("mkdir");
  if (fileInfo(path)) // another program was quicker
    return {};
  return fail(std::move(error));
}

Expected<> removeFile(const std::string& path) {
  if (unlink(path.c_str()) != 0)
    return fail(systemError("remove"));
  return {};
}

} // namespace quorvex
