#include "NPlyCheck.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/NStatus.h"

namespace {

enum class Type { None, Char, Short, Int, UChar, UShort, UInt, Float, Double };

Type typeNamed(const std::string& s) {
    static const struct {
        const char* oldName;
        const char* newName;
        Type type;
    } kTypes[] = {
        {"char", "int8", Type::Char},       {"short", "int16", Type::Short},
        {"int", "int32", Type::Int},        {"uchar", "uint8", Type::UChar},
        {"ushort", "uint16", Type::UShort}, {"uint", "uint32", Type::UInt},
        {"float", "float32", Type::Float},  {"double", "float64", Type::Double},
    };
    for (const auto& t : kTypes)
        if (s == t.oldName || s == t.newName)
            return t.type;
    return Type::None;
}

size_t typeSize(Type t) {
    switch (t) {
    case Type::Char:
    case Type::UChar: return 1;
    case Type::Short:
    case Type::UShort: return 2;
    case Type::Int:
    case Type::UInt:
    case Type::Float: return 4;
    case Type::Double: return 8;
    default: return 0;
    }
}

bool isInteger(Type t) {
    return t != Type::Float && t != Type::Double && t != Type::None;
}

bool isSigned(Type t) {
    return t == Type::Char || t == Type::Short || t == Type::Int;
}

struct Property {
    std::string name;
    Type type = Type::None;
    bool list = false;
    Type countType = Type::None;
    bool cornerList = false; // the face's vertex indices
};

struct Element {
    std::string name;
    uint64_t count = 0;
    std::vector<Property> properties;
};

enum class Format { Ascii, BinaryLittle, BinaryBig };

struct Header {
    Format format = Format::Ascii;
    std::vector<Element> elements;
    size_t bodyStart = 0;
};

// The importer reads header lines of up to 510 bytes and copies a texture
// file name of a comment into a 255-byte buffer.
constexpr size_t kMaxHeaderLine = 500;
constexpr size_t kMaxTextureComment = 200;
// Corner lists go into a buffer of 512 indices through a one-byte count;
// other lists into buffers of 32 values, or are skipped through 512 bytes.
constexpr int64_t kMaxCorners = 255;
constexpr int64_t kMaxOtherList = 32;
constexpr size_t kMaxListBytes = 512;

// The pairs of corner list types the importer reads right in every form: an
// index of int, or of uint or short with a one-byte count. (Its binary
// reading of a uint or short index list with a wider count takes the count
// as one byte.)
bool importerTakesCornerList(const std::string& name, Type index, Type count) {
    const bool byteCount = count == Type::UChar || count == Type::Char;
    if (index == Type::Int)
        return byteCount || count == Type::Int;
    if (name == "vertex_index")
        return false;
    return (index == Type::UInt || index == Type::Short) && byteCount;
}

std::vector<std::string> splitWords(const char* begin, const char* end) {
    std::vector<std::string> words;
    const char* p = begin;
    while (p < end) {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r'))
            ++p;
        const char* start = p;
        while (p < end && *p != ' ' && *p != '\t' && *p != '\r')
            ++p;
        if (p > start)
            words.emplace_back(start, p);
    }
    return words;
}

bool parseCount(const std::string& s, uint64_t& out) {
    if (s.empty() || s.size() > 10)
        return false;
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + uint64_t(c - '0');
    }
    out = v;
    return true;
}

int parseProperty(const std::vector<std::string>& w, Element& element) {
    Property p;
    if (w.size() == 3) {
        p.type = typeNamed(w[1]);
        p.name = w[2];
    } else if (w.size() == 5 && w[1] == "list") {
        p.list = true;
        p.countType = typeNamed(w[2]);
        p.type = typeNamed(w[3]);
        p.name = w[4];
        if (!isInteger(p.countType))
            return NStatusDamaged;
    } else {
        return NStatusDamaged;
    }
    if (p.type == Type::None)
        return NStatusDamaged;
    if (element.name == "face" && (p.name == "vertex_indices" || p.name == "vertex_index")) {
        if (!p.list || !importerTakesCornerList(p.name, p.type, p.countType))
            return NStatusDamaged;
        for (const Property& q : element.properties)
            if (q.cornerList)
                return NStatusDamaged; // two corner lists: which one is read is unclear
        p.cornerList = true;
    }
    element.properties.push_back(p);
    return NStatusOk;
}

