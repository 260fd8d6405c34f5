#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "graphics/declarations.h"

// Named painter programs made by scripts from GLSL fragment shaders, with the small ids that
// things, creatures and widgets refer to them by. Script calls arrive on the processing
// thread; the OpenGL work is posted to the graphics dispatcher.
class ShaderManager
{
public:
    static constexpr std::size_t MaxShaders = 255; // ids are 8-bit, 0 means none

    void createShader(const std::string& name, bool useFramebuffer = false);
    void createFragmentShader(const std::string& name, const std::string& fileName, bool useFramebuffer = false);
    void createFragmentShaderFromCode(const std::string& name, const std::string& code, bool useFramebuffer = false);
    void setupMapShader(const std::string& name);
    void setupTextShader(const std::string& name);
    void setupItemShader(const std::string& name);
    void setupOutfitShader(const std::string& name);
    void setupMountShader(const std::string& name);
    void addMultiTexture(const std::string& name, const std::string& fileName);

    PainterShaderProgramPtr getShader(const std::string& name) const;
    PainterShaderProgramPtr getShaderById(uint8_t id) const;
    // Keeps the first program registered under a name; false when the name is taken or no id is left.
    bool registerShader(const std::string& name, const PainterShaderProgramPtr& program);
    void clear();

private:
    // Builds, links and registers a program; 'origin' names the fragment file in messages.
    void buildFragmentShader(const std::string& name, const std::string& origin, bool useFramebuffer,
                             const std::function<bool(PainterShaderProgram&)>& addFragment);
    template<typename Setup>
    void setupByName(const std::string& name, Setup setup);

    mutable std::mutex m_mutex;
    absl::flat_hash_map<std::string, PainterShaderProgramPtr> m_byName;
    std::vector<PainterShaderProgramPtr> m_byId; // the program with id n is element n - 1
};

extern ShaderManager g_shaders;
