/*
 * Sends a command's events to one of two streams, chosen by `json_`: JSON objects on `out_`, one
 * to a line, or text on `err_`. In text mode `out_` carries nothing but a secret, so a caller can
 * capture it without the words around it. Progress and sign-in events ignore failed writes;
 * `emit`, which gives the exit status, acts on a failed write when a secret was at stake.
 */
#include "cli/printer.h"

#include "cli/result_text.h"
#include "cli/words.h"

#include <tuple>

namespace quorvex {

Expected<> Printer::writeJson(const json::Value& event) const {
  return out_.write(event.text() + '\n');
}

// Waits on the stream that this mode is about to use, before anything is built; without room the
// whole event is dropped.
void Printer::progress(const Progress& event) const {
  if (!(json_ ? out_ : err_).awaitRoom(ctx_))
    return;
  if (json_) {
    std::ignore = writeJson(json::Fields()
                                .add("type", "progress")
                                .add("phase", event.phase)
                                .add("code", event.code)
                                .addIfSet("variable", event.variable)
                                .addIfSet("mode", modeName(event.mode))
                                .addIfSet("webhook_id", event.webhookId)
                                .addIfSet("forward_to", event.forwardTo)
                                .addIfSet("event_types", event.eventTypes)
                                .addIfSet("event_type", event.eventType)
                                .addIfSet("delivery_id", event.deliveryId)
                                .addIfSet("status_code", event.statusCode)
                                .addIfSet("reason", event.reason)
                                .addIfSet("duration_ms", event.durationMs));
    return;
  }
  std::string text;
  for (const std::string& line : event.text)
    text += safeText(line) + '\n';
  // Marks the joined text once, not each line: {"a", "b"} gives "› a" and then "b". A warning
  // keeps its "!" as the only mark, and an event without text prints nothing.
  err_.print(text.empty() || text.starts_with('!') ? text : "› " + text);
}

void Printer::authorizationRequired(std::string_view verificationUri,
                                    std::string_view userCode) const {
  if (json_)
    std::ignore = writeJson(json::Fields()
                                .add("type", "authorization_required")
                                .add("verification_uri", verificationUri)
                                .add("user_code", userCode));
  else
    err_.print(format("To sign in, open this page and confirm the code:\n  {}\n  Code: {}\n"
                      "Waiting for the approval…\n",
                      safeText(verificationUri), safeText(userCode)));
}

int Printer::emit(const Result& result) const {
  Expected<> written;
  if (json_)
    written = writeJson(result.toJson());
  else if (!result.secret.empty())
    written = out_.write(result.secret + '\n');

  // Of all failed writes only this one matters: the value may never be shown again.
  if (!written && !result.secret.empty()) {
    // Goes to standard error even in JSON mode, because standard output has just failed. It
    // replaces the result altogether, so a command that succeeded still exits with 1.
    const Result lost =
        failure("command-failed", "The value could not be written to standard output.",
                result.ifSecretLost);
    err_.print(resultText(lost));
    return lost.exitCode();
  }
  if (!json_)
    err_.print(resultText(result));
  return result.exitCode();
}

} // namespace quorvex
