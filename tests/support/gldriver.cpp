#include "support/gldriver.h"

#include <dlfcn.h>
#include <link.h>

#include <string_view>

void keepGlDriverLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            // Opening again takes a reference, and RTLD_NODELETE makes the library outlive it.
            if(name.ends_with("_dri.so"))
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
