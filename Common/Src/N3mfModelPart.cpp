#include "N3mfModelPart.h"

#include <expat.h>
#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace {

// Namespace and local name are joined by this in the parser's names.
constexpr char kNameSeparator = '\x01';
// The 3MF core namespace, as the parser spells an element's name in it.
constexpr char kCore[] = "http://schemas.microsoft.com/3dmanufacturing/core/2015/02\x01";
constexpr size_t kCoreLength = sizeof(kCore) - 1;

// Where an element stands: what its parent is decides what it can be.
enum Kind : unsigned char {
    Other, // unknown, in another namespace, or inside such an element
    Model,
    Resources,
    Object,
    Mesh,
    Vertices,
    Vertex,
    Triangles,
    Triangle,
    Components,
    Component,
    Build,
    Item,
};

struct Child {
    Kind parent;
    const char* name;
    Kind kind;
};
constexpr Child kChildren[] = {
    {Model, "resources", Resources},
    {Model, "build", Build},
    {Resources, "object", Object},
    {Object, "mesh", Mesh},
    {Object, "components", Components},
    {Mesh, "vertices", Vertices},
    {Mesh, "triangles", Triangles},
    {Vertices, "vertex", Vertex},
    {Triangles, "triangle", Triangle},
    {Components, "component", Component},
    {Build, "item", Item},
};

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

const char* skipSpace(const char* p) {
    while (isSpace(*p))
        ++p;
    return p;
}

// The start of a number's digits after its sign as 3MF spells numbers (no
// "inf", no "nan", no hexadecimal): a '+' is passed over, a '-' kept for
// std::from_chars; null when no digit or point follows.
const char* numberStart(const char* p) {
    const char* digits = *p == '+' || *p == '-' ? p + 1 : p;
    if (!((*digits >= '0' && *digits <= '9') || *digits == '.'))
        return nullptr;
    return *p == '+' ? digits : p;
}

// A number too small or too large for a double, as strtod rounds it (to
// zero, or to infinity), whatever the locale.
double outOfRange(const char* from, const char* to) {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    const std::string text(from, to);
    return c ? strtod_l(text.c_str(), nullptr, c) : HUGE_VAL;
}

// One number of an attribute from p (up to end), white space around it
// allowed; the place after it, or null.
const char* parseDouble(const char* p, const char* end, double& out) {
    p = numberStart(skipSpace(p));
    if (!p)
        return nullptr;
    const auto result = std::from_chars(p, end, out);
    if (result.ec == std::errc::result_out_of_range)
        out = outOfRange(p, result.ptr);
    else if (result.ec != std::errc())
        return nullptr;
    return skipSpace(result.ptr);
}

bool parseCoordinate(const char* text, float& out) {
    double value = 0;
    const char* end = text + std::strlen(text);
    if (parseDouble(text, end, value) != end)
        return false;
    out = float(value);
    return std::isfinite(out);
}

bool parseIndex(const char* text, uint32_t& out) {
    const char* p = skipSpace(text);
    if (*p == '+')
        ++p;
    if (!(*p >= '0' && *p <= '9'))
        return false;
    const char* end = text + std::strlen(text);
    const auto result = std::from_chars(p, end, out);
    return result.ec == std::errc() && skipSpace(result.ptr) == end;
}

// "m00 m01 m02 m10 m11 m12 m20 m21 m22 m30 m31 m32": a point as a row
// (x, y, z, 1) times the four rows of three.
bool parseTransform(const char* text, N3mfPlacement& out) {
    const char* p = text;
    const char* end = text + std::strlen(text);
    double m[12];
    for (double& value : m) {
        p = parseDouble(p, end, value);
        if (!p || !std::isfinite(value))
            return false;
    }
    if (p != end)
        return false;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[r][c] = m[c * 3 + r];
    const N3mfPlacement identity;
    out.identity = std::memcmp(out.m, identity.m, sizeof out.m) == 0;
    return true;
}

// An attribute that is not in a namespace (the 3MF core's own attributes
// are not) and named so: the parser spells it as it is.
bool isNamed(const char* attribute, const char* name) {
    return std::strcmp(attribute, name) == 0;
}

// An attribute of a namespace, named so: "namespace\x01name".
bool isNamespacedNamed(const char* attribute, const char* name) {
    const char* sep = std::strrchr(attribute, kNameSeparator);
    return sep && std::strcmp(sep + 1, name) == 0;
}

} // namespace

struct N3mfModelPart::State {
    XML_Parser parser = nullptr;
    N3mfModel model;
    std::vector<Kind> open; // the kinds of the elements open, outermost first
    N3mfObject* object = nullptr;
    uint32_t highestCorner = 0;
    bool failed = false;
    bool outOfMemory = false;

    void fail() {
        if (!failed) {
            failed = true;
            XML_StopParser(parser, XML_FALSE);
        }
    }

    Kind kindOf(const char* name) const {
        if (std::strncmp(name, kCore, kCoreLength) != 0)
            return Other;
        const char* local = name + kCoreLength;
        if (open.empty())
            return std::strcmp(local, "model") == 0 ? Model : Other;
        const Kind parent = open.back();
        if (parent == Other)
            return Other;
        for (const Child& c : kChildren)
            if (c.parent == parent && std::strcmp(local, c.name) == 0)
                return c.kind;
        return Other;
    }

