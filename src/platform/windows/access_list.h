// Who may use a file: what Windows has in place of permission bits.
#pragma once

#include "platform/windows/handle.h"

#include <optional>
#include <vector>

namespace quorvex {

class AccessList {
public:
  // For the user that we run as, and no one else.
  static Expected<AccessList> ownerOnly();
  // Absent when there is no such file, or its file system has no access lists.
  static Expected<std::optional<AccessList>> of(const std::wstring& path);

  // The same entries, to which the directory of a new file adds none.
  AccessList sealed() const;

  // To create a file with, for as long as this list lives.
  SECURITY_ATTRIBUTES attributes();
  bool applyTo(const std::wstring& path);

private:
  std::vector<char> descriptor_; // a self-relative security descriptor
};

} // namespace quorvex
