/*
 * Checks shader compilation, the registry that hands out shader ids, and the extra textures a
 * program can carry, using a real graphics context. Programs are created through the global
 * manager from code or from files in a temporary resource directory, then fetched by name or id.
 * Failures show up as a log message together with a null lookup, so most error checks compare
 * both.
 */
#include <gtest/gtest.h>

#include <thread>

#include "graphics/painter/coordsbuffer.h"
#include "graphics/shader/paintershaderprogram.h"
#include "graphics/shader/shader.h"
#include "graphics/shader/shadermanager.h"
#include "graphics/support/glcontext.h"
#include "graphics/support/pngbuilder.h"
#include "graphics/support/resourcedir.h"
#include "graphics/texture/texture.h"

using gltest::Rgba;

namespace {

const char* const GreenFragment = "uniform float u_Opacity; void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, u_Opacity); }";

// Detaches the painter's program before the manager is cleared. The painter is given a raw
// pointer, which does not keep the program alive, so the opposite order could leave it pointing at
// a destroyed object.
class ShaderTest : public gltest::GraphicsTest
{
protected:
    void TearDown() override
    {
        if(g_painter)
            g_painter->setShaderProgram(nullptr);
        g_shaders.clear();
    }

    ResourceDir files;
};

} // namespace

// GLSL wants the version line ahead of everything but comments and white space, so the defines are
// inserted behind it. They blank out the precision words, which version 1.20 does not know; the
// last check compiles a source that uses one.
TEST_F(ShaderTest, PrecisionDefinesGoAfterAVersionLine)
{
    EXPECT_EQ(Shader::withPrecisionDefines("void main() {}"), "#define lowp\n#define mediump\n#define highp\nvoid main() {}");
    EXPECT_EQ(Shader::withPrecisionDefines("#version 120\nvoid main() {}"),
              "#version 120\n#define lowp\n#define mediump\n#define highp\nvoid main() {}");
    Shader shader(GL_FRAGMENT_SHADER);
    EXPECT_TRUE(shader.compileSourceCode("#version 120\nuniform lowp vec4 u_Color; void main() { gl_FragColor = u_Color; }"));
}

TEST_F(ShaderTest, CompileErrorsAreLoggedAndTheProgramIsNotRegistered)
{
    // Two messages are expected from one failure: one from the compiler and one naming the shader.
    const int compileErrors = countLogged("Failed to compile shader: ");
    const int loadErrors = countLogged("Unable to load fragment shader 'broken'");
    g_shaders.createFragmentShaderFromCode("broken", "void main() { this is not glsl }");
    EXPECT_EQ(countLogged("Failed to compile shader: "), compileErrors + 1);
    EXPECT_EQ(countLogged("Unable to load fragment shader 'broken'"), loadErrors + 1);
    EXPECT_EQ(g_shaders.getShader("broken"), nullptr);

    // compiles, but there is no main to link
    const int linkErrors = countLogged("Unable to link shader 'nomain'");
    // A fragment shader without main is valid to compile on its own, so this reaches the link step
    // and fails there.
    g_shaders.createFragmentShaderFromCode("nomain", "uniform vec4 u_Color; vec4 f() { return u_Color; }");
    EXPECT_EQ(countLogged("Unable to link shader 'nomain'"), linkErrors + 1);
    EXPECT_EQ(g_shaders.getShader("nomain"), nullptr);
}

TEST_F(ShaderTest, RegisteredProgramsGetIdsFromOne)
{
    g_shaders.createFragmentShaderFromCode("green", GreenFragment);
    g_shaders.createShader("empty");
    const auto green = g_shaders.getShader("green");
    const auto empty = g_shaders.getShader("empty");
    ASSERT_TRUE(green && empty);
    EXPECT_EQ(green->getShaderId(), 1);
    EXPECT_EQ(empty->getShaderId(), 2);
    EXPECT_EQ(g_shaders.getShaderById(1), green);
    // Ids begin at 1, so 0 stands for no shader and finds nothing.
    EXPECT_EQ(g_shaders.getShaderById(0), nullptr);
    EXPECT_EQ(g_shaders.getShaderById(3), nullptr);

    // Reusing a name keeps the program already registered, and the attempt uses up no id: 3 stays
    // unassigned.
    g_shaders.createFragmentShaderFromCode("green", "void main() { gl_FragColor = vec4(1.0); }");
    EXPECT_EQ(g_shaders.getShader("green"), green);
    EXPECT_EQ(green->getShaderId(), 1);
    EXPECT_EQ(g_shaders.getShaderById(3), nullptr);
}

