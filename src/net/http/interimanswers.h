#pragma once

// An HTTP peer may send interim answers (1xx) before the final one, asked for or not ("100
// Continue", "103 Early Hints"): the clients drop them and read on. "101 Switching Protocols" is
// final: no request here asks for an upgrade, so it is an answer like any other that is no success.
namespace InterimAnswers {

// How many a client reads before it gives up on the final answer; their headers count towards the
// header bound of the answer that follows.
constexpr int Max = 8;

constexpr bool isInterim(unsigned status) { return status >= 100 && status <= 199 && status != 101; }

} // namespace InterimAnswers
