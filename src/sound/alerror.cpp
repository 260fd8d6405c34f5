/*
 * Turns OpenAL's pending error into text, and logAlError puts that text into the caller's message.
 */
#include "sound/alerror.h"

#include <AL/al.h>
#include <fmt/format.h>

#include "foundation/log/logger.h"

std::string_view takeAlError()
{
    const ALenum error = alGetError();
    if(error == AL_NO_ERROR)
        return {};
    const char* text = alGetString(error);
    return text ? std::string_view(text) : std::string_view("unknown OpenAL error");
}

bool logAlError(std::string_view format)
{
    const std::string_view error = takeAlError();
    if(error.empty())
        return false;
    // The format is checked only at run time; a malformed one throws.
    g_logger.error(fmt::format(fmt::runtime(format), error));
    return true;
}
