#include "platform/process.h"

#include "platform/path.h"
#include "platform/system.h"
#include "platform/windows/child_streams.h"
#include "platform/windows/command_line.h"
#include "platform/windows/wide.h"

#include <memory>
#include <thread>

namespace quorvex {
namespace {

// What a killed child reports on other systems.
constexpr UINT killedExitCode = 128 + 9;

struct Child {
  Handle process;
  // Holds the child's own children too. Behind a batch file, those are the real program.
  Handle job;
};

// "name=value" entries, each ended by a null and sorted by name, as Windows wants them.
Expected<std::wstring> childEnvironment(const Process& process) {
  const auto byName = [](const std::wstring& a, const std::wstring& b) {
    return compareNames(a, b) < 0;
  };
  std::map<std::wstring, std::wstring, decltype(byName)> variables;
  for (const auto& [name, value] : process.variables) {
    if (name.contains('\0') || value.contains('\0'))
      return fail(systemError("exec", ERROR_INVALID_PARAMETER));
    variables.emplace(toWide(name), toWide('=' + value));
  }
  const std::unique_ptr<wchar_t, decltype(&FreeEnvironmentStringsW)> inherited(
      GetEnvironmentStringsW(), FreeEnvironmentStringsW);
  for (std::wstring_view entry = inherited.get(); !entry.empty(); entry = entry.end() + 1) {
    // The names under which cmd.exe keeps each drive's directory start with "=".
    const std::wstring_view name = entry.substr(0, entry.find(L'=', 1));
    variables.emplace(name, entry.substr(name.size()));
  }

  std::wstring block;
  for (const auto& [name, assignment] : variables)
    block += name + assignment + L'\0';
  return block + L'\0';
}

// The start-up settings by which a child gets its three streams and no other handle of ours.
class Startup {
public:
  explicit Startup(const ChildStreams& streams) : handles_(streams.childEnds()) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    attributes_.resize(size);
    info_ = {.StartupInfo = {.cb = sizeof info_,
                             .dwFlags = STARTF_USESTDHANDLES,
                             .hStdInput = handles_[0],
                             .hStdOutput = handles_[1],
                             .hStdError = handles_[2]},
             .lpAttributeList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes_.data())};
    InitializeProcThreadAttributeList(info_.lpAttributeList, 1, 0, &size);
    UpdateProcThreadAttribute(info_.lpAttributeList, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                              handles_.data(), sizeof handles_, nullptr, nullptr);
  }
  Startup(const Startup&) = delete;
  Startup& operator=(const Startup&) = delete;
  ~Startup() { DeleteProcThreadAttributeList(info_.lpAttributeList); }

  STARTUPINFOW* get() { return &info_.StartupInfo; }

private:
  std::array<HANDLE, 3> handles_;
  std::vector<std::byte> attributes_;
  STARTUPINFOEXW info_;
};

Expected<Handle> makeJob() {
  Handle job = TRY(owned("exec", CreateJobObjectW(nullptr, nullptr)));
  // A program that asks to start a daemon outside its job would otherwise fail to.
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{
      .BasicLimitInformation = {.LimitFlags = JOB_OBJECT_LIMIT_BREAKAWAY_OK}};
  SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);
  return job;
}

Expected<Child> spawn(const Process& process, const ChildStreams& streams) {
  const std::string ourDirectory = TRY(workingDirectory());
  const std::string directory = joinPath(ourDirectory, process.directory);
  // A relative path starts from the child's directory, as it does on other systems.
  const std::string& name = process.words.front();
  const std::string program =
      TRY(findProgram(baseName(name) == name ? name : joinPath(directory, name)));
  const CommandLine command = TRY(commandLineFor(program, std::span(process.words).subspan(1)));
  std::wstring environment = TRY(childEnvironment(process));
  Handle job = TRY(makeJob());

  // Suspended, so that it starts nothing before it is in the job.
  constexpr DWORD flags =
      CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT;
  Startup startup(streams);
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(toWide(command.application).c_str(), toWide(command.text).data(), nullptr,
                      nullptr, TRUE, flags, environment.data(), toWide(directory).c_str(),
                      startup.get(), &started))
    return fail(systemError("exec"));
  const Handle thread(started.hThread);
  AssignProcessToJobObject(job.get(), started.hProcess);
  ResumeThread(thread.get());
  return Child{Handle(started.hProcess), std::move(job)};
}

// Waits until the child has ended, or `patience` has passed since the context was cancelled. Tells
// whether the child has to be killed.
bool outstays(const Context& ctx, const Child& child, Duration patience) {
  const StopEvent cancelled(ctx.token());
  const std::array watched{child.process.get(), cancelled.get()};
  WaitForMultipleObjects(watched.size(), watched.data(), FALSE, INFINITE);
  return WaitForSingleObject(child.process.get(), static_cast<DWORD>(patience.count())) ==
         WAIT_TIMEOUT;
}

void kill(const Child& child) {
  // The child itself first, since a job that we are in may have kept it out of ours.
  TerminateProcess(child.process.get(), killedExitCode);
  TerminateJobObject(child.job.get(), killedExitCode);
}

int reap(const Child& child) {
  WaitForSingleObject(child.process.get(), INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(child.process.get(), &code);
  return static_cast<int>(code);
}

} // namespace

// No interrupt is sent: the console gives its own to all the programs that share it.
Expected<int> runProcess(const Context& ctx, const Process& process) {
  TRY(ctx.check());
  const bool interrupts = process.onCancel == Process::OnCancel::interrupt;
  ChildStreams streams = TRY(ChildStreams::open(process));
  const Child child = TRY(spawn(process, streams));
  streams.closeChildEnds();

  std::stop_source abandon;
  std::jthread copier([&](const std::stop_token& ended) {
    streams.copy(ended, abandon.get_token(), process.grace);
  });
  if (outstays(ctx, child, interrupts ? process.grace : Duration::zero())) {
    kill(child);
    abandon.request_stop();
  }
  // The offspring of an interrupted child get their time to wind up. A cancellation that comes
  // only now is meant for this wait.
  const std::stop_callback late(interrupts && ctx.cancelled() ? std::stop_token() : ctx.token(),
                                [&] { abandon.request_stop(); });
  copier.request_stop();
  copier.join();
  return reap(child);
}

} // namespace quorvex
