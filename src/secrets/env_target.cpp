/*
 * Edits single assignments in an env file and leaves the other lines as they are.
 * `EnvTarget::parse` notes for each slot the line and value of its assignment, or refuses a form
 * that it could not rewrite faithfully. `EnvTarget::write` later takes a lock, checks that the
 * file still equals `orig`, and replaces it with text built from `orig` and those line numbers. So
 * `orig` and the slots must not change between the two.
 */
#include "secrets/env_target.h"

#include "base/pattern.h"
#include "base/unicode.h"

#include <algorithm>

namespace quorvex {
namespace {

const Pattern envNamePattern{"^[A-Za-z_][A-Za-z0-9_]*$"};
// The line "export A = b" gives the name "A" and the value " b". A line that starts with "#" does
// not match, so a commented assignment is passed over.
const Pattern assignmentPattern{R"(^\s*(?:export\s+)?([A-Za-z_][A-Za-z0-9_]*)\s*=(.*)$)"};

std::string_view withoutEnding(std::string_view line) {
  return trimRight(line, "\r\n");
}

// Each line with its own ending.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    // "a\nb" gives "a\n" and "b". Without a line break the length asked for is one too many, which
    // `substr` cuts to what is there.
    lines.push_back(text.substr(0, std::min(text.find('\n'), text.size()) + 1));
    text.remove_prefix(lines.back().size());
  }
  return lines;
}

// A quote matters only at the start, so ab"c is plain, and so is an empty value.
bool isPlainValue(std::string_view value) {
  return value.find_first_of("\"'`") != 0 && !value.ends_with('\\') &&
         value.find_first_of(" \t#") == std::string_view::npos;
}

Step<> recordAssignment(EnvSlot& slot, std::size_t line, std::string_view value) {
  if (slot.line)
    return fail(envFailure("ambiguous-assignment",
                           format("The env file assigns {} more than once.", slot.variable),
                           {"Keep one assignment, then try again."}));
  if (!isPlainValue(value))
    return fail(envFailure(
        "unsupported-env-syntax",
        format("The value of {} is quoted, has a comment or continues onto the next line. The CLI "
               "only edits plain NAME=value lines.",
               slot.variable),
        {"Write the value without quotes, or remove the line and let the CLI write it."}));
  slot.line = line;
  slot.current = value;
  return {};
}

// Slots without a line are gathered and added at the end in slot order. A missing file counts as
// empty text, so then every slot is added.
std::string content(const EnvTarget& target, const Strings& values) {
  const std::string_view orig = target.orig ? *target.orig : std::string_view();
  const std::string_view eol = lineEndingOf(orig);
  const auto origLines = linesOf(orig);
  Strings lines(origLines.begin(), origLines.end());
  std::string appended;
  for (std::size_t i = 0; i < target.slots.size(); ++i) {
    const EnvSlot& slot = target.slots[i];
    if (!slot.line) {
      appended += format("{}={}{}", slot.variable, values.at(i), eol);
      continue;
    }
    std::string& line = lines[*slot.line];
    // The pattern allows no "=" before the one that assigns, so the first is the right one.
    // "export A = old\r\n" becomes "export A =new\r\n": what precedes the value and the line's
    // ending both stay.
    const std::size_t valueStart = line.find('=') + 1;
    line.replace(valueStart, withoutEnding(line).size() - valueStart, values.at(i));
  }
  // Otherwise a last line "A=1" without a line break would run into the first added variable.
  if (!appended.empty() && !orig.empty() && !orig.ends_with('\n'))
    lines.emplace_back(eol);
  return join(lines, "") + appended;
}

bool isUnchanged(const EnvTarget& target) {
  // One byte more than expected is enough to show that the file has grown.
  const auto now = readFile(target.abs, target.orig ? target.orig->size() + 1 : 0);
  if (target.orig)
    return now == *target.orig;
  // A file that has appeared since counts as a change, and so does one whose absence can't be
  // confirmed.
  return !now && now.error().is(Error::Kind::notFound);
}

} // namespace

Step<> EnvTarget::parse() {
  if (!orig)
    return {};
  if (!isValidUtf8(*orig))
    return fail(envFailure("unsupported-env-syntax", "The env file is not UTF-8."));
  // Dropping the byte order mark lets the first line match. It takes no line away, so the numbers
  // also fit `orig` as `content` splits it.
  const auto lines = linesOf(withoutByteOrderMark(*orig));
  for (std::size_t line = 0; line < lines.size(); ++line) {
    const auto groups = assignmentPattern.find(withoutEnding(lines[line]));
    for (EnvSlot& slot : slots)
      if (groups && (*groups)[1] == slot.variable)
        TRY(recordAssignment(slot, line, trimSpace((*groups)[2])));
  }
  return {};
}

std::expected<void, std::string> EnvTarget::write(const Strings& values) const {
  const std::unexpected<std::string> invalid("env-target-invalid");
  // The values are the service's, and a line break in one would add lines of its choosing.
  if (std::ranges::any_of(runes(join(values, " ")), isControl))
    return invalid;

  const std::string lockPath = abs + ".quorvex-lock";
  if (const auto locked = createExclusively(lockPath, 0600); !locked)
    return locked.error().is(Error::Kind::exists) ? std::unexpected<std::string>("env-locked")
                                                  : invalid;
  const ScopedFile lock(lockPath);
  // Checked under the lock, so that another run of this function can't write between the check and
  // the replacement.
  if (!isUnchanged(*this))
    return std::unexpected("env-changed");
  if (!replaceFile(abs, content(*this, values),
                   {.temporaryPrefix = ".quorvex-env-",
                    .permissions = perm,
                    .keepAccessList = true,
                    .flush = true}))
    return invalid;
  return {};
}

Result envFailure(std::string code, std::string_view message, Strings nextActions) {
  return failure(std::move(code), format("{} The env file was not changed.", message),
                 std::move(nextActions));
}

bool isEnvName(std::string_view name) {
  return envNamePattern.matches(name);
}

} // namespace quorvex
