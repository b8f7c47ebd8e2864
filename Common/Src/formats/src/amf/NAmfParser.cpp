/*
 * Turns expat's stream of start, text and end events into the model. A start event classifies the
 * element by its parent and resets the value to be gathered; text events collect a number's
 * characters; the end event checks the number and hands the finished value to the enclosing
 * element. Objects, materials and constellations reach the model only at their own end tags, so a
 * model is complete only once feed has returned NStatusOk for the last bytes. The first failure
 * sets a status that stops expat, and later calls of feed return it without parsing more.
 */
#include "amf/NAmfParser.h"

#include <expat.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/NStatus.h"

namespace {

// What an open element is in its place, not just its tag: a color is a Colour under five different
// parents, and the same tag elsewhere is Ignored.
enum class Kind {
    Ignored,
    Amf,
    Object,
    Mesh,
    Vertices,
    Vertex,
    Coordinates,
    Coordinate,
    Colour,
    Component,
    Volume,
    Triangle,
    Corner,
    Material,
    Constellation,
    Instance,
    InstanceValue
};

// A number's text is never longer than this (white space included).
constexpr size_t kMaxNumberText = 4096;

// expat passes attributes as name, value, name, value, then null. The returned text is expat's and
// lasts only for the handler's call, so callers copy it into a std::string.
const char* attributeOf(const char** atts, const char* name) {
    for (int i = 0; atts[i]; i += 2)
        if (std::strcmp(atts[i], name) == 0)
            return atts[i + 1];
    return nullptr;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The text as a number, white space around it allowed.
template <class T> bool numberOf(const std::string& text, T& value) {
    size_t begin = 0, end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    // std::from_chars does not accept a leading plus sign, so it is skipped here.
    if (begin < end && text[begin] == '+')
        ++begin;
    const char* first = text.data() + begin;
    const auto [last, error] = std::from_chars(first, text.data() + end, value);
    // The number must use up the whole trimmed text: "12 3", "7mm" and an empty element are
    // refused. For a corner, which is unsigned, "-1" is refused too, and so is 4294967296, as out
    // of range.
    return error == std::errc() && last == text.data() + end && begin < end;
}

// Clamps to [0, 1] before scaling, so 1.7 gives 255 and 0.5 gives 128 (127.5 rounded away from
// zero). A NaN fails v > 0 and gives 0, which keeps it away from lround.
unsigned char byteOf(double v) {
    return static_cast<unsigned char>(std::lround((v > 0 ? std::min(v, 1.0) : 0.0) * 255.0));
}

} // namespace

// The values being gathered. One of each is enough because childOf lets no kind occur inside its
// own kind: an object within an object, for example, is Ignored and leaves the outer one's values
// alone.
struct NAmfParser::State {
    NAmfModel& model;
    XML_Parser parser = nullptr;
    int status = NStatusOk;
    // One entry for each open element, root first, Ignored ones included, so that an end tag pops
    // what its start tag pushed. It grows and shrinks together with slots.
    std::vector<Kind> kinds;
    std::vector<int> slots; // which coordinate, component, corner or value
    std::string text;

    NAmfObject object;
    std::string objectId;
    float position[3] = {0, 0, 0};
    uint32_t corners[3] = {0, 0, 0};
    // The colour being read, and whose it is.
    double components[4] = {0, 0, 0, 1};
    // A single unreadable component clears this and drops the whole colour, not just that
    // component.
    bool colourIsNumber = true;
    Kind colourOwner = Kind::Ignored;
    NAmfColour vertexColour, triangleColour;
    NAmfColour materialColour;
    std::string materialId;
    std::vector<NAmfInstance> instances;
    std::string constellationId;
    NAmfInstance instance;

    explicit State(NAmfModel& m) : model(m) {}

    // Only the first failure counts; a later one leaves the status as it is. XML_FALSE makes the
    // stop final: XML_Parse then reports XML_ERROR_ABORTED, by which feed tells a fault in the
    // content from a fault in the XML.
    void fail() {
        if (status == NStatusOk) {
            status = NStatusDamaged;
            XML_StopParser(parser, XML_FALSE);
        }
    }

    void outOfMemory() {
        if (status == NStatusOk) {
            status = NStatusOutOfMemory;
            XML_StopParser(parser, XML_FALSE);
        }
    }

    // The innermost open element: the enclosing one when start asks, the element itself when
    // characters asks. Ignored also stands for an empty stack, which is why start tests for the
    // root separately.
    Kind parent() const { return kinds.empty() ? Kind::Ignored : kinds.back(); }

