// The failed results of requests that were refused, lost or answered unreadably.
#pragma once

#include "cli/result.h"
#include "net/http.h"

namespace quorvex {

// What can be read of the answer as a problem document.
ApiProblem problemOf(const HttpResponse& answer);
// Its code, else the last element of its type.
std::string problemCode(const ApiProblem& problem);

// For an answer outside 2xx.
Result failureFor(const HttpResponse& answer, Credential credential, Mode mode);
Result networkFailure(const SendError& error);
Result unreadableAnswer();

inline constexpr const char* checkNetworkAdvice =
    "Check your network connection or proxy, then try again.";
inline constexpr const char* waitAdvice = "Wait a minute, then try again.";
inline constexpr const char* signInAgainAdvice = "Run quorvex login to sign in again.";

} // namespace quorvex
