#include "sound/audiolibrarylogs.h"

#include <cstdlib>
#include <dlfcn.h>
#include <mutex>

namespace {

// ALSA's error handler, as its header declares it; ALSA is reached through OpenAL Soft's
// backend, so the program neither links nor needs it.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsa()
{
    // The library stays loaded for the whole run: the handler must outlive every ALSA call.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if(!alsa)
        return;
    if(const auto setHandler = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        setHandler(ignoreAlsaMessage);
}

} // namespace

void quietAudioLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if(const char* level = std::getenv("ALSOFT_LOGLEVEL"); level && *level)
            return;
        // OpenAL Soft reads its log level when it first initialises, at the first OpenAL call.
        setenv("ALSOFT_LOGLEVEL", "0", 1);
        silenceAlsa();
    });
}
