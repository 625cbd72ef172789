// The three help texts.
#pragma once

#include "cli/command.h"

namespace quorvex {

std::string rootHelp(const Commands& table);
std::string groupHelp(const Commands& table, std::string_view group);
std::string commandHelp(const Command& command);

} // namespace quorvex
