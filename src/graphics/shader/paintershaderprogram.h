#pragma once

#include <vector>

#include "foundation/text/color.h"
#include "graphics/geometry.h"
#include "graphics/painter/matrix3.h"
#include "graphics/shader/shaderprogram.h"

// The program the painter draws with: the painter's two attributes, its uniforms, and the
// values this program last received, so that the painter uploads only what changed.
class PainterShaderProgram : public ShaderProgram
{
public:
    enum Uniform {
        ProjectionMatrixUniform = 0,
        TextureMatrixUniform = 1,
        ColorUniform = 2,
        OpacityUniform = 3,
        TimeUniform = 4,
        Tex0Uniform = 5, // u_Tex1..u_Tex3 follow
        ResolutionUniform = 9,
        TransformMatrixUniform = 10,
        OutfitIdUniform = 11,
        MountIdUniform = 12,
        ItemIdUniform = 13,
        MapZoomUniform = 14,
        WalkOffsetUniform = 15,
        MapCenterCoordUniform = 16,
        MapGlobalCoordUniform = 17,
        OffsetUniform = 18,
        CenterUniform = 19,
    };
    static constexpr int MaxMultiTextures = 3;
    static constexpr int VertexAttrib = 0;
    static constexpr int TexCoordAttrib = 1;

    explicit PainterShaderProgram(bool useFramebuffer = false);

    bool link() override;
    // Looks the painter uniforms up again and uploads the cached values, without linking.
    virtual void setupUniforms();

    void setTransformMatrix(const Matrix3& matrix);
    void setProjectionMatrix(const Matrix3& matrix);
    void setTextureMatrix(const Matrix3* matrix); // null is the identity; compared by pointer
    void setColor(const Color& color);
    void setOpacity(float opacity);
    void setTime(float time);
    void setResolution(const Size& resolution);
    // Binds the extra textures to units 1, 2, 3 and makes unit 0 active again.
    void bindMultiTextures() const;

    // Adds an extra texture for units 1 to 3 on the main thread; logs and refuses a fourth.
    void addMultiTexture(const std::string& fileName);
    void setupMapShader();
    void setupTextShader();
    void setupItemShader();
    void setupOutfitShader();
    void setupMountShader();

    uint8_t getShaderId() const { return m_shaderId; }
    void setShaderId(uint8_t id) { m_shaderId = id; }
    bool useFramebuffer() const { return m_useFramebuffer; }
    float getStartTime() const { return m_startTime; }
    const std::vector<TexturePtr>& getMultiTextures() const { return m_multiTextures; }

private:
    bool addMultiTextureNow(const std::string& fileName);
    void uploadAll();
    bool bindForUpload();

    uint8_t m_shaderId{0};
    bool m_useFramebuffer;
    float m_startTime;
    float m_opacity{1.0f};
    float m_time{0.0f};
    Color m_color{Color::white};
    Matrix3 m_transformMatrix;
    Matrix3 m_projectionMatrix;
    const Matrix3* m_textureMatrix{nullptr};
    Size m_resolution;
    std::vector<TexturePtr> m_multiTextures;
};
