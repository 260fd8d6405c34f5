#pragma once

#include <cstdint>
#include <string>

// One compiled GLSL stage. Main thread only; the destructor posts the deletion there.
class Shader
{
public:
    explicit Shader(uint32_t type);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // Compiles the source with the precision qualifiers defined away for desktop GLSL.
    bool compileSourceCode(const std::string& source);
    // Reads the file through the resource manager; false (logged) when it cannot be read.
    bool compileSourceFile(const std::string& fileName);
    std::string log() const;

    uint32_t getId() const { return m_id; }
    uint32_t getType() const { return m_type; }

    // The text compiled for 'source': the precision defines go after a leading #version line,
    // which must stay first.
    static std::string withPrecisionDefines(const std::string& source);

private:
    uint32_t m_id{0};
    uint32_t m_type;
};
