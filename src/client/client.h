#pragma once

#include <string>
#include <vector>

// The game client proper. Its init registers the client's scripting interface and brings up the
// game singletons; both grow as the game subsystems arrive.
class Client
{
public:
    void init(std::vector<std::string>& args);
    void terminate();
};

extern Client g_client;
