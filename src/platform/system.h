// What the operating system tells a process about its surroundings.
#pragma once

#include "base/error.h"
#include "base/text.h"

#include <functional>

namespace quorvex {

// Looks an environment variable up; one that is not set reads as empty.
using Getenv = std::function<std::string(std::string_view name)>;

std::string getEnvironmentVariable(std::string_view name);

// The words of the command line, without the program's name.
Strings programArguments(int argc, char** argv);

Expected<std::string> workingDirectory();

// Empty when it is unknown.
std::string homeDirectory(const Getenv& getenv);

// Where programs keep a user's settings; empty when the environment names no such place.
std::string configDirectory(const Getenv& getenv);

} // namespace quorvex
