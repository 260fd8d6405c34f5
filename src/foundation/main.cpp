#include "foundation/logger.h"

int main(int argc, char** argv)
{
    g_logger.info("Application started");
    return 0;
}
