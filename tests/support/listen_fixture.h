// Runs `listen` beside the test, against a stand-in that registers a listener and opens tunnels.
#pragma once

#include "support/cli_fixture.h"

#include <condition_variable>
#include <deque>
#include <future>

namespace quorvex::test {

inline const Answer registered =
    ok(Json{{"endpoint", {{"id", listenerId}}}, {"signing_secret", "whsec_1"}, {"lease", "lease-1"}}
           .dump());

// The command runs on a thread of its own. A test calls startListening(), takes tunnels from
// nextTunnel() as the command opens them, and ends with outcome() or interrupt(). The service's
// thread fills the queue of tunnels, so mutex_ guards it.
class Listen : public Cli {
protected:
  const std::string registerRoute = "POST /internal/v1/cli-listeners";
  const std::string startRoute = registerRoute + "/" + listenerId + "/start";
  const std::string stopRoute = registerRoute + "/" + listenerId + "/stop";
  const std::string tunnelPath = "/internal/v1/cli-listeners/" + listenerId + "/tunnel";
  const std::string tunnelRoute = "GET " + tunnelPath;

  Listen() {
    signIn();
    ctx = Context(ctrlC_.get_token());
    service.on(registerRoute, registered);
    service.on(startRoute, ok());
    service.on(stopRoute, ok());
    service.on(tunnelRoute, opensTunnel());
  }

  // The future from std::async waits in its destructor until the command returns. Without this
  // stop, a test that ended early would hang there.
  ~Listen() override { ctrlC_.request_stop(); }

  Answer opensTunnel() {
    return {.onSocket = [this](std::shared_ptr<Socket> socket) {
      const std::lock_guard lock(mutex_);
      tunnels_.push_back(std::move(socket));
      opened_.notify_all();
    }};
  }

  void startListening(const std::string& options) {
    // Copies the options, since the command's thread may still need them after this call has
    // returned.
    running_ = std::async(std::launch::async, [this, options] { return run("listen " + options); });
  }

  // Hands out each tunnel once, in the order of opening, and waits without a time limit until
  // there is one.
  std::shared_ptr<Socket> nextTunnel() {
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [&] { return !tunnels_.empty(); });
    auto socket = std::move(tunnels_.front());
    tunnels_.pop_front();
    return socket;
  }

  // The future gives its result once, so call either this or interrupt() after each
  // startListening().
  Outcome outcome() { return running_.get(); }
  Outcome interrupt() {
    ctrlC_.request_stop();
    return outcome();
  }

private:
  std::stop_source ctrlC_;
  std::mutex mutex_;
  std::condition_variable opened_;
  std::deque<std::shared_ptr<Socket>> tunnels_;
  std::future<Outcome> running_;
};

} // namespace quorvex::test
