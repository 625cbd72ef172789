// A redirected stream carries bytes, straight to its handle and past the C library's line-end
// translation. A console takes and gives UTF-16, whatever its code page.
#include "platform/console.h"

#include "base/abandonable.h"
#include "platform/windows/handle.h"
#include "platform/windows/wide.h"

#include <array>
#include <bit>

namespace quorvex {
namespace {

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

// What the user types up to the end of a line; empty at the end of the input.
Expected<std::string> readTyped(HANDLE console) {
  constexpr wchar_t ctrlZ = 0x1A;
  std::wstring typed;
  // Ctrl+C ends a read with nothing, before the cancellation has arrived.
  while (typed.empty() || IS_HIGH_SURROGATE(typed.back())) {
    std::array<wchar_t, 4096> units;
    DWORD count = 0;
    if (!ReadConsoleW(console, units.data(), units.size(), &count, nullptr) &&
        GetLastError() != ERROR_OPERATION_ABORTED)
      return fail(systemError("read"));
    typed.append(units.data(), count);
  }
  return typed.front() == ctrlZ ? "" : toUtf8(typed);
}

// The size of the text without a last character that is still incomplete.
std::size_t completeSize(std::string_view text) {
  for (std::size_t back = 1; back <= std::min<std::size_t>(text.size(), 3); ++back) {
    // The leading ones of a first byte are the character's size; a further byte has a single one.
    const int ones = std::countl_one(static_cast<unsigned char>(text[text.size() - back]));
    if (ones != 1)
      return std::cmp_greater(ones, back) ? text.size() - back : text.size();
  }
  return text.size();
}

class ConsoleReader final : public Reader {
public:
  explicit ConsoleReader(HANDLE console) : console_(console) {}

  Expected<std::size_t> read(const Context& ctx, std::span<char> buffer) override {
    if (unread_.empty())
      unread_ = TRY(abandonable(ctx, [console = console_] { return readTyped(console); }));
    const std::size_t count = unread_.copy(buffer.data(), buffer.size());
    unread_.erase(0, count);
    return count;
  }

private:
  HANDLE console_;
  std::string unread_;
};

class ConsoleWriter final : public Writer {
public:
  explicit ConsoleWriter(HANDLE console) : console_(console) {}

  Expected<> write(std::string_view bytes) override {
    const std::lock_guard lock(mutex_);
    // A child's output arrives in pieces that may end inside a character.
    unwritten_ += bytes;
    const std::size_t complete = completeSize(unwritten_);
    const std::wstring text = toWide({unwritten_.data(), complete});
    unwritten_.erase(0, complete);

    DWORD count = 0;
    for (std::wstring_view rest = text; !rest.empty(); rest.remove_prefix(count))
      if (!WriteConsoleW(console_, rest.data(), transferSize(rest.size()), &count, nullptr))
        return fail(systemError("write"));
    return {};
  }

private:
  HANDLE console_;
  std::mutex mutex_;
  std::string unwritten_;
};

template <class Stream, class ConsoleStream>
std::unique_ptr<Stream> standardStream(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  if (isConsole(handle))
    return std::make_unique<ConsoleStream>(handle);
  return std::make_unique<HandleStream>(handle);
}

} // namespace

void setUpStandardStreams() {
  // A missing stream gets a handle that a child can inherit. Read-only, so that writing to it
  // still fails.
  for (const DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE})
    if (GetFileType(GetStdHandle(which)) == FILE_TYPE_UNKNOWN)
      SetStdHandle(which, CreateFileW(L"NUL", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
}

Reader& standardInput() {
  static const auto stream = standardStream<Reader, ConsoleReader>(STD_INPUT_HANDLE);
  return *stream;
}

Writer& standardOutput() {
  static const auto stream = standardStream<Writer, ConsoleWriter>(STD_OUTPUT_HANDLE);
  return *stream;
}

Writer& standardError() {
  static const auto stream = standardStream<Writer, ConsoleWriter>(STD_ERROR_HANDLE);
  return *stream;
}

bool isInteractive() {
  return isConsole(GetStdHandle(STD_INPUT_HANDLE)) && isConsole(GetStdHandle(STD_ERROR_HANDLE));
}

} // namespace quorvex