int parseHeader(const char* d, size_t n, Header& h) {
    size_t pos = 0;
    bool first = true;
    bool haveFormat = false;
    for (;;) {
        const char* nl = static_cast<const char*>(std::memchr(d + pos, '\n', n - pos));
        if (nl == nullptr)
            return NStatusDamaged; // no end_header
        const char* line = d + pos;
        const size_t length = size_t(nl - line);
        if (length > kMaxHeaderLine || std::memchr(line, '\0', length) != nullptr)
            return NStatusDamaged;
        pos += length + 1;
        const std::vector<std::string> w = splitWords(line, nl);
        if (first) {
            if (w.size() != 1 || w[0] != "ply" || std::strncmp(line, "ply", 3) != 0)
                return NStatusDamaged;
            first = false;
            continue;
        }
        if (w.empty())
            return NStatusDamaged;
        if (w[0] == "comment" || w[0] == "obj_info") {
            if (w.size() > 1 && w[1].compare(0, 11, "TextureFile") == 0 &&
                length > kMaxTextureComment)
                return NStatusDamaged;
            continue;
        }
        if (!haveFormat) {
            if (w[0] != "format" || w.size() != 3)
                return NStatusDamaged;
            if (w[1] == "ascii")
                h.format = Format::Ascii;
            else if (w[1] == "binary_little_endian")
                h.format = Format::BinaryLittle;
            else if (w[1] == "binary_big_endian")
                h.format = Format::BinaryBig;
            else
                return NStatusDamaged;
            haveFormat = true;
            continue;
        }
        if (w[0] == "element") {
            Element e;
            if (w.size() != 3 || !parseCount(w[2], e.count))
                return NStatusDamaged;
            if (e.count > INT_MAX)
                return NStatusTooLarge;
            e.name = w[1];
            // The importer sets up the reading of the first vertex and face
            // elements only; it would read a second one's records into what
            // the first left behind, or into nothing it ever filled.
            if (e.name == "vertex" || e.name == "face")
                for (const Element& earlier : h.elements)
                    if (earlier.name == e.name)
                        return NStatusDamaged;
            h.elements.push_back(e);
        } else if (w[0] == "property") {
            if (h.elements.empty())
                return NStatusDamaged;
            const int status = parseProperty(w, h.elements.back());
            if (status != NStatusOk)
                return status;
        } else if (w[0] == "end_header" && w.size() == 1) {
            h.bodyStart = pos;
            return NStatusOk;
        } else {
            return NStatusDamaged;
        }
    }
}

// Reads the values of the body one at a time, in either form.
class BodyReader {
public:
    BodyReader(const char* data, size_t size, Format format)
        : m_pData(data), m_nSize(size), m_eFormat(format) {}

    // Reads one value of the type; integers into i, and with f every value
    // as a double into *f. False when the body ends or the value is
    // malformed.
    bool read(Type t, int64_t& i, double* f = nullptr) {
        double unused = 0;
        return m_eFormat == Format::Ascii ? readText(t, i, f ? *f : unused)
                                          : readBinary(t, i, f ? *f : unused);
    }

    bool skip(Type t) {
        if (m_eFormat != Format::Ascii) {
            const size_t n = typeSize(t);
            if (m_nSize - m_nPos < n)
                return false;
            m_nPos += n;
            return true;
        }
        int64_t unused = 0;
        double unusedValue = 0;
        return readText(t, unused, unusedValue);
    }

