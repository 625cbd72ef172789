// The child program of the Windows tests: it reports on its standard output what it finds.
#include "platform/console.h"
#include "platform/signals.h"
#include "platform/system.h"
#include "platform/windows/command_line.h"
#include "platform/windows/wide.h"

#include <array>
#include <bit>
#include <thread>

namespace quorvex::test {
namespace {

// Runs the probe again on a hidden console of its own, where no event can reach another test.
void runOnNewConsole(std::span<const std::string> words) {
  const std::string self = toUtf8(filledBy(
      [](wchar_t* buffer, DWORD size) { return GetModuleFileNameW(nullptr, buffer, size); }));
  std::wstring line = toWide(commandLineFor(self, words).value().text);
  STARTUPINFOW startup{.cb = sizeof startup,
                       .dwFlags = STARTF_USESTDHANDLES,
                       .hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE)};
  PROCESS_INFORMATION child{};
  if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                     nullptr, &startup, &child))
    WaitForSingleObject(child.hProcess, INFINITE);
}

// For standard input and standard error; standard output stays the test's pipe.
void useConsole() {
  for (const auto& [stream, device] :
       {std::pair(STD_INPUT_HANDLE, L"CONIN$"), std::pair(STD_ERROR_HANDLE, L"CONOUT$")})
    SetStdHandle(stream, CreateFileW(device, GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                     nullptr));
}

// Writes the text a byte at a time, and gives the screen's first line.
std::string shown(std::string_view text) {
  useConsole();
  for (const char& byte : text)
    standardError().print({&byte, 1});
  std::array<wchar_t, 40> line{};
  DWORD count = 0;
  ReadConsoleOutputCharacterW(GetStdHandle(STD_ERROR_HANDLE), line.data(), line.size(), {}, &count);
  return std::string(trimSpace(toUtf8({line.data(), count})));
}

// Presses the keys, and gives the line that is then read, a byte at a time.
std::string typed(std::string_view keys) {
  useConsole();
  for (const wchar_t key : toWide(keys)) {
    INPUT_RECORD press{.EventType = KEY_EVENT};
    press.Event.KeyEvent = {.bKeyDown = TRUE,
                            .wRepeatCount = 1,
                            .wVirtualKeyCode = static_cast<WORD>(key == '\r' ? VK_RETURN : 0),
                            .uChar = {key}};
    DWORD count = 0;
    WriteConsoleInputW(GetStdHandle(STD_INPUT_HANDLE), &press, 1, &count);
  }
  std::string line;
  for (char byte = 0; isInteractive() && byte != '\n'; line += byte)
    if (standardInput().read({}, {&byte, 1}) != 1)
      break;
  return line;
}

// Wine's console sends only Ctrl+C, so the others are fed to the routine that takes them in.
void sendEvent(std::string_view name) {
  if (name == "Ctrl+C") {
    GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    return;
  }
  const auto routine = std::bit_cast<DWORD (*)(DWORD_PTR)>(
      GetProcAddress(GetModuleHandleW(L"kernelbase.dll"), "CtrlRoutine"));
  routine(name == "Ctrl+Break" ? CTRL_BREAK_EVENT : CTRL_CLOSE_EVENT);
}

std::string promptEndedBy(const std::string& event) {
  useConsole();
  SetConsoleCtrlHandler(nullptr, FALSE); // the test runner may have had Ctrl+C ignored
  const Context ctx = cancelOnInterrupt();
  std::thread([event] {
    ::Sleep(100); // usually enough for the read to be under way; either order must work
    sendEvent(event);
  }).detach();
  char byte = 0;
  const auto count = standardInput().read(ctx, {&byte, 1});
  return count ? "answered" : count.error().text;
}

// The entries of the environment that have this name, in whatever case.
std::string entriesOf(std::string_view name) {
  Strings entries;
  for (std::wstring_view entry = GetEnvironmentStringsW(); !entry.empty(); entry = entry.end() + 1)
    if (const std::string text = toUtf8(entry); equalsIgnoringCase(cut(text, '=').before, name))
      entries.push_back(text);
  return join(entries, "\n");
}

std::string report(const Strings& words) {
  const std::string& what = words.at(0);
  if (what == "console") {
    runOnNewConsole(std::span(words).subspan(1));
    return "";
  }
  if (what == "show")
    return shown(words.at(1));
  if (what == "type")
    return typed(words.at(1));
  if (what == "send")
    return promptEndedBy(words.at(1));
  if (what == "variable")
    return entriesOf(words.at(1));
  if (what == "set-event")
    return SetEvent(reinterpret_cast<HANDLE>(parseInteger(words.at(1)).value())) ? "set" : "";
  return join(words, "\n");
}

} // namespace
} // namespace quorvex::test

int main(int argc, char** argv) {
  using namespace quorvex;
  setUpStandardStreams();
  const std::string text = test::report(programArguments(argc, argv));
  standardOutput().print(text);
}