    // Classifies a tag by its parent's kind. For numbered children, slot is the tag's position in
    // the list given to oneOf, so the order of those lists is also the index order used in end:
    // "z" gives 2 for position[2], and "rz" gives 5, stored in turn[2].
    Kind childOf(Kind p, const char* name, int& slot, bool root) const {
        slot = 0;
        auto is = [name](const char* n) { return std::strcmp(name, n) == 0; };
        auto oneOf = [name, &slot](std::initializer_list<const char*> names) {
            int i = 0;
            for (const char* n : names) {
                if (std::strcmp(name, n) == 0) {
                    slot = i;
                    return true;
                }
                ++i;
            }
            return false;
        };
        if (root)
            return is("amf") ? Kind::Amf : Kind::Ignored;
        switch (p) {
        case Kind::Amf:
            if (is("object"))
                return Kind::Object;
            if (is("material"))
                return Kind::Material;
            return is("constellation") ? Kind::Constellation : Kind::Ignored;
        case Kind::Object:
            if (is("mesh"))
                return Kind::Mesh;
            return is("color") ? Kind::Colour : Kind::Ignored;
        case Kind::Mesh:
            if (is("vertices"))
                return Kind::Vertices;
            return is("volume") ? Kind::Volume : Kind::Ignored;
        case Kind::Vertices: return is("vertex") ? Kind::Vertex : Kind::Ignored;
        case Kind::Vertex:
            if (is("coordinates"))
                return Kind::Coordinates;
            return is("color") ? Kind::Colour : Kind::Ignored;
        case Kind::Coordinates: return oneOf({"x", "y", "z"}) ? Kind::Coordinate : Kind::Ignored;
        case Kind::Volume:
            if (is("triangle"))
                return Kind::Triangle;
            return is("color") ? Kind::Colour : Kind::Ignored;
        case Kind::Triangle:
            if (oneOf({"v1", "v2", "v3"}))
                return Kind::Corner;
            return is("color") ? Kind::Colour : Kind::Ignored;
        case Kind::Material: return is("color") ? Kind::Colour : Kind::Ignored;
        case Kind::Colour: return oneOf({"r", "g", "b", "a"}) ? Kind::Component : Kind::Ignored;
        case Kind::Constellation: return is("instance") ? Kind::Instance : Kind::Ignored;
        case Kind::Instance:
            return oneOf({"deltax", "deltay", "deltaz", "rx", "ry", "rz"}) ? Kind::InstanceValue
                                                                           : Kind::Ignored;
        default: return Kind::Ignored;
        }
    }

    void start(const char* name, const char** atts) {
        int slot = 0;
        const bool root = kinds.empty();
        // Whatever lies inside an ignored element is ignored as well, even if its tag would mean
        // something elsewhere.
        const Kind kind = parent() == Kind::Ignored && !root ? Kind::Ignored
                                                             : childOf(parent(), name, slot, root);
        if (root && kind != Kind::Amf)
            return fail(); // not an AMF document
        text.clear();
        switch (kind) {
        case Kind::Object: {
            object = NAmfObject();
            const char* id = attributeOf(atts, "id");
            objectId = id ? id : "";
            break;
        }
        // A coordinate the vertex does not give stays 0: with only x as 5, the vertex is (5, 0,
        // 0).
        case Kind::Vertex:
            position[0] = position[1] = position[2] = 0;
            vertexColour = NAmfColour();
            break;
        case Kind::Volume: {
            NAmfVolume volume;
            // The volume's triangles form a half-open range that opens at the count so far and
            // closes at its end tag. After a first volume of 12 triangles, the second starts at
            // 12.
            volume.firstTriangle = object.corners.size() / 3;
            const char* material = attributeOf(atts, "materialid");
            volume.materialId = material ? material : "";
            object.volumes.push_back(volume);
            break;
        }
        case Kind::Triangle:
            corners[0] = corners[1] = corners[2] = 0;
            triangleColour = NAmfColour();
            break;
        case Kind::Colour:
            components[0] = components[1] = components[2] = 0;
            // Alpha defaults to opaque, so a colour with only r, g and b still gives 255 there.
            components[3] = 1;
            colourIsNumber = true;
            colourOwner = parent();
            break;
        case Kind::Material: {
            const char* id = attributeOf(atts, "id");
            materialId = id ? id : "";
            materialColour = NAmfColour();
            break;
        }
        case Kind::Constellation: {
            const char* id = attributeOf(atts, "id");
            constellationId = id ? id : "";
            instances.clear();
            break;
        }
        case Kind::Instance: {
            instance = NAmfInstance();
            const char* id = attributeOf(atts, "objectid");
            // An instance that names nothing could not be placed, so it is refused at once.
            // Whether the id exists is left to the placing, since its object may come later in the
            // file.
            if (!id)
                return fail();
            instance.id = id;
            break;
        }
        default: break;
        }
        // Ignored elements are pushed too; otherwise their end tags would pop an element still
        // open.
        kinds.push_back(kind);
        slots.push_back(slot);
    }

