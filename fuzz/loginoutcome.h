#pragma once

// What every login must end in, whatever the service sent: an accepted login whose texts read
// back as JSON, or a refusal with a message for the player.
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "net/http/loginhttp.h"

inline void checkLoginOutcome(bool accepted, const LoginHttp::Outcome& outcome)
{
    if(!accepted) {
        if(outcome.message.empty())
            std::abort();
        return;
    }
    for(const std::string* text : {&outcome.session, &outcome.worlds, &outcome.characters})
        if(!nlohmann::json::accept(*text))
            std::abort();
}
