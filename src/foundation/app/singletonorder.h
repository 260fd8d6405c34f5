#pragma once

// The engine's singletons live in one unit per layer, in the order they depend on each other.
// g++ orders units arbitrarily, so a priority makes both units run before every other static
// object of the program, the framework's before the client's; at exit they go in reverse.
#define KORVO_FRAMEWORK_SINGLETON __attribute__((init_priority(1000)))
#define KORVO_CLIENT_SINGLETON __attribute__((init_priority(2000)))