    // expat may deliver one number in several pieces, so they are appended until the end tag. Text
    // outside the four number kinds, such as line breaks between tags, is not stored.
    void characters(const char* s, int n) {
        const Kind k = parent();
        if (k != Kind::Coordinate && k != Kind::Corner && k != Kind::Component &&
            k != Kind::InstanceValue)
            return;
        if (text.size() + size_t(n) > kMaxNumberText)
            return fail();
        text.append(s, size_t(n));
    }

    void end() {
        // After a handler stops the parse, expat may still report the end of an empty element. A
        // refused root was never pushed, so the stack can be empty here.
        if (kinds.empty())
            return;
        const Kind kind = kinds.back();
        const int slot = slots.back();
        kinds.pop_back();
        slots.pop_back();
        switch (kind) {
        case Kind::Coordinate:
            // std::from_chars reads "inf" and "nan" as numbers, hence the test for a finite value.
            if (!numberOf(text, position[slot]) || !std::isfinite(position[slot]))
                return fail();
            break;
        case Kind::Corner:
            if (!numberOf(text, corners[slot]))
                return fail();
            break;
        case Kind::Component:
            // A component may be a formula of AMF's: the colour is then not read.
            if (!numberOf(text, components[slot]))
                colourIsNumber = false;
            break;
        // Slots 0 to 2 are the shifts and 3 to 5 the turns: "ry" has slot 4 and goes to turn[1].
        case Kind::InstanceValue: {
            double v = 0;
            if (!numberOf(text, v) || !std::isfinite(v))
                return fail();
            (slot < 3 ? instance.delta[slot] : instance.turn[slot - 3]) = v;
            break;
        }
        case Kind::Colour: {
            // The owner then counts as giving no colour, and the next level's colour applies.
            if (!colourIsNumber)
                break;
            NAmfColour c;
            c.given = true;
            c.colour = vcg::Color4b(byteOf(components[0]), byteOf(components[1]),
                                    byteOf(components[2]), byteOf(components[3]));
            if (colourOwner == Kind::Vertex)
                vertexColour = c;
            else if (colourOwner == Kind::Triangle)
                triangleColour = c;
            else if (colourOwner == Kind::Volume)
                object.volumes.back().colour = c;
            else if (colourOwner == Kind::Material)
                materialColour = c;
            else if (colourOwner == Kind::Object)
                object.colour = c;
            break;
        }
        case Kind::Vertex: {
            object.positions.insert(object.positions.end(), position, position + 3);
            // Colours are kept only once some vertex gives one, the vertices
            // before it white.
            if (vertexColour.given || !object.vertexColours.empty()) {
                // The new position is already in, hence the minus 1. If the fourth vertex is the
                // first with a colour, positions holds 12 numbers, the resize makes 3 white
                // entries and the push makes the fourth. From then on each vertex adds one, white
                // if it gives none.
                object.vertexColours.resize(object.positions.size() / 3 - 1,
                                            vcg::Color4b(255, 255, 255, 255));
                object.vertexColours.push_back(vertexColour.colour);
            }
            break;
        }
        case Kind::Triangle:
            // Must come before the corners are appended: until then the count of stored triangles
            // is this triangle's own index.
            if (triangleColour.given)
                object.triangleColours.emplace_back(object.corners.size() / 3,
                                                    triangleColour.colour);
            object.corners.insert(object.corners.end(), corners, corners + 3);
            break;
        case Kind::Volume: object.volumes.back().endTriangle = object.corners.size() / 3; break;
        case Kind::Object: {
            // Corners are checked only now because a volume may stand before the vertices in the
            // file. With 8 vertices, corner 7 passes and 8 is refused. The reader indexes by these
            // numbers without testing them again.
            const size_t vertices = object.positions.size() / 3;
            for (const uint32_t c : object.corners)
                if (c >= vertices)
                    return fail();
            // Objects and constellations share one set of ids, since an instance may name either;
            // a double would make the reference ambiguous.
            if (objectId.empty() || model.objects.count(objectId) != 0 ||
                model.constellations.count(objectId) != 0)
                return fail();
            // The map does not keep the order of insertion, so the file's order is recorded beside
            // it.
            model.objectOrder.push_back(objectId);
            model.objects.emplace(objectId, std::move(object));
            object = NAmfObject();
            break;
        }
        case Kind::Material:
            // A material without an id cannot be referred to and is dropped. A repeated id
            // replaces the earlier colour.
            if (!materialId.empty())
                model.materials[materialId] = materialColour;
            break;
        case Kind::Instance: instances.push_back(instance); break;
        case Kind::Constellation:
            if (constellationId.empty() || model.constellations.count(constellationId) != 0 ||
                model.objects.count(constellationId) != 0)
                return fail();
            model.constellationOrder.push_back(constellationId);
            model.constellations.emplace(constellationId, std::move(instances));
            instances.clear();
            break;
        default: break;
        }
        text.clear();
    }
};

namespace {

// No exception may pass through expat's frames: running out of memory in a
// handler stops the parse.
template <class Step> void guarded(void* user, const Step& step) {
    auto* state = static_cast<NAmfParser::State*>(user);
    try {
        step(*state);
    } catch (const std::bad_alloc&) {
        state->outOfMemory();
    } catch (const std::length_error&) {
        // A container asked to grow past its largest size throws length_error, which is treated as
        // running out of memory too.
        state->outOfMemory();
    }
}

void XMLCALL onStart(void* user, const XML_Char* name, const XML_Char** atts) {
    guarded(user, [&](NAmfParser::State& s) { s.start(name, atts); });
}
void XMLCALL onEnd(void* user, const XML_Char*) {
    guarded(user, [](NAmfParser::State& s) { s.end(); });
}
void XMLCALL onText(void* user, const XML_Char* text, int n) {
    guarded(user, [&](NAmfParser::State& s) { s.characters(text, n); });
}

} // namespace

NAmfParser::NAmfParser(NAmfModel& model) : m_pState(std::make_unique<State>(model)) {
    m_pState->parser = XML_ParserCreate(nullptr);
    // The destructor does not run when a constructor throws, but m_pState is already built and
    // frees itself.
    if (!m_pState->parser)
        throw std::bad_alloc();
    // The handlers get this State by its address, which stays the same because it lives on the
    // heap.
    XML_SetUserData(m_pState->parser, m_pState.get());
    XML_SetElementHandler(m_pState->parser, onStart, onEnd);
    XML_SetCharacterDataHandler(m_pState->parser, onText);
}

NAmfParser::~NAmfParser() {
    XML_ParserFree(m_pState->parser);
}

int NAmfParser::feed(const char* bytes, size_t size, bool last) {
    State& s = *m_pState;
    while (s.status == NStatusOk && (size > 0 || last)) {
        // XML_Parse takes its length as an int, so large input goes in by pieces of at most 1 MiB.
        // Only the piece that uses up the bytes of a last call is marked as the end: 2.5 MiB goes
        // in as 1, 1 and 0.5, the third marked. A last call with no bytes still reaches expat
        // once, to close the document.
        const int piece = int(std::min<size_t>(size, 1 << 20));
        const bool end = last && size_t(piece) == size;
        const bool parsed = XML_Parse(s.parser, bytes, piece, end) == XML_STATUS_OK;
        // A status set by a handler is kept; expat's own error is consulted only when no handler
        // has failed.
        if (!parsed && s.status == NStatusOk)
            s.status = XML_GetErrorCode(s.parser) == XML_ERROR_NO_MEMORY ? NStatusOutOfMemory
                                                                         : NStatusDamaged;
        // Written while the parser still stands at the fault, so that its line number fits.
        // Running out of memory leaves the text empty.
        if (s.status == NStatusDamaged && m_sWhy.empty()) {
            const XML_Error code = XML_GetErrorCode(s.parser);
            const bool xml = code != XML_ERROR_NONE && code != XML_ERROR_ABORTED;
            m_sWhy = "line " + std::to_string(XML_GetCurrentLineNumber(s.parser)) + ": " +
                     (xml ? std::string(XML_ErrorString(code))
                          : std::string("not an AMF document's content here"));
        }
        bytes += piece;
        size -= size_t(piece);
        if (end)
            break;
    }
    if (s.status == NStatusOk && last && !s.kinds.empty()) {
        s.status = NStatusDamaged;
        m_sWhy = "the file ends inside an element";
    }
    return s.status;
}
