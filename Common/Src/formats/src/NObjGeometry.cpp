#include "NObjGeometry.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "base/NParallel.h"
#include "NMeshRoom.h"

namespace {

// The importer's word separators: a line's other bytes are a word's.
bool separator(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The words of one line, the first kMaxWords of them kept: more than that
// the statements read here never need, only their count.
constexpr int kMaxWords = 9;
struct Words {
    std::string_view word[kMaxWords];
    int count = 0;
    bool nul = false; // a word holds a NUL byte, where the importer's words end
};

void split(const char* at, const char* end, Words& words) {
    words.count = 0;
    words.nul = false;
    while (at != end) {
        while (at != end && separator(*at))
            ++at;
        if (at == end)
            break;
        const char* start = at;
        while (at != end && !separator(*at)) {
            words.nul = words.nul || *at == '\0';
            ++at;
        }
        if (words.count < kMaxWords)
            words.word[words.count] = std::string_view(start, size_t(at - start));
        ++words.count;
    }
}

// A coordinate as the importer's ObjCoordinate reads it where std::from_chars
// takes it; false where the importer would look further (atof) or refuse.
bool coordinate(std::string_view text, float& value) {
    const char* first = text.data();
    const char* end = first + text.size();
    if (!text.empty() && *first == '+' && (text.size() < 2 || first[1] != '-'))
        ++first;
    const std::from_chars_result read = std::from_chars(first, end, value);
    return read.ec == std::errc() && std::isfinite(value);
}

// atof of the word, as the importer reads a colour component.
double atofOf(std::string_view text) {
    return std::atof(std::string(text).c_str());
}

// The importer's ColorByte: the nearest byte, clamped.
unsigned char colourByte(double value) {
    if (!(value > 0))
        return 0;
    if (value >= 255)
        return 255;
    // The importer's truncation of value + 0.5, which for a positive value
    // is its floor (not lround: a value just below a half rounds up here).
    return static_cast<unsigned char>(std::floor(value + 0.5));
}

// A corner's vertex index as the importer's ObjIndex reads the word up to
// its first '/', made 0-based; false where strtoll would see anything but a
// sign and digits, or the index does not fit an int (which the importer
// refuses).
bool cornerIndex(std::string_view word, int& index) {
    size_t i = 0;
    const size_t n = std::min(word.find('/'), word.size());
    bool negative = false;
    if (i < n && (word[i] == '+' || word[i] == '-'))
        negative = word[i++] == '-';
    long long value = 0;
    const size_t digits = i;
    for (; i < n && word[i] >= '0' && word[i] <= '9'; ++i) {
        value = value * 10 + (word[i] - '0');
        if (value > INT_MAX + 1ll)
            return false;
    }
    if (i == digits)
        return false;
    if (negative)
        value = -value;
    if (value <= INT_MIN || value > INT_MAX)
        return false;
    index = int(value) - 1;
    return true;
}

// A triangle of indices as the file writes them (0-based, negative counting
// back), the vertices read before it in its part, and its faux edges (bit j:
// edge j is inside the polygon, as the importer marks a quad's diagonal).
struct RawTriangle {
    int v[3];
    uint32_t before;
    unsigned char faux;
};

struct Part {
    std::vector<vcg::Point3f> positions;
    std::vector<vcg::Color4b> colours;
    std::vector<RawTriangle> triangles;
    size_t kept = 0;       // triangles left once those of equal corners are dropped
    bool unread = false;   // something only the importer reads
    bool noMemory = false; // an allocation failed on the part's thread
};

// Reads the lines of [from, to) into the part; false at the first thing
// the importer is left to read.
bool readLines(const char* from, const char* to, bool withColours, Part& part) {
    Words w;
    float p[3];
    for (const char* line = from; line < to;) {
        const char* nl = static_cast<const char*>(std::memchr(line, '\n', size_t(to - line)));
        const char* end = nl ? nl : to;
        const char* next = nl ? nl + 1 : to;
        if (end != line && end[-1] == '\r')
            --end;
        const size_t length = size_t(end - line);
        if (length > 0 && end[-1] == '\\')
            return false; // joined to the next line
        if (length == 0 || *line == '#') {
            if (length >= 5 && std::memcmp(line + 1, "MRGB", 4) == 0)
                return false; // ZBrush's vertex colours
            line = next;
            continue;
        }
        split(line, end, w);
        line = next;
        if (w.count == 0)
            continue;
        if (w.nul)
            return false;
        const std::string_view head = w.word[0];
        if (head == "v") {
            if (w.count < 4 || !coordinate(w.word[1], p[0]) || !coordinate(w.word[2], p[1]) ||
                !coordinate(w.word[3], p[2]))
                return false;
            part.positions.emplace_back(p[0], p[1], p[2]);
            if (!withColours)
                continue;
            if (w.count < 7) {
                part.colours.push_back(vcg::Color4b(vcg::Color4b::LightGray));
                continue;
            }
            const float r = float(atofOf(w.word[4])), g = float(atofOf(w.word[5])),
                        b = float(atofOf(w.word[6]));
            const float scaling = (r <= 1 && g <= 1 && b <= 1) ? 255.f : 1.f;
            part.colours.emplace_back(colourByte(atofOf(w.word[4]) * scaling),
                                      colourByte(atofOf(w.word[5]) * scaling),
                                      colourByte(atofOf(w.word[6]) * scaling),
                                      colourByte((w.count >= 8 ? atofOf(w.word[7]) : 1) * scaling));
        } else if (head == "f") {
            const int corners = w.count - 1;
            if (corners < 3)
                continue; // passed over, as the importer does
            if (corners > 4)
                return false;
            int v[4];
            for (int k = 0; k < corners; ++k)
                if (!cornerIndex(w.word[k + 1], v[k]))
                    return false;
            const auto before = uint32_t(part.positions.size());
            if (corners == 3) {
                part.triangles.push_back({{v[0], v[1], v[2]}, before, 0});
            } else {
                // The importer's fan: its diagonal is each triangle's inner edge.
                part.triangles.push_back({{v[0], v[1], v[2]}, before, 1u << 2});
                part.triangles.push_back({{v[0], v[2], v[3]}, before, 1u << 0});
            }
        } else if (head == "vt") {
            if (w.count < 3)
                return false;
        } else if (head == "vn") {
            if (w.count != 4)
                return false;
        } else if (head == "l" || head == "q" ||
                   // The importer gives the vertices that follow without
                   // colours of their own the material's colour, which is in
                   // its library.
                   (head == "usemtl" && w.count > 1 && withColours)) {
            return false;
        }
        // Anything else the importer passes over too, or, as materials and
        // their libraries, reads only for what the mesh does not hold.
    }
    return true;
}

// The importer decides whether vertices are coloured from the first line
// of a "v" and a blank: seven words or more.
bool coloursFromFirstVertex(const char* data, size_t size) {
    for (const char* line = data; line < data + size;) {
        const char* nl =
            static_cast<const char*>(std::memchr(line, '\n', size_t(data + size - line)));
        const char* end = nl ? nl : data + size;
        if (end - line > 2 && line[0] == 'v' && (line[1] == ' ' || line[1] == '\t')) {
            Words w;
            split(line, end, w);
            return w.count >= 7;
        }
        line = nl ? nl + 1 : end;
    }
    return false;
}

// The importer's GoodObjIndex: the index among the vertices read so far,
// negative ones counted back from the last.
bool resolved(int& index, int vertices) {
    if (index >= vertices)
        return false;
    if (index < 0) {
        index += vertices + 1;
        if (index < 0 || index >= vertices)
            return false;
    }
    return true;
}

template <class Work> void inParts(std::vector<Part>& parts, const Work& work) {
    runInParts(parts.size(), [&](size_t p) {
        try {
            work(p);
        } catch (const std::bad_alloc&) {
            parts[p].noMemory = true;
        }
    });
    for (const Part& part : parts)
        if (part.noMemory)
            throw std::bad_alloc();
}

} // namespace

bool readObjGeometry(const char* data, size_t size, Nemra& mesh, bool& colours,
                     size_t bytesPerPart) {
    mesh.Clear();
    colours = coloursFromFirstVertex(data, size);
    const bool withColours = colours;

    // Parts start at the start of a line.
    const size_t wanted = partsFor(size, bytesPerPart);
    std::vector<size_t> from{0};
    for (size_t p = 1; p < wanted; ++p) {
        const size_t at = std::max(from.back(), size * p / wanted);
        const void* nl = std::memchr(data + at, '\n', size - at);
        if (!nl)
            break;
        const size_t start = size_t(static_cast<const char*>(nl) - data) + 1;
        if (start > from.back() && start < size)
            from.push_back(start);
    }
    from.push_back(size);
    std::vector<Part> parts(from.size() - 1);
    inParts(parts, [&](size_t p) {
        const size_t bytes = from[p + 1] - from[p];
        parts[p].positions.reserve(bytes / 64);
        parts[p].triangles.reserve(bytes / 32);
        if (withColours)
            parts[p].colours.reserve(bytes / 64);
        parts[p].unread = !readLines(data + from[p], data + from[p + 1], withColours, parts[p]);
    });
    std::vector<size_t> vertexBase(parts.size() + 1, 0);
    for (size_t p = 0; p < parts.size(); ++p) {
        if (parts[p].unread)
            return false;
        vertexBase[p + 1] = vertexBase[p] + parts[p].positions.size();
    }
    const size_t vertices = vertexBase.back();
    if (vertices == 0 || vertices > size_t(INT_MAX))
        return false; // the importer's to refuse

    // Indices among the vertices read before each triangle; a triangle of
    // two equal corners is dropped, as the importer drops it.
    inParts(parts, [&](size_t p) {
        Part& part = parts[p];
        for (RawTriangle& t : part.triangles) {
            const int before = int(vertexBase[p] + t.before);
            for (int& v : t.v)
                if (!resolved(v, before)) {
                    part.unread = true;
                    return;
                }
            if (t.v[0] == t.v[1] || t.v[0] == t.v[2] || t.v[1] == t.v[2])
                t.v[0] = -1;
            else
                ++part.kept;
        }
    });
    std::vector<size_t> faceBase(parts.size() + 1, 0);
    for (size_t p = 0; p < parts.size(); ++p) {
        if (parts[p].unread)
            return false;
        faceBase[p + 1] = faceBase[p] + parts[p].kept;
    }

    makeRoomForVertices(mesh, vertices);
    makeRoomForFaces(mesh, faceBase.back());
    vcg::tri::Allocator<Nemra>::AddVertices(mesh, vertices);
    if (faceBase.back() > 0)
        vcg::tri::Allocator<Nemra>::AddFaces(mesh, faceBase.back());
    inParts(parts, [&](size_t p) {
        Part& part = parts[p];
        NVertex* v = mesh.vert.data() + vertexBase[p];
        for (size_t i = 0; i < part.positions.size(); ++i) {
            v[i].P() = part.positions[i];
            if (withColours)
                v[i].C() = part.colours[i];
        }
        NFace* f = mesh.face.data() + faceBase[p];
        for (const RawTriangle& t : part.triangles) {
            if (t.v[0] < 0)
                continue;
            for (int j = 0; j < 3; ++j) {
                f->V(j) = &mesh.vert[size_t(t.v[j])];
                if (t.faux & (1u << j))
                    f->SetF(j);
                else
                    f->ClearF(j);
            }
            ++f;
        }
        std::vector<vcg::Point3f>().swap(part.positions);
        std::vector<vcg::Color4b>().swap(part.colours);
        std::vector<RawTriangle>().swap(part.triangles);
    });
    return true;
}