TEST_F(ShaderTest, IdsStopAt255)
{
    // Bare program objects are enough here, since registering does not need a linked shader. Names
    // count from 0 and ids from 1, so "s254" holds id 255.
    for(std::size_t i = 0; i < ShaderManager::MaxShaders; ++i)
        ASSERT_TRUE(g_shaders.registerShader("s" + std::to_string(i), std::make_shared<PainterShaderProgram>()));
    EXPECT_EQ(g_shaders.getShaderById(255), g_shaders.getShader("s254"));
    EXPECT_FALSE(g_shaders.registerShader("one too many", std::make_shared<PainterShaderProgram>()));
    EXPECT_EQ(g_shaders.getShader("one too many"), nullptr);
}

TEST_F(ShaderTest, FragmentFilesGetTheirExtensionAndRenderThroughThePainter)
{
    files.write("shaders/green.frag", GreenFragment);
    // The path is given without its extension; the message checked further down shows ".frag"
    // being added.
    g_shaders.createFragmentShader("fromfile", "/shaders/green");
    const auto program = g_shaders.getShader("fromfile");
    ASSERT_TRUE(program);
    // The local shared pointer keeps the program alive while the painter uses it for drawing.
    g_painter->setShaderProgram(program.get());
    CoordsBuffer buffer;
    buffer.addRect(Rect(0, 0, 10, 10));
    g_painter->drawCoords(buffer, GL_TRIANGLES);
    // The point lies inside the 10 x 10 rectangle, and green can come from the custom program
    // alone, as no colour was set here.
    EXPECT_EQ(pixel(5, 5), (Rgba{0, 255, 0, 255}));

    const std::string missing = "Unable to load fragment shader 'missing' from source file '/shaders/none.frag'";
    const int before = countLogged(missing);
    g_shaders.createFragmentShader("missing", "/shaders/none");
    EXPECT_EQ(countLogged(missing), before + 1);
    EXPECT_EQ(g_shaders.getShader("missing"), nullptr);
}

TEST_F(ShaderTest, SetupLooksUpGameUniformsAndMultiTexturesStopAtThree)
{
    // Declares the mount uniform and no outfit uniform, so a lookup gives -1 for the outfit and a
    // valid location, which may be 0, for the mount.
    g_shaders.createFragmentShaderFromCode("outfit", "uniform float u_MountId; void main() { gl_FragColor = vec4(u_MountId); }");
    g_shaders.setupOutfitShader("outfit");
    g_shaders.setupMountShader("outfit");
    g_shaders.setupOutfitShader("unknown"); // ignored
    const auto program = g_shaders.getShader("outfit");
    ASSERT_TRUE(program);
    EXPECT_EQ(program->getUniformLocation(PainterShaderProgram::OutfitIdUniform), -1);
    EXPECT_GE(program->getUniformLocation(PainterShaderProgram::MountIdUniform), 0);

    files.write("noise.png", pngtest::stillPng(1, 1, 8, 6, {std::string("\x01\x02\x03\xff", 4)}));
    const int limitErrors = countLogged("Cannot add more multi textures to shader, the max is 3");
    // Four additions against a limit of three: the first three are kept, the fourth is dropped
    // with one message.
    for(int i = 0; i < 4; ++i)
        g_shaders.addMultiTexture("outfit", "/noise");
    EXPECT_EQ(program->getMultiTextures().size(), 3u);
    EXPECT_EQ(countLogged("Cannot add more multi textures to shader, the max is 3"), limitErrors + 1);
    EXPECT_TRUE(program->getMultiTextures()[0]->isRepeat());
    EXPECT_NE(program->getMultiTextures()[0]->getId(), 0u);
}

// Textures need the graphics context, which belongs to the main thread, so an addition from
// another thread is queued for the dispatcher.
TEST_F(ShaderTest, MultiTexturesAddedOffTheMainThreadWaitForTheDispatcher)
{
    files.write("noise.png", pngtest::stillPng(1, 1, 8, 6, {std::string("\x01\x02\x03\xff", 4)}));
    auto program = std::make_shared<PainterShaderProgram>();
    // Joining first means the call has returned before the list is read, so an empty list shows
    // the deferral and not a thread that has yet to run.
    std::thread([&] { program->addMultiTexture("/noise"); }).join();
    EXPECT_TRUE(program->getMultiTextures().empty());
    g_graphicsDispatcher.poll();
    ASSERT_EQ(program->getMultiTextures().size(), 1u);
    // A non-zero id shows that the poll also created the texture in the graphics context, not just
    // the list entry.
    EXPECT_NE(program->getMultiTextures()[0]->getId(), 0u);
}
