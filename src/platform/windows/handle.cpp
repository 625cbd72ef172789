#include "platform/windows/handle.h"

#include "base/abandonable.h"
#include "base/text.h"
#include "platform/windows/wide.h"

#include <algorithm>
#include <array>
#include <new>

namespace quorvex {
namespace {

// In English like the rest of the message, where Windows has that language.
std::string causeOf(DWORD code) {
  constexpr DWORD flags =
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK;
  constexpr DWORD english = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
  constexpr DWORD anyLanguage = 0;
  std::array<wchar_t, 512> text{};
  for (const DWORD language : {english, anyLanguage})
    if (FormatMessageW(flags, nullptr, code, language, text.data(), text.size(), nullptr) > 0)
      return std::string(trimRight(toUtf8(text.data()), ". \r\n"));
  return format("error {}", code);
}

bool isOpenPipe(HANDLE handle) {
  return PeekNamedPipe(handle, nullptr, 0, nullptr, nullptr, nullptr) != 0;
}

Expected<std::size_t> readSome(HANDLE handle, std::span<char> buffer) {
  for (DWORD count = 0;
       ReadFile(handle, buffer.data(), transferSize(buffer.size()), &count, nullptr);)
    // An empty write to a pipe arrives as a read of nothing, and is not its end.
    if (count > 0 || !isOpenPipe(handle))
      return count;
  if (GetLastError() != ERROR_BROKEN_PIPE)
    return fail(systemError("read"));
  return 0;
}

} // namespace

Error systemError(std::string_view operation, DWORD code) {
  std::string cause = causeOf(code);
  cause.replace(0, 1, toLowerAscii(cause.substr(0, 1)));
  Error error{format("{}: {}", operation, cause)};
  if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
    error.kind = Error::Kind::notFound;
  else if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS)
    error.kind = Error::Kind::exists;
  return error;
}

Expected<Handle> owned(std::string_view operation, HANDLE value) {
  Handle handle(value);
  if (!handle)
    return fail(systemError(operation));
  return handle;
}

Expected<Handle> duplicate(HANDLE original, Inheritable inheritable) {
  HANDLE copy = nullptr;
  DuplicateHandle(GetCurrentProcess(), original, GetCurrentProcess(), &copy, 0,
                  inheritable == Inheritable::yes, DUPLICATE_SAME_ACCESS);
  return owned("dup", copy);
}

Handle makeEvent() {
  Handle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!event)
    throw std::bad_alloc();
  return event;
}

StopEvent::StopEvent(const std::stop_token& stop)
    : event_(makeEvent()), callback_(stop, [this] { SetEvent(event_.get()); }) {}

Expected<std::size_t> HandleStream::read(const Context& ctx, std::span<char> buffer) {
  TRY(ctx.check());
  if (!ctx.token().stop_possible() || GetFileType(handle_) == FILE_TYPE_DISK)
    return readSome(handle_, buffer);

  // A pipe that someone else has opened cannot be waited for beside an event.
  Handle pipe = TRY(duplicate(handle_, Inheritable::no));
  auto readPipe = [pipe = std::move(pipe), size = buffer.size()]() -> Expected<std::string> {
    std::string bytes(size, '\0');
    const std::size_t count = TRY(readSome(pipe.get(), bytes));
    bytes.resize(count);
    return bytes;
  };
  const std::string bytes = TRY(abandonable(ctx, std::move(readPipe)));
  return bytes.copy(buffer.data(), buffer.size());
}

Expected<> HandleStream::write(std::string_view bytes) {
  for (DWORD count = 0; !bytes.empty(); bytes.remove_prefix(count))
    if (!WriteFile(handle_, bytes.data(), transferSize(bytes.size()), &count, nullptr))
      return fail(systemError("write"));
  return {};
}

DWORD transferSize(std::size_t size) {
  return static_cast<DWORD>(std::min<std::size_t>(size, 1 << 20));
}

} // namespace quorvex