    // Skips n values of one type at once where the form allows it.
    bool skipMany(Type t, int64_t n) {
        if (m_eFormat != Format::Ascii) {
            const size_t bytes = typeSize(t) * size_t(n);
            if (m_nSize - m_nPos < bytes)
                return false;
            m_nPos += bytes;
            return true;
        }
        for (int64_t k = 0; k < n; ++k)
            if (!skip(t))
                return false;
        return true;
    }

private:
    bool readBinary(Type t, int64_t& out, double& value) {
        const size_t n = typeSize(t);
        if (m_nSize - m_nPos < n)
            return false;
        unsigned char b[8];
        std::memcpy(b, m_pData + m_nPos, n);
        m_nPos += n;
        if (m_eFormat == Format::BinaryBig)
            for (size_t k = 0; k < n / 2; ++k)
                std::swap(b[k], b[n - 1 - k]);
        switch (t) {
        case Type::Char: out = b[0] < 128 ? b[0] : int64_t(b[0]) - 256; break; // two's complement
        case Type::UChar: out = b[0]; break;
        case Type::Short: {
            int16_t v;
            std::memcpy(&v, b, 2);
            out = v;
            break;
        }
        case Type::UShort: {
            uint16_t v;
            std::memcpy(&v, b, 2);
            out = v;
            break;
        }
        case Type::Int: {
            int32_t v;
            std::memcpy(&v, b, 4);
            out = v;
            break;
        }
        case Type::UInt: {
            uint32_t v;
            std::memcpy(&v, b, 4);
            out = v;
            break;
        }
        case Type::Float: {
            float v;
            std::memcpy(&v, b, 4);
            out = 0;
            value = v;
            return true;
        }
        case Type::Double: {
            std::memcpy(&value, b, 8);
            out = 0;
            return true;
        }
        default: out = 0; break;
        }
        value = double(out);
        return true;
    }

    // One whitespace-separated word, which must be a number of the type as
    // a whole: the importer's scanf would stop inside anything else.
    bool readText(Type t, int64_t& out, double& value) {
        while (m_nPos < m_nSize && std::isspace(static_cast<unsigned char>(m_pData[m_nPos])))
            ++m_nPos;
        const size_t start = m_nPos;
        while (m_nPos < m_nSize && !std::isspace(static_cast<unsigned char>(m_pData[m_nPos])))
            ++m_nPos;
        const size_t length = m_nPos - start;
        char word[128];
        if (length == 0 || length >= sizeof word)
            return false;
        std::memcpy(word, m_pData + start, length);
        word[length] = '\0';
        char* end = nullptr;
        errno = 0;
        if (isInteger(t)) {
            const long long v = std::strtoll(word, &end, 10);
            if (end != word + length || errno == ERANGE || v > INT_MAX || v < INT_MIN)
                return false;
            if (!isSigned(t) && v < 0)
                return false;
            out = v;
            value = double(v);
            return true;
        }
        value = std::strtod(word, &end);
        out = 0;
        return end == word + length;
    }

    const char* m_pData;
    size_t m_nSize;
    size_t m_nPos = 0;
    Format m_eFormat;
};

// A colour component of the file: integers in 0..255, floating point in
// 0..1; values beyond are taken to the nearest end, and not a number is 0.
unsigned char colourByte(Type t, double v) {
    if (!(v > 0))
        return 0;
    if (isInteger(t))
        return v >= 255 ? 255 : static_cast<unsigned char>(v);
    return v >= 1 ? 255 : static_cast<unsigned char>(std::lround(v * 255));
}

// Where a face element keeps its colour: the places of its red, green,
// blue and alpha among its properties, or -1.
struct FaceColourPlaces {
    int place[4] = {-1, -1, -1, -1};
    bool coloured() const { return place[0] >= 0 && place[1] >= 0 && place[2] >= 0; }
};

FaceColourPlaces faceColourPlaces(const Element& e) {
    static const char* const kNames[4] = {"red", "green", "blue", "alpha"};
    FaceColourPlaces places;
    for (size_t p = 0; p < e.properties.size(); ++p)
        for (int c = 0; c < 4; ++c)
            if (!e.properties[p].list && e.properties[p].name == kNames[c])
                places.place[c] = int(p);
    return places;
}

// Whether some face of the file has a colour.
bool anyFaceColour(const Header& h) {
    for (const Element& e : h.elements)
        if (e.name == "face" && e.count > 0 && faceColourPlaces(e).coloured())
            return true;
    return false;
}

