#include "3mf/N3mfModelPart.h"

#include <expat.h>
#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <strings.h>
#include <string>
#include <thread>

#include "3mf/N3mfInflow.h"
#include "3mf/N3mfParserHandle.h"
#include "base/NGuarded.h"
#include "base/NParallel.h"
#include "base/NStatus.h"

namespace {

// Namespace and local name are joined by this in the parser's names.
constexpr char kNameSeparator = '\x01';
// The 3MF core namespace, as the parser spells an element's name in it.
constexpr char kCore[] = "http://schemas.microsoft.com/3dmanufacturing/core/2015/02\x01";
constexpr size_t kCoreLength = sizeof(kCore) - 1;
// The materials extension's namespace, likewise: its colour groups are read.
constexpr char kMaterial[] = "http://schemas.microsoft.com/3dmanufacturing/material/2015/02\x01";
constexpr size_t kMaterialLength = sizeof(kMaterial) - 1;
// Start tags open where a run is cut, at most this many bytes together
// (real parts have a few hundred).
constexpr size_t kMaxReplay = 64 << 10;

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
    BaseMaterials,
    Base,
    ColourGroup,
    Colour,
};

struct Child {
    Kind parent;
    bool material; // of the materials extension rather than the core
    const char* name;
    Kind kind;
};
constexpr Child kChildren[] = {
    {Model, false, "resources", Resources},
    {Model, false, "build", Build},
    {Resources, false, "object", Object},
    {Object, false, "mesh", Mesh},
    {Object, false, "components", Components},
    {Mesh, false, "vertices", Vertices},
    {Mesh, false, "triangles", Triangles},
    {Vertices, false, "vertex", Vertex},
    {Triangles, false, "triangle", Triangle},
    {Components, false, "component", Component},
    {Build, false, "item", Item},
    {Resources, false, "basematerials", BaseMaterials},
    {BaseMaterials, false, "base", Base},
    {Resources, true, "colorgroup", ColourGroup},
    {ColourGroup, true, "color", Colour},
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
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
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

// A coordinate read straight into a float, rounded once: read as a double
// first, a number may round twice, and the shortest text of a float then
// reads as its neighbour.
bool parseCoordinate(const char* text, float& out) {
    const char* end = text + std::strlen(text);
    const char* p = numberStart(skipSpace(text));
    if (!p)
        return false;
    const auto result = std::from_chars(p, end, out);
    if (result.ec == std::errc::result_out_of_range)
        out = float(outOfRange(p, result.ptr));
    else if (result.ec != std::errc())
        return false;
    return skipSpace(result.ptr) == end && std::isfinite(out);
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

// A property index or group id: kUnreadable3mfProperty when it is not a
// number, the corners given it then uncoloured.
uint32_t parseProperty(const char* text) {
    uint32_t value = 0;
    return parseIndex(text, value) ? value : kUnreadable3mfProperty;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA" in hexadecimal digits of either case, white
// space around it allowed; anything else is not known.
N3mfColour parseColour(const char* text) {
    N3mfColour colour;
    const char* p = skipSpace(text);
    if (*p != '#')
        return colour;
    ++p;
    int components = 0;
    unsigned char rgba[4] = {0, 0, 0, 255};
    for (; components < 4; ++components, p += 2) {
        const int high = hexDigit(p[0]);
        const int low = high < 0 ? -1 : hexDigit(p[1]);
        if (low < 0)
            break;
        rgba[components] = (unsigned char)(high * 16 + low);
    }
    if ((components != 3 && components != 4) || *skipSpace(p) != '\0')
        return colour;
    std::memcpy(colour.rgba, rgba, sizeof rgba);
    colour.known = true;
    return colour;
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
    out.identity = std::equal(&out.m[0][0], &out.m[0][0] + 12, &identity.m[0][0]);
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

// A stretch of the part held whole: where an element's start tag stands.
struct Span {
    size_t at = 0, size = 0;
};

// A run of vertices or triangles cut out of a part held whole, to be
// parsed beside the rest: from the first child of a vertices or triangles
// element to its end tag, which is found as the bytes come.
struct Region {
    size_t from = 0, to = 0;
    std::string childName; // the children's name as the part spells it
    std::string endTag;    // "</" and the element's name as the part spells it
};

struct N3mfModelPart::State {
    XML_Parser parser = nullptr;
    // Start and end tags seen, by every parser of the part: a call to a
    // parser that sees none was spent inside one token.
    uint64_t events = 0;
    uint64_t fruitlessCalls = 0;
    N3mfModel model;
    std::vector<Kind> open; // the kinds of the elements open, outermost first
    N3mfObject* object = nullptr;
    std::vector<N3mfColour>* group = nullptr; // the colour group open
    uint32_t highestCorner = 0;
    bool failed = false;
    bool outOfMemory = false;
    std::string why; // what the failure was, where it can be said

    // A part held whole, parsed by several parsers one after another, each
    // started with the start tags of the elements open where it starts.
    const char* whole = nullptr;
    size_t wholeSize = 0;
    const N3mfInflow* inflow = nullptr; // how much of it is there yet
    bool mayCut = false;                // large runs of children are cut out
    std::vector<Span> tags;             // beside open: each open element's start tag
    size_t replaying = 0;               // start tags yet to come again, already open here
    size_t base = 0;                    // where in the part this parser's bytes begin
    size_t prefix = 0;                  // bytes of start tags the parser had before them
    bool firstChild = false;            // the open vertices or triangles have no child yet
    bool cut = false;                   // the parser stopped at a region
    Region region;
    size_t floor = 0;                // a piece's elements never close those open at its start
    size_t minRun = 0, minPiece = 0; // what is cut, at the least
    // Joins the pieces of runs cut out so far to their object, once they
    // are parsed: before the part's own parser adds to an object, and at
    // the end of a mesh. False when any of them failed.
    std::function<bool()> settle;

    // As new, for the part to be parsed again from its start.
    void reset() {
        model = N3mfModel();
        open.clear();
        object = nullptr;
        group = nullptr;
        highestCorner = 0;
        failed = false;
        mayCut = false;
        tags.clear();
        replaying = base = prefix = floor = 0;
        firstChild = cut = false;
    }

    void fail(const char* reason = nullptr) {
        if (!failed) {
            failed = true;
            if (reason)
                why = reason;
            XML_StopParser(parser, XML_FALSE);
        }
    }

    Kind kindOf(const char* name) const {
        bool material = false;
        const char* local = nullptr;
        if (std::strncmp(name, kCore, kCoreLength) == 0)
            local = name + kCoreLength;
        else if (std::strncmp(name, kMaterial, kMaterialLength) == 0)
            local = name + kMaterialLength, material = true;
        else
            return Other;
        if (open.empty())
            return !material && std::strcmp(local, "model") == 0 ? Model : Other;
        const Kind parent = open.back();
        if (parent == Other)
            return Other;
        for (const Child& c : kChildren)
            if (c.parent == parent && c.material == material && std::strcmp(local, c.name) == 0)
                return c.kind;
        return Other;
    }

    void start(const char* name, const char** atts) {
        ++events;
        if (replaying > 0) {
            --replaying;
            return;
        }
        if (open.empty() && std::strncmp(name, kCore, kCoreLength) != 0)
            return fail("its root element is not a 3MF model");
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
        if (mayCut) {
            const Span tag = currentTag();
            if ((kind == Vertex || kind == Triangle) && firstChild) {
                firstChild = false;
                if (cutAt(tag))
                    return;
            }
            tags.push_back(tag);
            firstChild = kind == Vertices || kind == Triangles;
        }
        open.push_back(kind);
        switch (kind) {
        case Vertex: return vertex(atts);
        case Triangle: return triangle(atts);
        case Model: return startModel(atts);
        case Object: return startObject(atts);
        case Mesh:
            if (object->isMesh || !object->components.empty())
                return fail("an object has both a mesh and components, or two meshes");
            object->isMesh = true;
            highestCorner = 0;
            return;
        case Components:
            if (object->isMesh)
                return fail();
            return;
        case Component:
        case Item: return use(atts, kind == Component ? object->components : model.build);
        case BaseMaterials:
        case ColourGroup: return startGroup(atts);
        case Base:
        case Colour: return colour(atts, kind == Base ? "displaycolor" : "color");
        default: return;
        }
    }

    void end() {
        ++events;
        // After a failure, or a cut, the parser may still end the element
        // it stopped in.
        if (failed || cut || open.empty())
            return;
        if (open.size() <= floor)
            return fail(); // a piece closing what it did not open
        const Kind kind = open.back();
        open.pop_back();
        if (mayCut) {
            tags.pop_back();
            firstChild = false;
        }
        if (kind == Mesh) {
            if (settle && !settle())
                return fail();
            if (!object->corners.empty() && highestCorner >= object->positions.size() / 3) {
                const std::string text =
                    "a triangle refers to vertex " + std::to_string(highestCorner) + " of " +
                    std::to_string(object->positions.size() / 3) + " (counted from 0)";
                fail(text.c_str());
            }
        } else if (kind == Object) {
            object = nullptr;
        } else if (kind == BaseMaterials || kind == ColourGroup) {
            group = nullptr;
        }
    }

    // The start tag the parser is at, as a stretch of the part.
    Span currentTag() const {
        const XML_Index at = XML_GetCurrentByteIndex(parser);
        const int size = XML_GetCurrentByteCount(parser);
        if (at < 0 || size_t(at) < prefix || size <= 0)
            return Span();
        return {base + size_t(at) - prefix, size_t(size)};
    }

    // A tag's name as the part spells it: after '<' up to white space, '/'
    // or '>'.
    std::string tagName(const Span& tag) const {
        size_t end = tag.at + 1;
        while (end < tag.at + tag.size && !isSpace(whole[end]) && whole[end] != '/' &&
               whole[end] != '>')
            ++end;
        return std::string(whole + tag.at + 1, end - tag.at - 1);
    }

    // At the first child of a vertices or triangles element: when the
    // element's end tag stands far enough on, stops this parser there, the
    // children to be parsed as a region.
    bool cutAt(const Span& child) {
        if (child.size == 0 || tags.empty() || tags.back().size == 0)
            return false;
        // Every piece's parser reads the open start tags again first: a
        // run inside start tags longer than a real part has is read in
        // place, or a huge attribute would be read once a piece.
        size_t replay = 0;
        for (const Span& t : tags)
            replay += t.size;
        if (replay > kMaxReplay)
            return false;
        // Only the first minRun bytes need to be there to tell.
        const std::string endTag = "</" + tagName(tags.back());
        const size_t horizon = std::min(wholeSize, child.at + minRun + endTag.size());
        const size_t there = std::min(horizon, inflow->waitFor(horizon));
        const char* from = whole + child.at;
        const char* found = findFirstInParts(from, there - child.at, endTag.data(), endTag.size());
        if ((found && size_t(found - from) < minRun) || (!found && there < child.at + minRun))
            return false;
        region.from = child.at;
        region.to = 0;
        region.childName = tagName(child);
        region.endTag = endTag;
        cut = true;
        XML_StopParser(parser, XML_TRUE);
        return true;
    }

    void vertex(const char** atts) {
        if (settle && !settle())
            return fail();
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
        if (settle && !settle())
            return fail();
        uint32_t v[3];
        int seen = 0;
        N3mfTriangleProperties properties;
        bool hasProperties = false;
        for (int i = 0; atts[i]; i += 2) {
            const char* a = atts[i];
            if (a[0] == 'v' && a[1] >= '1' && a[1] <= '3' && a[2] == '\0') {
                const int corner = a[1] - '1';
                if (!parseIndex(atts[i + 1], v[corner]))
                    return fail();
                seen |= 1 << corner;
            } else if (a[0] == 'p') {
                hasProperties = triangleProperty(a, atts[i + 1], properties) || hasProperties;
            }
        }
        if (seen != 7)
            return fail();
        for (uint32_t index : v)
            if (index > highestCorner)
                highestCorner = index;
        if (hasProperties) {
            object->properties.resize(object->corners.size() / 3);
            object->properties.push_back(properties);
        }
        object->corners.insert(object->corners.end(), v, v + 3);
    }

    // A triangle's pid, p1, p2 or p3 into properties; false for another
    // attribute. A pid not readable leaves the triangle uncoloured.
    static bool triangleProperty(const char* name, const char* value,
                                 N3mfTriangleProperties& properties) {
        if (name[1] >= '1' && name[1] <= '3' && name[2] == '\0') {
            properties.p[name[1] - '1'] = parseProperty(value);
            return true;
        }
        if (!isNamed(name, "pid"))
            return false;
        properties.pid = parseProperty(value);
        if (properties.pid == kUnreadable3mfProperty)
            for (uint32_t& p : properties.p)
                p = kUnreadable3mfProperty;
        return true;
    }

    // A resource of the id its attributes give, new in resources; null,
    // the part failed, without an id or for an id taken.
    template <class T> T* newResource(const char** atts, std::unordered_map<uint32_t, T>& into) {
        uint32_t id = 0;
        bool hasId = false;
        for (int i = 0; atts[i]; i += 2)
            if (isNamed(atts[i], "id"))
                hasId = parseIndex(atts[i + 1], id);
        const auto placed = hasId ? into.emplace(id, T()) : std::make_pair(into.end(), false);
        if (!placed.second) {
            fail();
            return nullptr;
        }
        return &placed.first->second;
    }

    // Base materials or a colour group: a group of colours by its id.
    void startGroup(const char** atts) { group = newResource(atts, model.colourGroups); }

    void colour(const char** atts, const char* attribute) {
        N3mfColour c;
        for (int i = 0; atts[i]; i += 2)
            if (isNamed(atts[i], attribute))
                c = parseColour(atts[i + 1]);
        group->push_back(c);
    }

    // The model's unit: millimetres unless it names another of the six.
    void startModel(const char** atts) {
        struct Unit {
            const char* name;
            double millimetres;
        };
        static const Unit kUnits[] = {{"micron", 0.001}, {"millimeter", 1.0}, {"centimeter", 10.0},
                                      {"inch", 25.4},    {"foot", 304.8},     {"meter", 1000.0}};
        model.unitMillimetres = 1.0;
        for (int i = 0; atts[i]; i += 2)
            if (isNamed(atts[i], "unit")) {
                model.unitMillimetres = 0; // a unit of no known name: none
                for (const Unit& u : kUnits)
                    if (std::strcmp(atts[i + 1], u.name) == 0)
                        model.unitMillimetres = u.millimetres;
            }
    }

    void startObject(const char** atts) {
        object = newResource(atts, model.objects);
        if (!object)
            return;
        for (int i = 0; atts[i]; i += 2) {
            if (isNamed(atts[i], "pid"))
                object->pid = parseProperty(atts[i + 1]);
            else if (isNamed(atts[i], "pindex"))
                object->pindex = parseProperty(atts[i + 1]);
        }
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

// Runs a handler's work; out of memory fails the part (no exception may
// pass through the parser).
template <class Work> void guarded(N3mfModelPart::State& s, const Work& work) {
    if (statusOfAllocation(work) != NStatusOk) {
        s.outOfMemory = true;
        s.fail();
    }
}

void XMLCALL onStart(void* data, const char* name, const char** atts) {
    N3mfModelPart::State& s = stateOf(data);
    guarded(s, [&] { s.start(name, atts); });
}

void XMLCALL onEnd(void* data, const char*) {
    N3mfModelPart::State& s = stateOf(data);
    guarded(s, [&] { s.end(); });
}

} // namespace

namespace {

// Bytes handed to a parser at a time, of a part held whole, at first.
constexpr size_t kChunk = 1 << 20;

// The slice after one of this length: expat scans a token left unfinished
// at the end of a call again from its start at the next, so after a call
// in which no tag began or ended (inside one long attribute, say) the next
// slice is twice as long, and a token of any length costs time in
// proportion to it rather than to its square.
size_t nextSlice(N3mfModelPart::State& s, size_t slice, uint64_t eventsBefore) {
    if (s.events != eventsBefore)
        return kChunk;
    ++s.fruitlessCalls;
    return std::min(slice * 2, size_t(1) << 30);
}

// A document type could declare entities the pieces would not know; a
// part in another encoding than UTF-8 would not be read by the pieces as
// it is by the whole.
void XMLCALL onDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    stateOf(data).mayCut = false;
}
void XMLCALL onDeclaration(void* data, const XML_Char*, const XML_Char* encoding, int) {
    if (encoding && strcasecmp(encoding, "utf-8") != 0)
        stateOf(data).mayCut = false;
}

N3mfParserHandle newParser(N3mfModelPart::State& s) {
    N3mfParserHandle p(XML_ParserCreateNS(nullptr, kNameSeparator));
    if (p) {
        XML_SetUserData(p.get(), &s);
        XML_SetElementHandler(p.get(), onStart, onEnd);
        XML_SetStartDoctypeDeclHandler(p.get(), onDoctype);
        XML_SetXmlDeclHandler(p.get(), onDeclaration);
    }
    return p;
}

bool feedTags(XML_Parser p, const char* whole, const std::vector<Span>& tags) {
    for (const Span& t : tags)
        if (XML_Parse(p, whole + t.at, int(t.size), XML_FALSE) != XML_STATUS_OK)
            return false;
    return true;
}

// Where a run cut out of the part stands: the start tags of the elements
// open at its start, replayed before each of its pieces, and their end
// tags, after them.
struct Frame {
    const char* whole = nullptr;
    std::vector<Kind> open;
    std::vector<Span> tags;
    std::string ends;
};

// One piece of a run: parsed alone, inside its run's frame, its elements
// never closing those of the frame.
struct Piece {
    size_t from = 0, to = 0;
    size_t run = 0; // which run of the queue
    N3mfObject object;
    uint32_t highestCorner = 0;
    bool read = false;
    bool outOfMemory = false;
};

void parsePiece(const Frame& frame, Piece& piece) {
    N3mfModelPart::State s;
    s.whole = frame.whole;
    s.open = frame.open;
    s.replaying = frame.tags.size();
    s.floor = frame.open.size();
    s.object = &piece.object;
    N3mfParserHandle p = newParser(s);
    if (!p) {
        piece.outOfMemory = true;
        return;
    }
    s.parser = p.get();
    if (!feedTags(p.get(), s.whole, frame.tags) ||
        XML_Parse(p.get(), s.whole + piece.from, int(piece.to - piece.from), XML_FALSE) !=
            XML_STATUS_OK ||
        s.failed || s.open.size() != s.floor) {
        piece.outOfMemory = s.outOfMemory;
        return;
    }
    s.cut = true; // the end tags are the frame's, not the piece's
    if (XML_Parse(p.get(), frame.ends.data(), int(frame.ends.size()), XML_TRUE) != XML_STATUS_OK)
        return;
    piece.highestCorner = s.highestCorner;
    piece.read = true;
}

// The shortest children a run's bytes can hold (a vertex with its three
// coordinates, a triangle with its three corners): room for the most a
// piece can hold is made at once, never written unless filled.
constexpr size_t kShortestVertex = 28, kShortestTriangle = 33;

// The pieces of every run cut out of a part, parsed by threads side by side
// while the part's own parser goes on past their runs; joined to their
// objects, in the part's order, when that parser needs them (settle).
class PieceQueue {
public:
    // A run begins: its pieces, added next, belong to object.
    void beginRun(Frame frame, N3mfObject* object, bool vertices) {
        const std::lock_guard<std::mutex> lock(m_oMutex);
        m_oRuns.push_back({std::move(frame), object, vertices, false});
        m_bRuns = true;
    }
    void add(size_t from, size_t to) {
        {
            const std::lock_guard<std::mutex> lock(m_oMutex);
            m_oPieces.emplace_back();
            m_oPieces.back().from = from;
            m_oPieces.back().to = to;
            m_oPieces.back().run = m_oRuns.size() - 1;
        }
        m_oMore.notify_one();
    }
    // The run's end tag was found.
    void endRun() {
        const std::lock_guard<std::mutex> lock(m_oMutex);
        m_oRuns.back().complete = true;
    }
    // No more pieces come; abandoned, those not yet taken are not parsed.
    void close(bool abandon) {
        {
            const std::lock_guard<std::mutex> lock(m_oMutex);
            m_bClosed = true;
            m_bAbandoned = abandon;
        }
        m_oMore.notify_all();
    }
    // Parses pieces as they come until the queue is closed and empty.
    void work() {
        std::unique_lock<std::mutex> lock(m_oMutex);
        for (;;) {
            m_oMore.wait(lock, [&] { return m_nTaken < m_oPieces.size() || m_bClosed; });
            if (m_nTaken == m_oPieces.size() || m_bAbandoned)
                return;
            parseNext(lock);
        }
    }
    // Waits for every piece added (parsing those not yet taken here), and
    // joins them to their objects, run by run; false when a run has no
    // end or a piece failed (outOfMemory then says whether for memory).
    bool settle(uint32_t& highestCorner, bool& outOfMemory) {
        if (!m_bRuns)
            return true;
        std::unique_lock<std::mutex> lock(m_oMutex);
        while (m_nFinished < m_oPieces.size()) {
            if (m_nTaken < m_oPieces.size())
                parseNext(lock);
            else
                m_oFinished.wait(lock, [&] { return m_nFinished == m_oPieces.size(); });
        }
        bool sound = true;
        for (const Run& run : m_oRuns)
            sound = sound && run.complete;
        for (const Piece& piece : m_oPieces) {
            outOfMemory = outOfMemory || piece.outOfMemory;
            sound = sound && piece.read;
        }
        if (sound)
            for (size_t first = 0; first < m_oPieces.size();) {
                size_t end = first;
                while (end < m_oPieces.size() && m_oPieces[end].run == m_oPieces[first].run)
                    ++end;
                join(*m_oRuns[m_oPieces[first].run].object, first, end, highestCorner);
                first = end;
            }
        m_oPieces.clear();
        m_oRuns.clear();
        m_bRuns = false;
        m_nTaken = m_nFinished = 0;
        return sound;
    }

private:
    struct Run {
        Frame frame;
        N3mfObject* object;
        bool vertices;
        bool complete;
    };

    // Takes the next piece and parses it, the lock let go meanwhile.
    void parseNext(std::unique_lock<std::mutex>& lock) {
        Piece& piece = m_oPieces[m_nTaken++];
        const Run& run = m_oRuns[piece.run];
        lock.unlock();
        const size_t bytes = piece.to - piece.from;
        const int parsed = statusOfAllocation([&] {
            if (run.vertices)
                piece.object.positions.reserve(3 * (bytes / kShortestVertex + 1));
            else
                piece.object.corners.reserve(3 * (bytes / kShortestTriangle + 1));
            parsePiece(run.frame, piece);
        });
        if (parsed != NStatusOk) {
            piece.read = false;
            piece.outOfMemory = true;
        }
        lock.lock();
        if (++m_nFinished == m_oPieces.size())
            m_oFinished.notify_all();
    }

    // Pieces [first, end) of one run into their object's arrays, each
    // piece's share copied side by side.
    void join(N3mfObject& o, size_t first, size_t end, uint32_t& highestCorner) {
        const size_t n = end - first;
        std::vector<size_t> positionsAt(n + 1, o.positions.size());
        std::vector<size_t> cornersAt(n + 1, o.corners.size());
        for (size_t k = 0; k < n; ++k) {
            const Piece& piece = m_oPieces[first + k];
            positionsAt[k + 1] = positionsAt[k] + piece.object.positions.size();
            cornersAt[k + 1] = cornersAt[k] + piece.object.corners.size();
            highestCorner = std::max(highestCorner, piece.highestCorner);
        }
        for (size_t k = 0; k < n; ++k) {
            const auto& properties = m_oPieces[first + k].object.properties;
            if (!properties.empty()) {
                o.properties.resize(cornersAt[k] / 3);
                o.properties.insert(o.properties.end(), properties.begin(), properties.end());
            }
        }
        o.positions.resize(positionsAt.back());
        o.corners.resize(cornersAt.back());
        runQueued(n, [&](size_t k) {
            const N3mfObject& from = m_oPieces[first + k].object;
            std::copy(from.positions.begin(), from.positions.end(),
                      o.positions.begin() + std::ptrdiff_t(positionsAt[k]));
            std::copy(from.corners.begin(), from.corners.end(),
                      o.corners.begin() + std::ptrdiff_t(cornersAt[k]));
        });
    }

    std::mutex m_oMutex;
    std::condition_variable m_oMore, m_oFinished;
    std::deque<Run> m_oRuns;
    std::deque<Piece> m_oPieces;
    size_t m_nTaken = 0, m_nFinished = 0;
    bool m_bClosed = false, m_bAbandoned = false;
    // Runs are begun and settled by the part's own parser alone, which
    // looks at this without the lock.
    bool m_bRuns = false;
};

bool isNameEnd(char c) {
    return isSpace(c) || c == '/' || c == '>';
}

// Pieces of a region cut so far, a core, before the pieces grow with the
// region: enough for a core that ends early to take another while a slower
// one ends its own, and no more pieces than that to start parsers for.
constexpr size_t kPiecesPerCore = 4;
// Bytes looked through at a time for the next place to cut, as they come.
constexpr size_t kLookAhead = 64 << 10;

// Where a piece of a region from `at` ends: at the region's end tag, or at
// the first start tag of a child (its name followed by white space, '/' or
// '>') at or after `target`, whichever comes first; found as the bytes
// come. The part's size, when neither comes.
struct PieceEnd {
    size_t at;
    bool regionEnds;
};
PieceEnd pieceEnd(const N3mfModelPart::State& s, const std::string& opener,
                  const std::string& endTag, size_t at, size_t target) {
    size_t endFrom = at, childFrom = std::max(at, target);
    for (;;) {
        const size_t want = std::min(s.wholeSize, std::max(endFrom, childFrom) + kLookAhead +
                                                      std::max(opener.size(), endTag.size()) + 1);
        const size_t there = std::min(want, s.inflow->waitFor(want));
        const char* end = endFrom < there
                              ? static_cast<const char*>(memmem(s.whole + endFrom, there - endFrom,
                                                                endTag.data(), endTag.size()))
                              : nullptr;
        size_t child = s.wholeSize;
        while (childFrom < there) {
            const char* found = static_cast<const char*>(
                memmem(s.whole + childFrom, there - childFrom, opener.data(), opener.size()));
            if (!found) {
                childFrom = std::max(childFrom, there - std::min(there, opener.size()));
                break;
            }
            const size_t place = size_t(found - s.whole);
            if (place + opener.size() >= there) {
                childFrom = place; // its next byte is yet to come
                break;
            }
            if (isNameEnd(s.whole[place + opener.size()])) {
                child = place;
                break;
            }
            childFrom = place + 1;
        }
        if (end && size_t(end - s.whole) < child)
            return {size_t(end - s.whole), true};
        if (child < s.wholeSize)
            return {child, false};
        if (there < want || there == s.wholeSize)
            return {s.wholeSize, false}; // no more bytes come
        endFrom = std::max(endFrom, there - std::min(there, endTag.size() - 1));
    }
}

// The region the parser stopped at, cut into pieces at its children's
// start tags as its bytes come, each piece queued to be parsed as soon as
// it is cut, until the region's end tag. False when it has none.
bool cutRegion(N3mfModelPart::State& s, PieceQueue& queue) {
    Region& r = s.region;
    const size_t cores = coreCount();
    const std::string opener = "<" + r.childName;
    Frame frame;
    frame.whole = s.whole;
    frame.open = s.open;
    frame.tags = s.tags;
    for (size_t i = s.tags.size(); i-- > 0;)
        frame.ends += "</" + s.tagName(s.tags[i]) + ">";
    queue.beginRun(std::move(frame), s.object, s.open.back() == Vertices);
    // Each piece ends at the first child's start tag a piece's length on,
    // or at the end tag before it.
    for (size_t at = r.from;;) {
        const size_t length =
            std::max(std::max<size_t>(1, s.minPiece), (at - r.from) / (kPiecesPerCore * cores));
        const PieceEnd next = pieceEnd(s, opener, r.endTag, at, std::min(s.wholeSize, at + length));
        if (next.at == s.wholeSize || next.at <= at)
            return false; // no end tag: the part is not what it seemed
        queue.add(at, next.at);
        if (next.regionEnds) {
            queue.endRun();
            r.to = next.at;
            return true;
        }
        at = next.at;
    }
}

// The part parsed by parsers one after another: each stops at the next
// region, which is cut into pieces for the queue, and the next starts after
// it with the start tags of the elements open there. False when any of
// them fails.
bool parseSerially(N3mfModelPart::State& s, PieceQueue& queue) {
    size_t from = 0;
    std::vector<Span> context;
    for (;;) {
        N3mfParserHandle p = newParser(s);
        if (!p) {
            s.outOfMemory = true;
            return false;
        }
        s.parser = p.get();
        s.base = from;
        s.prefix = 0;
        for (const Span& t : context)
            s.prefix += t.size;
        s.replaying = context.size();
        s.cut = false;
        if (!feedTags(p.get(), s.whole, context))
            return false;
        bool ended = false;
        for (size_t at = from, slice = kChunk; !s.cut;) {
            const size_t count = std::min(slice, s.wholeSize - at);
            if (s.inflow->waitFor(at + count) < at + count)
                return false; // the part's bytes ended short
            const bool last = at + count == s.wholeSize;
            const uint64_t before = s.events;
            const XML_Status status = XML_Parse(p.get(), s.whole + at, int(count), last);
            if (status == XML_STATUS_ERROR || s.failed)
                return false;
            if (status == XML_STATUS_SUSPENDED)
                break;
            slice = nextSlice(s, slice, before);
            at += count;
            if (last) {
                ended = true;
                break;
            }
        }
        if (ended)
            return s.open.empty() && s.settle();
        s.parser = nullptr;
        if (!cutRegion(s, queue))
            return false;
        from = s.region.to;
        context = s.tags;
    }
}

// The part parsed on this thread while the pieces of its runs are parsed
// on the others (and on this one, whenever it waits for them).
bool parseCut(N3mfModelPart::State& s) {
    PieceQueue queue;
    s.settle = [&] { return queue.settle(s.highestCorner, s.outOfMemory); };
    bool read = false;
    runInParts(coreCount(), [&](size_t k) {
        if (k == 0) {
            if (statusOfAllocation([&] { read = parseSerially(s, queue); }) != NStatusOk)
                s.outOfMemory = true;
            queue.close(!read);
        }
        queue.work();
    });
    s.settle = nullptr;
    return read;
}

} // namespace

N3mfModelPart::N3mfModelPart() : m_pState(new State) {
    m_pState->parser = newParser(*m_pState).release();
}

N3mfModelPart::~N3mfModelPart() {
    if (m_pState->parser)
        XML_ParserFree(m_pState->parser);
}

const std::string& N3mfModelPart::why() const {
    return m_pState->why;
}

bool N3mfModelPart::valid() const {
    return m_pState->parser != nullptr;
}

bool N3mfModelPart::parse(const char* bytes, int count, bool last) {
    if (m_pState->failed)
        return false;
    if (XML_Parse(m_pState->parser, bytes, count, last) != XML_STATUS_OK) {
        const XML_Error code = XML_GetErrorCode(m_pState->parser);
        if (code == XML_ERROR_NO_MEMORY)
            m_pState->outOfMemory = true;
        else if (code != XML_ERROR_ABORTED && m_pState->why.empty())
            m_pState->why = "line " + std::to_string(XML_GetCurrentLineNumber(m_pState->parser)) +
                            ": " + XML_ErrorString(code);
        m_pState->failed = true;
        return false;
    }
    if (last && !m_pState->open.empty())
        return false;
    return !m_pState->failed;
}

uint64_t N3mfModelPart::fruitlessCalls() const {
    return m_pState->fruitlessCalls;
}

bool N3mfModelPart::outOfMemory() const {
    return m_pState->outOfMemory;
}

N3mfModel& N3mfModelPart::model() {
    return m_pState->model;
}

bool N3mfModelPart::parseWhole(const char* bytes, size_t size, const N3mfLimits& limits,
                               const N3mfInflow* inflow) {
    if (size == 0)
        return parse("", 0, true);
    const N3mfInflow complete(size, true);
    if (!inflow)
        inflow = &complete;
    State& s = *m_pState;
    s.inflow = inflow;
    s.minRun = size_t(limits.minCutRun);
    s.minPiece = size_t(limits.minCutPiece);
    XML_Parser own = s.parser;
    s.whole = bytes;
    s.wholeSize = size;
    // The part's first bytes are there before they are looked at.
    const size_t head = std::min<size_t>(3, inflow->waitFor(3));
    s.mayCut =
        head > 0 && (bytes[0] == '<' || (head >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0));
    const bool cutRead = parseCut(s);
    s.parser = own;
    if (cutRead)
        return true;
    if (s.outOfMemory)
        return false;
    // Read whole after all, by one parser: a part that fails cut up is
    // judged as it stands.
    s.reset();
    for (size_t at = 0, slice = kChunk;;) {
        const size_t count = std::min(slice, size - at);
        if (inflow->waitFor(at + count) < at + count)
            return false;
        const bool last = at + count == size;
        const uint64_t before = s.events;
        if (!parse(bytes + at, int(count), last))
            return false;
        slice = nextSlice(s, slice, before);
        at += count;
        if (last)
            return true;
    }
}
