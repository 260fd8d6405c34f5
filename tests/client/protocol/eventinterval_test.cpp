#include <gtest/gtest.h>

#include "client/protocol/eventinterval.h"

TEST(EventInterval, PassesTheFirstEventAndThenOneASecond)
{
    struct Step
    {
        int64_t at;
        bool passes;
    };
    // The clock of a fresh program may read less than the interval: the first event still passes.
    const Step steps[]{{5, true}, {405, false}, {1004, false}, {1005, true}, {1400, false}, {2005, true}, {2004, false}};
    EventInterval interval(1000);
    for(const Step& step : steps)
        EXPECT_EQ(interval.pass(step.at), step.passes) << step.at;
}
