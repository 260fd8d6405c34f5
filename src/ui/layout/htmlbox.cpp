#include "ui/layout/htmlbox.h"

namespace html {

namespace {
int32_t s_updateGeneration = 0;
}

int32_t updateGeneration()
{
    return s_updateGeneration;
}

void advanceUpdateGeneration()
{
    ++s_updateGeneration;
}

} // namespace html
