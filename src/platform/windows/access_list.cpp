/*
 * Makes or reads a file's access list and puts it on other files, keeping it as the bytes of a
 * security descriptor. A list starts either from a text definition that names the current user or
 * from an existing file. It then reaches a file at its creation, through the attributes, or later
 * by path. The bytes hold offsets instead of pointers, so copying the vector copies the whole
 * list.
 */
#include "platform/windows/access_list.h"

#include <sddl.h>

#include <array>
#include <memory>

namespace quorvex {
namespace {

using LocalMemory = std::unique_ptr<void, decltype(&LocalFree)>;

// The security identifier, as text.
Expected<std::wstring> currentUser() {
  HANDLE opened = nullptr;
  OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened);
  const Handle token = TRY(owned("chmod", opened));
  // The system writes the identifier behind the head that points to it, so room for the longest
  // one must follow directly.
  struct {
    TOKEN_USER head;
    std::array<char, SECURITY_MAX_SID_SIZE> identifier;
  } user{};
  DWORD size = 0;
  wchar_t* text = nullptr;
  if (!GetTokenInformation(token.get(), TokenUser, &user, sizeof user, &size) ||
      !ConvertSidToStringSidW(user.head.User.Sid, &text))
    return fail(systemError("chmod"));
  const LocalMemory owner(text, LocalFree);
  return text;
}

} // namespace

Expected<AccessList> AccessList::ownerOnly() {
  const std::wstring user = TRY(currentUser());
  // Nothing inherited, and every right but that to execute.
  const std::wstring definition = L"D:P(A;;0x1f01df;;;" + user + L")";
  void* made = nullptr;
  ULONG size = 0;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(definition.c_str(), SDDL_REVISION_1,
                                                            &made, &size))
    return fail(systemError("chmod"));
  // Frees the system's memory on return, by when the bytes have been copied into the list.
  const LocalMemory owner(made, LocalFree);
  AccessList list;
  list.descriptor_.assign(static_cast<char*>(made), static_cast<char*>(made) + size);
  return list;
}

Expected<std::optional<AccessList>> AccessList::of(const std::wstring& path) {
  AccessList list;
  // The first call has no buffer and fails, but stores the size needed. The loop step grows the
  // buffer to it and tries again, as often as the list has grown in between.
  for (DWORD size = 0; !GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION,
                                         list.descriptor_.data(), size, &size);
       list.descriptor_.resize(size)) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_NOT_SUPPORTED ||
        code == ERROR_INVALID_FUNCTION)
      return std::nullopt;
    if (code != ERROR_INSUFFICIENT_BUFFER)
      return fail(systemError("stat", code));
  }
  return list;
}

AccessList AccessList::sealed() const {
  AccessList copy = *this;
  // Only this flag changes, and only in the copy; entries that were themselves inherited stay in
  // it.
  SetSecurityDescriptorControl(copy.descriptor_.data(), SE_DACL_PROTECTED, SE_DACL_PROTECTED);
  return copy;
}

SECURITY_ATTRIBUTES AccessList::attributes() {
  return {.nLength = sizeof(SECURITY_ATTRIBUTES), .lpSecurityDescriptor = descriptor_.data()};
}

bool AccessList::applyTo(const std::wstring& path) {
  return SetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, descriptor_.data()) != 0;
}

} // namespace quorvex
