// The description of the OpenGL buffers and renderer a context is made from,
// built from a list of attributes ending with GLAttributeEnd. A size
// attribute is followed by its value.
//
// Every format offers the fixed-function pipeline (a compatibility profile).
// GLAttributeAccelerated and GLAttributeNoRecovery are accepted and have no
// effect: a software renderer such as Mesa's llvmpipe is taken like any
// other, so that a machine without a graphics card still shows the picture.
#pragma once

#include <cstdint>
#include <memory>

namespace plat {

enum GLAttribute : uint32_t {
    GLAttributeEnd = 0,
    GLAttributeDoubleBuffer,
    GLAttributeColorSize, // value: bits of colour, red, green and blue together
    GLAttributeDepthSize, // value: bits of depth
    GLAttributeAccelerated,
    GLAttributeNoRecovery,
};

class GLPixelFormat {
public:
    // The format, or null when the list is malformed or no renderer of this
    // machine can give a context that meets it.
    static std::unique_ptr<GLPixelFormat> create(const uint32_t* attributes);

    bool doubleBuffer() const { return m_bDoubleBuffer; }
    int colorSize() const { return m_iColorSize; }
    int depthSize() const { return m_iDepthSize; }

private:
    GLPixelFormat() = default;

    bool m_bDoubleBuffer = false;
    int m_iColorSize = 0;
    int m_iDepthSize = 0;
};

} // namespace plat