    void start(const char* name, const char** atts) {
        if (open.empty() && std::strncmp(name, kCore, kCoreLength) != 0)
            return fail(); // not a 3MF model
        // The two elements of nearly every byte, first.
        const Kind parent = open.empty() ? Other : open.back();
        Kind kind;
        if ((parent == Vertices || parent == Triangles) &&
            std::strncmp(name, kCore, kCoreLength) == 0 &&
            std::strcmp(name + kCoreLength, parent == Vertices ? "vertex" : "triangle") == 0)
            kind = parent == Vertices ? Vertex : Triangle;
        else
            kind = kindOf(name);
        if (open.empty() && kind != Model)
            return fail();
        open.push_back(kind);
        switch (kind) {
        case Vertex: return vertex(atts);
        case Triangle: return triangle(atts);
        case Object: return startObject(atts);
        case Mesh:
            if (object->isMesh || !object->components.empty())
                return fail(); // one mesh, or components, an object
            object->isMesh = true;
            highestCorner = 0;
            return;
        case Components:
            if (object->isMesh)
                return fail();
            return;
        case Component:
        case Item: return use(atts, kind == Component ? object->components : model.build);
        default: return;
        }
    }

    void end() {
        // After a failure the parser may still end the element it failed in.
        if (failed || open.empty())
            return;
        const Kind kind = open.back();
        open.pop_back();
        if (kind == Mesh) {
            if (!object->corners.empty() && highestCorner >= object->positions.size() / 3)
                fail(); // a corner past the object's vertices
        } else if (kind == Object) {
            object = nullptr;
        }
    }

    void vertex(const char** atts) {
        float p[3];
        int seen = 0;
        for (int i = 0; atts[i]; i += 2) {
            const char* a = atts[i];
            if ((a[0] == 'x' || a[0] == 'y' || a[0] == 'z') && a[1] == '\0') {
                const int axis = a[0] - 'x';
                if (!parseCoordinate(atts[i + 1], p[axis]))
                    return fail();
                seen |= 1 << axis;
            }
        }
        if (seen != 7)
            return fail();
        object->positions.insert(object->positions.end(), p, p + 3);
    }

    void triangle(const char** atts) {
        uint32_t v[3];
        int seen = 0;
        for (int i = 0; atts[i]; i += 2) {
            const char* a = atts[i];
            if (a[0] == 'v' && a[1] >= '1' && a[1] <= '3' && a[2] == '\0') {
                const int corner = a[1] - '1';
                if (!parseIndex(atts[i + 1], v[corner]))
                    return fail();
                seen |= 1 << corner;
            }
        }
        if (seen != 7)
            return fail();
        for (uint32_t index : v)
            if (index > highestCorner)
                highestCorner = index;
        object->corners.insert(object->corners.end(), v, v + 3);
    }

    void startObject(const char** atts) {
        uint32_t id = 0;
        bool hasId = false;
        for (int i = 0; atts[i]; i += 2)
            if (isNamed(atts[i], "id"))
                hasId = parseIndex(atts[i + 1], id);
        if (!hasId)
            return fail();
        const auto placed = model.objects.emplace(id, N3mfObject());
        if (!placed.second)
            return fail(); // two objects of one id
        object = &placed.first->second;
    }

    void use(const char** atts, std::vector<N3mfUse>& into) {
        N3mfUse u;
        bool hasId = false;
        for (int i = 0; atts[i]; i += 2) {
            if (isNamed(atts[i], "objectid")) {
                if (!parseIndex(atts[i + 1], u.objectId))
                    return fail();
                hasId = true;
            } else if (isNamed(atts[i], "transform")) {
                if (!parseTransform(atts[i + 1], u.placement))
                    return fail();
            } else if (isNamespacedNamed(atts[i], "path")) {
                return fail(); // an object of another model part
            }
        }
        if (!hasId)
            return fail();
        into.push_back(u);
    }
};

namespace {

N3mfModelPart::State& stateOf(void* data) {
    return *static_cast<N3mfModelPart::State*>(data);
}

void XMLCALL onStart(void* data, const char* name, const char** atts) {
    N3mfModelPart::State& s = stateOf(data);
    try {
        s.start(name, atts);
    } catch (const std::bad_alloc&) {
        s.outOfMemory = true;
        s.fail();
    } catch (const std::length_error&) {
        s.outOfMemory = true;
        s.fail();
    }
}

void XMLCALL onEnd(void* data, const char*) {
    stateOf(data).end();
}

} // namespace

N3mfModelPart::N3mfModelPart() : m_pState(new State) {
    m_pState->parser = XML_ParserCreateNS(nullptr, kNameSeparator);
    if (!m_pState->parser)
        return;
    XML_SetUserData(m_pState->parser, m_pState.get());
    XML_SetElementHandler(m_pState->parser, onStart, onEnd);
}

N3mfModelPart::~N3mfModelPart() {
    if (m_pState->parser)
        XML_ParserFree(m_pState->parser);
}

bool N3mfModelPart::valid() const {
    return m_pState->parser != nullptr;
}

bool N3mfModelPart::parse(const char* bytes, int count, bool last) {
    if (m_pState->failed)
        return false;
    if (XML_Parse(m_pState->parser, bytes, count, last) != XML_STATUS_OK) {
        if (XML_GetErrorCode(m_pState->parser) == XML_ERROR_NO_MEMORY)
            m_pState->outOfMemory = true;
        m_pState->failed = true;
        return false;
    }
    if (last && !m_pState->open.empty())
        return false;
    return !m_pState->failed;
}

bool N3mfModelPart::outOfMemory() const {
    return m_pState->outOfMemory;
}

N3mfModel& N3mfModelPart::model() {
    return m_pState->model;
}
