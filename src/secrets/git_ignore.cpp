/*
 * Makes sure that Git ignores the env file, asking Git itself instead of interpreting its rules.
 * `ensureIgnored` leaves early when there is no work tree or the file is ignored already, and
 * refuses a tracked file. Only a clear "not ignored" leads to a new line in .gitignore, and Git is
 * then asked again whether that line worked.
 */
#include "secrets/git_ignore.h"

#include "cli/words.h"
#include "platform/path.h"
#include "secrets/env_target.h"

namespace quorvex {
namespace {

std::string gitignoreEscape(std::string_view path) {
  std::string escaped;
  for (const char c : path) {
    if (std::string_view(R"(\*?[]!# )").contains(c))
      escaped += '\\';
    escaped += c;
  }
  return escaped;
}

Result ignoreFileFailure(std::string_view verb) {
  return envFailure(
      "ignore-file-invalid", format("The CLI could not {} .gitignore.", verb),
      {"Make .gitignore a regular file you can write, not a symbolic link or directory."});
}

Step<std::string> readIgnoreFile(const std::string& path) {
  const auto info = linkInfo(path);
  // A missing file is an empty one, to which the first rule can be added.
  if (!info && info.error().is(Error::Kind::notFound))
    return "";
  if (isKind(info, FileInfo::Kind::regular))
    if (auto content = readFile(path))
      return std::move(*content);
  return fail(ignoreFileFailure("read"));
}

Step<> appendRule(const std::string& path, std::string_view rel) {
  const std::string content = TRY(readIgnoreFile(path));
  const std::string_view eol = lineEndingOf(content);
  const bool atLineStart = content.empty() || content.ends_with('\n');
  // The leading slash ties the rule to this directory, so files of the same name further down are
  // unaffected. After "dist" with no line break, "\n/.env\n" is added.
  if (!appendToFile(path, format("{}/{}{}", atLineStart ? "" : eol, gitignoreEscape(rel), eol),
                    0644))
    return fail(ignoreFileFailure("update"));
  return {};
}

} // namespace

Step<> ensureIgnored(const Context& ctx, const Exec& x, const std::string& directory,
                     const std::string& rel) {
  // Git's exit status is its answer; -1 when there is no Git to ask.
  const auto git = [&](Strings words) -> Step<int> {
    words.insert(words.begin(), "git");
    const int status =
        x.env.run(ctx, {.words = words, .directory = directory, .input = ""}).value_or(-1);
    // A cancelled run has no meaningful status, and must not be taken for one of Git's answers.
    return ctx.cancelled() ? fail(stopped()) : Step<int>(status);
  };
  // The "--" keeps a path that begins with a dash from being read as an option.
  const Strings checkIgnore{"check-ignore", "-q", "--", rel};

  // The -1 for a missing Git ends here too, as there is nothing to protect the file from.
  if (const int inWorkTree = TRY(git({"rev-parse", "--is-inside-work-tree"})); inWorkTree != 0)
    return {};
  // Asked before the ignore rules, because they have no effect on a file that is already tracked.
  if (const int tracked = TRY(git({"ls-files", "--error-unmatch", "--", rel})); tracked == 0)
    return fail(
        envFailure("env-tracked", format("Git tracks {}.", rel),
                   {format("Remove it from Git tracking (git rm --cached {}), then try again.",
                           shellQuote(rel))}));
  const int ignored = TRY(git(checkIgnore));
  if (ignored == 0)
    return {};
  // Git says 1 for "not ignored"; other statuses mean that it could not decide, and then
  // .gitignore is left alone.
  if (ignored != 1)
    return fail(envFailure("env-not-ignored",
                           format("Git could not tell whether it ignores {}.", rel),
                           {"Add it to .gitignore, then try again."}));

  TRY(appendRule(joinPath(directory, ".gitignore"), rel));
  // A .gitignore nearer to the file can still overrule the new line.
  if (const int ignoredNow = TRY(git(checkIgnore)); ignoredNow != 0)
    return fail(envFailure(
        "env-not-ignored",
        format("Git still does not ignore {} after the CLI added it to .gitignore.", rel),
        {"Remove any rule that un-ignores it (such as !.env), then try again."}));
  x.out.progress({.phase = "env_file",
                  .code = "gitignore_updated",
                  .text = {format("Added {} to .gitignore", rel)}});
  return {};
}

} // namespace quorvex
