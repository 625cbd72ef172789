/*
 * Finds the heading that people see for a result code. There is one table for failures and one for
 * results that succeeded in full or in part, and both are searched by `titleIn`. A code that is in
 * neither place is not an error: its own words become the title through `humanize`. So the tables
 * need an entry only where those words would read badly or say too little.
 */
#include "cli/titles.h"

#include "base/text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <span>

namespace quorvex {
namespace {

// Both members are views of string literals, so the tables can be built at compile time and hold
// no text of their own.
struct Title {
  std::string_view code;
  std::string_view text;
};

// The codes are the ones given to `failure`, with hyphens, and must match letter for letter. A
// misspelt one does no more harm than to show the fallback title. The order is free, but of two
// entries with the same code only the first would be found. The size is deduced, so a new entry
// needs no count changed.
constexpr auto failureTitles = std::to_array<Title>({
    {"invalid-options", "Invalid command options"},
    {"confirmation-required", "Confirmation required"},
    {"confirmation-declined", "Nothing changed; the change was not confirmed"},
    {"authorization-required", "Not signed in"},
    {"sign-in-required", "Sign-in required"},
    {"authorization-canceled", "Canceled"},
    {"authorization-denied", "Sign-in was denied"},
    {"authorization-expired", "The sign-in code expired"},
    {"authorization-failed", "Sign-in failed"},
    {"oauth-network-error", "Could not reach the sign-in service"},
    {"oauth-response-invalid", "The sign-in service sent an unexpected response"},
    {"invalid-cli-token", "The sign-in is no longer valid"},
    {"cli-authorization-revoked", "The sign-in was revoked"},
    {"credential-store-unavailable", "The credential store is not usable"},
    {"credential-conflict", "The env variable already holds a different key"},
    {"mode-mismatch", "The env variable holds a key of the other mode"},
    {"not-revealable", "A live key's value cannot be shown again"},
    {"pipe-requires-overlap", "A piped live roll needs --overlap"},
    {"pipe-command-failed", "The command given to --pipe failed"},
    {"env-tracked", "The env file is tracked by Git"},
    {"env-not-ignored", "The env file is not ignored by Git"},
    {"env-locked", "The env file is in use by another command"},
    {"env-changed", "The env file changed while the command ran"},
    {"env-permissions-unsafe", "The env file is not owned by you"},
    {"env-parent-missing", "The env file's directory does not exist"},
    {"env-target-invalid", "The env file is not a regular file"},
    {"unsupported-env-syntax", "The env file uses syntax the CLI cannot edit safely"},
    {"ignore-file-invalid", "The ignore file could not be read"},
    {"invalid-env-path", "The env file is outside the current directory"},
    {"reserved-env-path", "That file cannot be used as an env file"},
    {"ambiguous-assignment", "The env file assigns the variable more than once"},
    {"secondary-secret-required", "A second webhook needs its own secret variable"},
    {"invalid-description", "The description is too long"},
    {"cli-key-limit-reached", "API key limit reached"},
    {"tunnel-start-failed", "The tunnel could not start"},
    {"tunnel-closed", "The tunnel closed"},
    {"cli-network-error", "Could not reach Quorvex"},
    {"too-many-requests", "Too many requests"},
    {"cli-service-unavailable", "Quorvex is temporarily unavailable"},
    {"api-error", "Quorvex refused the request"},
    {"api-key-missing", "The API key's env variable is not set"},
    {"api-key-invalid", "The env variable does not hold a usable API key"},
    {"api-key-mode-mismatch", "The API key and --mode disagree"},
    {"api-key-rejected", "Quorvex refused the API key"},
    {"mode-error", "The resource is in the other mode"},
    {"live-mode-unavailable", "Live mode is not available"},
    {"not-found", "Not found"},
    {"validation-error", "The request has invalid fields"},
    {"request-too-large", "The request is too large"},
    {"unsupported-media-type", "The file type is not supported"},
    {"upload-failed", "The upload failed"},
    {"command-failed", "The command failed"},
});

// Codes with underscores, for results whose status is not failed. Partial results are looked up
// here too, which is why the table also holds titles such as "Key created but not saved to the env
// file". Codes whose words are good enough are absent: "envelope_retrieved" becomes "Envelope
// retrieved" without an entry.
constexpr auto successTitles = std::to_array<Title>({
    {"credentials_saved", "API key saved to the env file"},
    {"credentials_unchanged", "API key already in the env file"},
    {"credentials_retained", "Existing live key kept"},
    {"credentials_write_failed", "Key created but not saved to the env file"},
    {"key_revoked", "API key revoked"},
    {"keys_listed", "API keys"},
    {"keys_listed_partial", "API keys of one mode only; the other could not be listed"},
    {"agent_setup_failed", "API key saved, but agent setup failed"},
    {"listener_ready", "Listening for test webhooks"},
    {"listener_stopped", "Listener stopped and endpoint disabled"},
    {"listener_superseded", "Another listener took over this endpoint"},
    {"listener_webhook_absent", "The webhook endpoint no longer exists"},
    {"listener_cleanup_unavailable", "Could not confirm the endpoint was disabled"},
    {"example_sent", "Example event sent"},
    {"logged_in", "Signed in"},
    {"already_logged_in", "Already signed in"},
    {"signed_in", "Signed in"},
    {"logged_out", "Signed out"},
    {"not_logged_in", "Not signed in"},
    {"logout_revocation_unconfirmed", "Signed out here; revocation could not be confirmed"},
    {"secret_written", "Secret written to the env file"},
    {"secret_revealed", "Secret printed to stdout"},
    {"secret_piped", "Secret sent to the command's stdin"},
    {"overlap_ended", "Overlap ended; the previous value no longer works"},
    {"secret_rotated", "Signing secret rotated"},
    {"run_finished", "Command finished"},
    {"envelope_creation_unconfirmed", "Envelope creation could not be confirmed"},
    {"envelope_cancel_unconfirmed", "Envelope cancellation could not be confirmed"},
    {"envelope_delete_unconfirmed", "Envelope deletion could not be confirmed"},
    {"resend_unconfirmed", "Resend could not be confirmed"},
    {"replace_unconfirmed", "Replacement could not be confirmed"},
    {"ceremony_creation_unconfirmed", "Ceremony creation could not be confirmed"},
    {"key_creation_unconfirmed", "Key creation could not be confirmed"},
    {"key_roll_unconfirmed", "Key roll could not be confirmed"},
    {"key_revoke_unconfirmed", "Key revocation could not be confirmed"},
    {"overlap_end_unconfirmed", "Ending the overlap could not be confirmed"},
    {"upload_unconfirmed", "Upload could not be confirmed"},
    {"upload_store_unconfirmed", "Storing the upload could not be confirmed"},
    {"secret_rotation_unconfirmed", "Secret rotation could not be confirmed"},
});

// Splits the code at hyphens and underscores, joins the words with spaces and raises the first
// letter: "upload_stored" gives "Upload stored". Other letters stay as they are, so an
// abbreviation comes out wrong, as in "Api" for "api", and such a code needs an entry in its
// table.
std::string humanize(std::string_view code) {
  std::string title = join(fields(code, "-_"), " ");
  // An empty code gives an empty title, which has no first letter to raise. The cast to unsigned
  // char is needed because `std::toupper` is undefined for negative values, which a plain char can
  // hold.
  if (!title.empty())
    title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
  return title;
}

// Takes a span because the two tables have different lengths and so different types.
std::string titleIn(std::span<const Title> titles, std::string_view code) {
  // A linear search by the `code` member; the tables are short and a command looks up a title
  // about once.
  const auto title = std::ranges::find(titles, code, &Title::code);
  // The fallback makes the lookup total, so callers need no check for an unknown code. The text is
  // copied into a string, since `humanize` has to return one as well.
  return title == titles.end() ? humanize(code) : std::string(title->text);
}

} // namespace

// The title line puts the code in brackets after this title, so a general wording here still
// leaves the exact failure visible.
std::string failureTitle(std::string_view code) {
  return titleIn(failureTitles, code);
}

// Used when a result has no headline of its own. The code is not shown beside this title, so the
// wording has to stand by itself.
std::string successTitle(std::string_view code) {
  return titleIn(successTitles, code);
}

} // namespace quorvex
