#include "platform/files.h"

#include "base/encoding.h"
#include "platform/crypto.h"
#include "platform/path.h"
#include "platform/windows/access_list.h"
#include "platform/windows/wide.h"

namespace quorvex {
namespace {

// Only with these prefixes may a path be longer than MAX_PATH.
constexpr std::wstring_view longPrefix = LR"(\\?\)";
constexpr std::wstring_view longSharePrefix = LR"(\\?\UNC\)";
constexpr std::wstring_view sharePrefix = LR"(\\)";

std::wstring nativePath(const std::string& path) {
  // A directory must leave room for a short file name.
  constexpr std::size_t longestPlain = MAX_PATH - 13;
  const std::wstring given = toWide(path);
  std::wstring full = filledBy([&](wchar_t* buffer, DWORD size) {
    return GetFullPathNameW(given.c_str(), size, buffer, nullptr);
  });
  if (full.size() <= longestPlain || full.starts_with(longPrefix))
    return given;
  return full.starts_with(sharePrefix) ? full.replace(0, sharePrefix.size(), longSharePrefix)
                                       : full.insert(0, longPrefix);
}

std::string plainPath(std::wstring path) {
  if (path.starts_with(longSharePrefix))
    path.replace(0, longSharePrefix.size(), sharePrefix);
  else if (path.starts_with(longPrefix))
    path.erase(0, longPrefix.size());
  return toUtf8(path);
}

// An open file of ours keeps no one else from reading, writing or removing it.
Expected<Handle> openFile(const std::string& path, DWORD access, DWORD disposition,
                          DWORD flags = FILE_ATTRIBUTE_NORMAL,
                          std::string_view operation = "open") {
  const std::wstring native = nativePath(path);
  constexpr DWORD sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  return owned(operation,
               CreateFileW(native.c_str(), access, sharing, nullptr, disposition, flags, nullptr));
}

// Opens a file or a directory only to ask about it.
Expected<Handle> inspect(std::string_view operation, const std::string& path, DWORD flags = 0) {
  return openFile(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags,
                  operation);
}

// Symbolic links and junctions; other reparse points, such as files kept in a cloud, are no links.
bool isLink(const Handle& file) {
  FILE_ATTRIBUTE_TAG_INFO info{};
  return GetFileInformationByHandleEx(file.get(), FileAttributeTagInfo, &info, sizeof info) &&
         (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         IsReparseTagNameSurrogate(info.ReparseTag);
}

Expected<FileInfo> infoOf(const Handle& file) {
  if (GetFileType(file.get()) != FILE_TYPE_DISK || isLink(file))
    return FileInfo{FileInfo::Kind::other};
  FILE_STANDARD_INFO info{};
  if (!GetFileInformationByHandleEx(file.get(), FileStandardInfo, &info, sizeof info))
    return fail(systemError("stat"));
  return FileInfo{info.Directory ? FileInfo::Kind::directory : FileInfo::Kind::regular};
}

// The file has its access list from its first moment; without one, it takes its directory's.
Expected<Handle> createFile(const std::wstring& path, const std::optional<AccessList>& list) {
  auto sealed = list.transform(&AccessList::sealed);
  SECURITY_ATTRIBUTES attributes =
      sealed ? sealed->attributes() : SECURITY_ATTRIBUTES{.nLength = sizeof attributes};
  return owned("open", CreateFileW(path.c_str(), GENERIC_WRITE, 0, &attributes, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
}

Expected<> writeAndClose(Handle file, std::string_view content, bool flush) {
  TRY(HandleStream(file.get()).write(content));
  if (flush && !FlushFileBuffers(file.get()))
    return fail(systemError("sync"));
  return {};
}

// A file cannot be replaced while it is open, as it is for a moment in a virus scanner or a
// watcher. No event tells when that is over.
Expected<> renameOver(const std::wstring& from, const std::wstring& to) {
  constexpr int tries = 10;
  constexpr DWORD pauseMilliseconds = 50;
  for (int tried = 1; !MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING); ++tried) {
    const DWORD code = GetLastError();
    if (tried == tries || (code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION))
      return fail(systemError("rename", code));
    ::Sleep(pauseMilliseconds);
  }
  return {};
}

} // namespace

Expected<FileInfo> fileInfo(const std::string& path) {
  const Handle file = TRY(inspect("stat", path));
  return infoOf(file);
}

Expected<FileInfo> linkInfo(const std::string& path) {
  const Handle file = TRY(inspect("lstat", path, FILE_FLAG_OPEN_REPARSE_POINT));
  return infoOf(file);
}

Expected<std::string> resolveLinks(const std::string& path) {
  const Handle file = TRY(inspect("lstat", path));
  std::wstring resolved = filledBy([&](wchar_t* buffer, DWORD size) {
    return GetFinalPathNameByHandleW(file.get(), buffer, size, FILE_NAME_NORMALIZED);
  });
  if (resolved.empty())
    return fail(systemError("lstat"));
  return plainPath(std::move(resolved));
}

Expected<std::string> readFile(const std::string& path, std::size_t limit, const Context& ctx) {
  const Handle file = TRY(openFile(path, GENERIC_READ, OPEN_EXISTING));
  LARGE_INTEGER size{};
  GetFileSizeEx(file.get(), &size);
  HandleStream stream(file.get());
  return readAll(ctx, stream, limit, static_cast<std::size_t>(size.QuadPart));
}

Expected<> replaceFile(const std::string& path, std::string_view content, const Replacement& how) {
  const std::string temporary =
      joinPath(parentPath(path), how.temporaryPrefix + toHex(randomBytes(8)));
  const std::wstring from = nativePath(temporary);
  const std::wstring to = nativePath(path);
  AccessList ownerOnly = TRY(AccessList::ownerOnly());
  std::optional<AccessList> kept;
  if (how.keepAccessList)
    kept = TRY(AccessList::of(to));
  const bool isPrivate = (how.permissions & 0077) == 0;

  Handle file = TRY(createFile(from, !kept && isPrivate ? ownerOnly : kept));
  const ScopedFile unlessRenamed(temporary);
  // As it was, so that it goes on inheriting. Where we may not do that, the entries are still
  // right.
  if (kept)
    kept->applyTo(from);
  Expected<> outcome = writeAndClose(std::move(file), content, how.flush);
  if (outcome)
    outcome = renameOver(from, to);
  // The list that forbade the rename would forbid the removal too.
  if (!outcome)
    ownerOnly.applyTo(from);
  return outcome;
}

Expected<> appendToFile(const std::string& path, std::string_view content,
                        Permissions /*permissions*/) {
  const Handle file = TRY(openFile(path, FILE_APPEND_DATA | FILE_READ_ATTRIBUTES, OPEN_ALWAYS,
                                   FILE_FLAG_OPEN_REPARSE_POINT));
  if (isLink(file))
    return fail(systemError("open", ERROR_CANT_ACCESS_FILE));
  return HandleStream(file.get()).write(content);
}

Expected<> createExclusively(const std::string& path, Permissions /*permissions*/) {
  const auto file = openFile(path, GENERIC_WRITE, CREATE_NEW, FILE_FLAG_OPEN_REPARSE_POINT);
  if (file)
    return {};
  // A directory of that name is reported as a denial.
  return fail(linkInfo(path) ? systemError("open", ERROR_FILE_EXISTS) : file.error());
}

Expected<> makeDirectories(const std::string& path, Permissions permissions) {
  if (const auto info = fileInfo(path)) {
    if (info->kind != FileInfo::Kind::directory)
      return fail(systemError("mkdir", ERROR_DIRECTORY));
    return {};
  }
  if (const std::string parent = parentPath(path); !parent.empty() && parent != path)
    TRY(makeDirectories(parent, permissions));
  const std::wstring native = nativePath(path);
  // It exists when another program was quicker.
  if (!CreateDirectoryW(native.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
    return fail(systemError("mkdir"));
  return {};
}

Expected<> removeFile(const std::string& path) {
  const std::wstring native = nativePath(path);
  if (!DeleteFileW(native.c_str()))
    return fail(systemError("remove"));
  return {};
}

} // namespace quorvex
