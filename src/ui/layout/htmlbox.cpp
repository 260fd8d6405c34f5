#include "ui/layout/htmlbox.h"

namespace html {

namespace {
// From 1: a rule stamped 0 when it was set is never taken for one resolved in the running flush.
int32_t s_updateGeneration = 1;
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
