#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/declarations.h"
#include "lua/luaobject.h"

// An OpenGL program with its shaders and a fixed table of uniform locations.
// Main thread only; the destructor posts the deletion there.
class ShaderProgram : public LuaObject
{
public:
    static constexpr int MaxUniforms = 30;

    ShaderProgram();
    virtual ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    bool addShaderFromSourceCode(uint32_t type, const std::string& source);
    bool addShaderFromSourceFile(uint32_t type, const std::string& fileName);
    virtual bool link();
    // False when this program is already in use or cannot be linked.
    bool bind();
    static void release();
    std::string log() const;

    void bindAttributeLocation(int location, const char* name);
    int bindUniformLocation(int slot, const char* name);
    int getUniformLocation(int slot) const { return m_uniformLocations[slot]; }

    bool isLinked() const { return m_linked; }
    uint32_t getProgramId() const { return m_programId; }
    uint64_t getHash() const { return m_hash; }
    bool isBound() const { return s_current == m_programId; }
    static uint32_t currentProgram() { return s_current; }

private:
    bool addCompiled(const ShaderPtr& shader, bool compiled);

    bool m_linked{false};
    uint32_t m_programId{0};
    uint64_t m_hash{0};
    std::vector<ShaderPtr> m_shaders;
    std::array<int, MaxUniforms> m_uniformLocations;

    static uint32_t s_current; // the program in use; belongs to the main thread
};
