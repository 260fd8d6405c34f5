#include "platform/basedirs.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

std::string userBaseDir(const char* variable, const char* homeFallback)
{
    if(const char* value = std::getenv(variable); value && value[0] == '/')
        return value;
    if(const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/" + homeFallback;
    const passwd* user = ::getpwuid(::getuid());
    return user && user->pw_dir ? std::string(user->pw_dir) + "/" + homeFallback : std::string();
}
