// A child process for tests, the same on every platform. Its arguments are steps to do in order:
//   out TEXT, err TEXT   writes the text
//   env NAME             writes the variable's value and a line feed
//   input-to-err         copies standard input to standard error
//   save FILE            copies standard input to the file
//   flood COUNT          writes so many bytes to standard error
//   sleep MILLISECONDS
//   exit CODE
#include "platform/console.h"
#include "platform/files.h"
#include "platform/system.h"

#include <thread>

int main(int argc, char** argv) {
  using namespace quorvex;
  setUpStandardStreams();
  const Strings words = programArguments(argc, argv);
  const auto input = [] { return readAll({}, standardInput(), std::string::npos).value_or(""); };
  for (auto word = words.begin(); word != words.end(); ++word) {
    const auto number = [&] { return parseInteger(*++word).value_or(0); };
    if (*word == "out")
      standardOutput().print(*++word);
    else if (*word == "err")
      standardError().print(*++word);
    else if (*word == "env")
      standardOutput().print(getEnvironmentVariable(*++word) + '\n');
    else if (*word == "input-to-err")
      standardError().print(input());
    else if (*word == "save" && !appendToFile(*++word, input(), 0600))
      return 1;
    else if (*word == "flood")
      standardError().print(std::string(static_cast<std::size_t>(number()), '.'));
    else if (*word == "sleep")
      std::this_thread::sleep_for(Duration(number()));
    else if (*word == "exit")
      return static_cast<int>(number());
  }
}
