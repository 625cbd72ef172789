// File descriptors and system errors, for the other POSIX bodies.
#pragma once

#include "base/stream.h"

#include <cerrno>
#include <utility>

namespace quorvex {

// "operation: cause" of an errno value.
Error systemError(std::string_view operation, int number = errno);

class Descriptor {
public:
  Descriptor() = default;
  explicit Descriptor(int number) : number_(number) {}
  Descriptor(Descriptor&& other) noexcept : number_(std::exchange(other.number_, -1)) {}
  Descriptor& operator=(Descriptor other) noexcept {
    std::swap(number_, other.number_);
    return *this;
  }
  ~Descriptor() { static_cast<void>(close()); }

  int get() const { return number_; }
  explicit operator bool() const { return number_ >= 0; }
  Expected<> close();

private:
  int number_ = -1;
};

struct Pipe {
  Descriptor read;
  Descriptor write;
};
Expected<Pipe> makePipe();

// A descriptor that becomes readable once a stop is requested, to be polled beside others.
class StopEvent {
public:
  explicit StopEvent(const std::stop_token& stop);
  int get() const { return event_.get(); }

private:
  Descriptor event_;
  std::stop_callback<std::function<void()>> callback_;
};

// Reads and writes a descriptor that it does not own, blocking or not.
class DescriptorStream final : public Reader, public Writer {
public:
  explicit DescriptorStream(int number) : number_(number) {}

  Expected<std::size_t> read(const Context& ctx, std::span<char> buffer) override;
  Expected<> write(std::string_view bytes) override;
  bool awaitRoom(const Context& ctx) override;

private:
  int number_;
};

} // namespace quorvex
