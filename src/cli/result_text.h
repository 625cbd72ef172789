// A result as text for people.
#pragma once

#include "cli/result.h"

namespace quorvex {

inline constexpr std::string_view fullResourceHint = "Add --json for the full resource.";

std::string resultText(const Result& result);

// A string, number or boolean of the service's JSON as text; empty for any other value.
std::string scalarText(std::optional<json::Raw> value);

} // namespace quorvex
