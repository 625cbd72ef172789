// Handles and system errors, for the other Windows bodies.
#pragma once

#include "base/stream.h"

#include <windows.h>

#include <utility>

namespace quorvex {

// "operation: cause" of a system error code.
Error systemError(std::string_view operation, DWORD code = GetLastError());

class Handle {
public:
  Handle() = default;
  // Windows has two values for "none", and either makes an empty handle.
  explicit Handle(HANDLE value) : value_(value == INVALID_HANDLE_VALUE ? nullptr : value) {}
  Handle(Handle&& other) noexcept : value_(std::exchange(other.value_, nullptr)) {}
  Handle& operator=(Handle other) noexcept {
    std::swap(value_, other.value_);
    return *this;
  }
  ~Handle() {
    if (value_)
      CloseHandle(value_);
  }

  HANDLE get() const { return value_; }
  explicit operator bool() const { return value_ != nullptr; }

private:
  HANDLE value_ = nullptr;
};

// Takes what a function has just returned, or its error.
Expected<Handle> owned(std::string_view operation, HANDLE value);

enum class Inheritable : bool { no, yes };
Expected<Handle> duplicate(HANDLE original, Inheritable inheritable);

// An event that stays set once it is.
Handle makeEvent();

// An event that is set once a stop is requested, to be waited for beside other handles.
class StopEvent {
public:
  explicit StopEvent(const std::stop_token& stop);
  HANDLE get() const { return event_.get(); }

private:
  Handle event_;
  std::stop_callback<std::function<void()>> callback_;
};

// Reads and writes a file or a pipe that it does not own.
class HandleStream final : public Reader, public Writer {
public:
  explicit HandleStream(HANDLE handle) : handle_(handle) {}

  Expected<std::size_t> read(const Context& ctx, std::span<char> buffer) override;
  Expected<> write(std::string_view bytes) override;

private:
  HANDLE handle_;
};

// As much of `size` as one read or write is asked to move.
DWORD transferSize(std::size_t size);

} // namespace quorvex
