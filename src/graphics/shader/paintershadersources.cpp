/*
 * Builds the GLSL text of the painter's programs by joining a head, which has main() and only the
 * prototype of calculatePixel() or calculatePosition(), to a body that defines that function. One
 * fragment head thus serves three bodies, and one vertex body serves two heads. The two line
 * shaders are complete texts with their own main().
 */
#include "graphics/shader/paintershadersources.h"

namespace PainterShaders {
namespace {

// Opacity scales alpha alone and leaves the colour channels as they are: a pixel alpha of 0.8 with
// u_Opacity 0.5 comes out as 0.4.
const char* const FragmentHead = R"(
uniform lowp float u_Opacity;
lowp vec4 calculatePixel();
void main()
{
    gl_FragColor = calculatePixel();
    gl_FragColor.a *= u_Opacity;
}
)";

const char* const TexturedFragmentBody = R"(
varying mediump vec2 v_TexCoord;
uniform lowp vec4 u_Color;
uniform sampler2D u_Tex0;
lowp vec4 calculatePixel() {
    return texture2D(u_Tex0, v_TexCoord) * u_Color;
}
)";

const char* const SolidFragmentBody = R"(
uniform lowp vec4 u_Color;
lowp vec4 calculatePixel() {
    return u_Color;
}
)";

// The texture serves only as a mask: 3/255 (about 0.012) passes the threshold and 2/255 (about
// 0.008) does not. Passing pixels take u_Color whole, so soft texture edges turn hard.
const char* const ReplaceColorFragmentBody = R"(
uniform vec4 u_Color;
varying vec2 v_TexCoord;
uniform sampler2D u_Tex0;
vec4 calculatePixel() {
    if(texture2D(u_Tex0, v_TexCoord).a > 0.01)
        return u_Color;
    return vec4(0,0,0,0);
}
)";

// The third component of 1.0 lets the 3x3 matrix translate texture coordinates as well as scale
// them.
const char* const TexturedVertexHead = R"(
attribute highp vec2 a_TexCoord;
uniform highp mat3 u_TextureMatrix;
varying highp vec2 v_TexCoord;
highp vec4 calculatePosition();
void main()
{
    gl_Position = calculatePosition();
    v_TexCoord = (u_TextureMatrix * vec3(a_TexCoord,1.0)).xy;
}
)";

const char* const SolidVertexHead = R"(
highp vec4 calculatePosition();
void main() {
    gl_Position = calculatePosition();
}
)";

// The product applies right to left: the vertex is transformed first and then projected.
const char* const VertexBody = R"(
attribute highp vec2 a_Vertex;
uniform highp mat3 u_TransformMatrix;
uniform highp mat3 u_ProjectionMatrix;
highp vec4 calculatePosition() {
    return vec4(u_ProjectionMatrix * u_TransformMatrix * vec3(a_Vertex.xy, 1.0), 1.0);
}
)";

} // namespace

std::string texturedVertexShader() { return std::string(TexturedVertexHead) + VertexBody; }
std::string solidVertexShader() { return std::string(SolidVertexHead) + VertexBody; }
std::string texturedFragmentShader() { return std::string(FragmentHead) + TexturedFragmentBody; }
std::string solidFragmentShader() { return std::string(FragmentHead) + SolidFragmentBody; }
std::string replaceColorFragmentShader() { return std::string(FragmentHead) + ReplaceColorFragmentBody; }

// The extern declaration in the included header gives this constant external linkage; a
// namespace-scope const is otherwise local to its source file.
const char* const lineVertexShader = R"(
attribute vec2 a_Vertex;
uniform mat3 u_TransformMatrix;
uniform mat3 u_ProjectionMatrix;
void main()
{
    gl_Position = vec4((u_ProjectionMatrix * u_TransformMatrix * vec3(a_Vertex.xy, 1.0)).xy, 1.0, 1.0);
}
)";

// No u_Opacity here, so the alpha of u_Color is the final one.
const char* const lineFragmentShader = R"(
uniform vec4 u_Color;
void main()
{
    gl_FragColor = u_Color;
}
)";

} // namespace PainterShaders