// Walks the body; with cornerColours, gathers the faces' colours into it
// (faces of an element without colours are white).
int checkBody(const Header& h, BodyReader& body, std::vector<vcg::Color4b>* cornerColours) {
    int64_t vertices = 0;
    for (const Element& e : h.elements) {
        // The importer reads a range grid of as many records as the
        // comments' num_cols and num_rows promise, whatever its count.
        if (e.name == "range_grid")
            return NStatusDamaged;
        if (e.count == 0)
            continue;
        if (e.name == "edge" || e.name == "tristrips")
            return NStatusDamaged;
        // A record of nothing would make the importer count without reading.
        if (e.properties.empty())
            return NStatusDamaged;
        bool hasCorners = false;
        for (const Property& p : e.properties) {
            hasCorners = hasCorners || p.cornerList;
            // The importer skips the binary lists it does not read by a
            // one-byte count, whatever the count's type: a wider one would
            // leave it reading the rest of the body out of step.
            if (p.list && !p.cornerList && h.format != Format::Ascii &&
                p.countType != Type::UChar && p.countType != Type::Char)
                return NStatusDamaged;
        }
        if (e.name == "face" && !hasCorners)
            return NStatusDamaged;
        // Faces whose colours are gathered; every other record is only read.
        const bool faces = e.name == "face" && cornerColours != nullptr;
        const FaceColourPlaces places = faces ? faceColourPlaces(e) : FaceColourPlaces();
        const bool coloured = places.coloured();
        for (uint64_t r = 0; r < e.count; ++r) {
            // The importer makes a face of n corners into n - 2 triangles,
            // one after the other: each takes the face's colour.
            vcg::Color4b colour(255, 255, 255, 255);
            int64_t triangles = 0;
            for (size_t q = 0; q < e.properties.size(); ++q) {
                const Property& p = e.properties[q];
                if (!p.list) {
                    if (!coloured) {
                        if (!body.skip(p.type))
                            return NStatusDamaged;
                        continue;
                    }
                    int c = 0;
                    while (c < 4 && places.place[c] != int(q))
                        ++c;
                    int64_t unused = 0;
                    double value = 0;
                    if (c == 4 ? !body.skip(p.type) : !body.read(p.type, unused, &value))
                        return NStatusDamaged;
                    if (c < 4)
                        colour[c] = colourByte(p.type, value);
                    continue;
                }
                int64_t n = 0;
                if (!body.read(p.countType, n) || n < 0)
                    return NStatusDamaged;
                if (!p.cornerList) {
                    if (n > kMaxOtherList || size_t(n) * typeSize(p.type) > kMaxListBytes ||
                        !body.skipMany(p.type, n))
                        return NStatusDamaged;
                    continue;
                }
                if (n < 3 || n > kMaxCorners)
                    return NStatusDamaged;
                triangles += n - 2;
                for (int64_t k = 0; k < n; ++k) {
                    int64_t index = -1;
                    if (!body.read(p.type, index) || index < 0 || index >= vertices)
                        return NStatusDamaged;
                }
            }
            if (faces)
                cornerColours->insert(cornerColours->end(), size_t(3 * triangles), colour);
        }
        if (e.name == "vertex")
            vertices = int64_t(e.count);
    }
    return NStatusOk;
}

// A read-only mapping of a whole file, unmapped on destruction.
class MappedFile {
public:
    MappedFile(const char* path, uint64_t size) {
        const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0 || size == 0 || size > SIZE_MAX) {
            if (fd >= 0)
                close(fd);
            return;
        }
        void* p = mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE, fd, 0);
        close(fd);
        if (p != MAP_FAILED) {
            m_pData = static_cast<const char*>(p);
            m_nSize = size_t(size);
        }
    }
    ~MappedFile() {
        if (m_pData)
            munmap(const_cast<char*>(m_pData), m_nSize);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const char* data() const { return m_pData; }
    size_t size() const { return m_nSize; }

private:
    const char* m_pData = nullptr;
    size_t m_nSize = 0;
};

} // namespace

int checkPlyFile(const char* path, uint64_t size, std::vector<vcg::Color4b>* cornerColours) {
    const MappedFile file(path, size);
    if (file.data() == nullptr)
        return NStatusCantOpen;
    Header header;
    const int status = parseHeader(file.data(), file.size(), header);
    if (status != NStatusOk)
        return status;
    BodyReader body(file.data() + header.bodyStart, file.size() - header.bodyStart, header.format);
    std::vector<vcg::Color4b>* colours =
        cornerColours && anyFaceColour(header) ? cornerColours : nullptr;
    if (cornerColours)
        std::vector<vcg::Color4b>().swap(*cornerColours);
    const int checked = checkBody(header, body, colours);
    if (cornerColours && checked != NStatusOk)
        std::vector<vcg::Color4b>().swap(*cornerColours);
    return checked;
}
