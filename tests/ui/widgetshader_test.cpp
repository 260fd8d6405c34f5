/*
 * Checks that a widget takes a shader by name only once the dispatcher is polled, while an empty
 * name drops it at once.
 */
#include <gtest/gtest.h>

#include <memory>

#include "foundation/dispatch/eventdispatcher.h"
#include "graphics/shader/paintershaderprogram.h"
#include "graphics/shader/shadermanager.h"
#include "graphics/support/glcontext.h"
#include "ui/support/uitest.h"
#include "ui/uiwidget.h"

namespace {

class WidgetShaderTest : public gltest::GraphicsTest
{
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        ensureDispatcher();
    }
    // The shader registry is global, so "glow" would otherwise stay registered for later tests.
    void TearDown() override { g_shaders.clear(); }
};

} // namespace

TEST_F(WidgetShaderTest, AShaderIsTakenWhenTheDispatcherRunsAndDroppedAtOnce)
{
    ASSERT_TRUE(g_shaders.registerShader("glow", std::make_shared<PainterShaderProgram>()));
    const auto widget = std::make_shared<UIWidget>();
    widget->setShader("glow");
    EXPECT_FALSE(widget->hasShader());
    g_dispatcher.poll();
    EXPECT_TRUE(widget->hasShader());
    widget->setShader("");
    EXPECT_FALSE(widget->hasShader());
    // An unregistered name leaves the widget without a shader even after the poll.
    widget->setShader("missing");
    g_dispatcher.poll();
    EXPECT_FALSE(widget->hasShader());
}
