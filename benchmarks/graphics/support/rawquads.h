#pragma once

// The floor of the drawing benchmarks: textured quads of one coordinate buffer drawn by a minimal
// OpenGL program in one call, with alpha blending, on an 800 x 600 target (the limit of the
// machine's GL), or on a target of another size, blended or not. All the state the draw needs is
// set on each draw, so that a run is the same alone or after other benchmarks.

#include "graphics/painter/coordsbuffer.h"
#include "graphics/painter/glheaders.h"

namespace benchframe {

class RawQuads
{
public:
    RawQuads()
    {
        m_program = glCreateProgram();
        attach(GL_VERTEX_SHADER, R"(
            attribute vec2 a_Vertex; attribute vec2 a_TexCoord; varying vec2 v_TexCoord;
            uniform vec2 u_HalfSize;
            void main() { v_TexCoord = a_TexCoord / 32.0; gl_Position = vec4(a_Vertex.x / u_HalfSize.x - 1.0, 1.0 - a_Vertex.y / u_HalfSize.y, 0.0, 1.0); })");
        attach(GL_FRAGMENT_SHADER, R"(
            uniform sampler2D u_Tex0; varying vec2 v_TexCoord;
            void main() { gl_FragColor = texture2D(u_Tex0, v_TexCoord); })");
        glBindAttribLocation(m_program, 0, "a_Vertex");
        glBindAttribLocation(m_program, 1, "a_TexCoord");
        glLinkProgram(m_program);
        m_halfSize = glGetUniformLocation(m_program, "u_HalfSize");
    }
    ~RawQuads()
    {
        glUseProgram(0);
        glDeleteProgram(m_program);
    }
    RawQuads(const RawQuads&) = delete;
    RawQuads& operator=(const RawQuads&) = delete;

    void draw(GLuint texture, const CoordsBuffer& quads) const { draw(texture, quads, 800, 600, true); }

    // Into a target of that size, blended or not.
    void draw(GLuint texture, const CoordsBuffer& quads, int width, int height, bool blend) const
    {
        glViewport(0, 0, width, height);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        if(blend) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        glUseProgram(m_program);
        glUniform2f(m_halfSize, float(width) / 2, float(height) / 2);
        glBindTexture(GL_TEXTURE_2D, texture);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quads.getVertices());
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, quads.getTexCoords());
        glDrawArrays(GL_TRIANGLES, 0, quads.getVertexCount());
    }

private:
    void attach(GLenum type, const char* source)
    {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(m_program, shader);
        glDeleteShader(shader);
    }

    GLuint m_program{0};
    GLint m_halfSize{-1};
};

} // namespace benchframe
