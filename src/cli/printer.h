// A command's events: JSON lines on standard output, or text for people on standard error.
#pragma once

#include "base/stream.h"
#include "cli/result.h"

namespace quorvex {

struct Progress {
  // The members of the JSON event, in its order. What is empty is left out.
  std::string phase;
  std::string code;
  std::string variable;
  Mode mode = Mode::none;
  std::string webhookId;
  std::string forwardTo;
  Strings eventTypes;
  std::string eventType;
  std::string deliveryId;
  std::optional<int> statusCode;
  std::string reason;
  std::optional<std::int64_t> durationMs;

  // The lines of text mode. A warning begins with "!".
  Strings text;
};

class Printer {
public:
  Printer(Context ctx, Writer& out, Writer& err, bool json)
      : ctx_(std::move(ctx)), out_(out), err_(err), json_(json) {}

  bool json() const { return json_; }

  // Dropped after Ctrl+C when nobody reads, so that the command can still wind up.
  void progress(const Progress& event) const;
  void authorizationRequired(std::string_view verificationUri, std::string_view userCode) const;
  // Writes the result and gives the exit status.
  int emit(const Result& result) const;

private:
  Expected<> writeJson(const json::Value& event) const;

  Context ctx_;
  Writer& out_;
  Writer& err_;
  bool json_;
};

} // namespace quorvex
