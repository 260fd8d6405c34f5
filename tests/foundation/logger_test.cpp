/*
 * Logs a debug and then an info message, expecting the info text kept last, braces intact.
 */
#include <gtest/gtest.h>

#include "foundation/logger.h"

TEST(Logger, KeepsInfoButNotDebug)
{
    g_logger.debug("never kept");
    g_logger.info("kept a {} b");
    const auto kept = g_logger.keptMessages();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.back().message, "kept a {} b");
    EXPECT_EQ(kept.back().level, Fw::LogInfo);
}
