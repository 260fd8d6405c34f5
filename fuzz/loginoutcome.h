#pragma once

// What every login must end in, whatever the service sent: an accepted login whose texts read
// back as JSON, or a refusal with a message for the player: an empty one only as the service's
// own "errorMessage", given with the service's code (or, for a code of -1, an answer holding that
// key, perhaps spelled with escapes).
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "net/http/loginhttp.h"

inline void checkLoginOutcome(bool accepted, const LoginHttp::Outcome& outcome, std::string_view answer)
{
    if(!accepted) {
        const bool ownText = outcome.code != -1 || answer.find("errorMessage") != std::string_view::npos ||
                             answer.find('\\') != std::string_view::npos;
        if(outcome.message.empty() && !ownText)
            std::abort();
        return;
    }
    for(const std::string* text : {&outcome.session, &outcome.worlds, &outcome.characters})
        if(!nlohmann::json::accept(*text))
            std::abort();
}
