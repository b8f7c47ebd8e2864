#include "N3mfCheck.h"

#include <expat.h>
#include <zip.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "NStatus.h"

namespace {

// Components within components, at most this many levels: the reader
// walks them recursively, as does the library.
constexpr int kMaxNesting = 32;

// Namespace and local name are joined by this in the parser's names.
constexpr char kNameSeparator = '\x01';

const char* localName(const char* name) {
    const char* sep = std::strrchr(name, kNameSeparator);
    return sep ? sep + 1 : name;
}

const char* attribute(const char** atts, const char* wanted) {
    for (int i = 0; atts[i]; i += 2)
        if (std::strcmp(localName(atts[i]), wanted) == 0)
            return atts[i + 1];
    return nullptr;
}

// An object id as the library reads it: decimal digits only, so that two
// spellings of one number are one object here as there.
bool parseId(const char* text, uint32_t& id) {
    if (!text || !*text)
        return false;
    uint64_t value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        value = value * 10 + uint64_t(*p - '0');
        if (value > 0xFFFFFFFFu)
            return false;
    }
    id = uint32_t(value);
    return true;
}

// Counts saturate just past any limit, so that no sum or product overflows.
constexpr uint64_t kSaturated = uint64_t(1) << 62;
uint64_t sum(uint64_t a, uint64_t b) {
    return a + b > kSaturated ? kSaturated : a + b;
}

struct Object {
    uint64_t triangles = 0;
    bool isMesh = false;
    std::vector<uint32_t> components;
    // Worked out once: 0 not yet, 1 under way (a second visit is a cycle), 2 done.
    int state = 0;
    uint64_t expandedTriangles = 0;
    uint64_t expandedInstances = 0;
    int nesting = 0; // levels of components below
};

// The objects, components and build items of one model part.
class ModelGraph {
public:
    void start(const char* name, const char** atts) {
        const char* local = localName(name);
        if (std::strcmp(local, "object") == 0) {
            uint32_t id = 0;
            if (!parseId(attribute(atts, "id"), id) || m_oObjects.count(id))
                m_bDamaged = true;
            m_pCurrent = &m_oObjects[id];
        } else if (std::strcmp(local, "triangle") == 0) {
            if (!m_pCurrent)
                m_bDamaged = true;
            else
                m_pCurrent->triangles = sum(m_pCurrent->triangles, 1);
        } else if (std::strcmp(local, "mesh") == 0) {
            if (!m_pCurrent)
                m_bDamaged = true;
            else
                m_pCurrent->isMesh = true;
        } else if (std::strcmp(local, "component") == 0) {
            uint32_t id = 0;
            if (!m_pCurrent || !parseId(attribute(atts, "objectid"), id))
                m_bDamaged = true;
            else
                m_pCurrent->components.push_back(id);
        } else if (std::strcmp(local, "item") == 0) {
            uint32_t id = 0;
            if (!parseId(attribute(atts, "objectid"), id))
                m_bDamaged = true;
            else
                m_oItems.push_back(id);
        }
    }
    void end(const char* name) {
        if (std::strcmp(localName(name), "object") == 0)
            m_pCurrent = nullptr;
    }

    int verdict(const N3mfLimits& limits) {
        if (m_bDamaged)
            return NStatusDamaged;
        uint64_t written = 0;
        for (const auto& entry : m_oObjects)
            written = sum(written, entry.second.triangles);
        const uint64_t maxTriangles = sum(written, limits.maxAddedTriangles);
        uint64_t triangles = 0, instances = 0;
        for (uint32_t id : m_oItems) {
            Object* object = expand(id, 0);
            if (!object || object->nesting > kMaxNesting)
                return NStatusDamaged;
            triangles = sum(triangles, object->expandedTriangles);
            instances = sum(instances, object->expandedInstances);
            if (triangles > maxTriangles || instances > limits.maxInstances)
                return NStatusTooLarge;
        }
        return NStatusOk;
    }

private:
    // The object with its expanded counts, or null for an unknown id, a
    // cycle or components nested too deep.
    Object* expand(uint32_t id, int depth) {
        auto found = m_oObjects.find(id);
        if (found == m_oObjects.end() || depth > kMaxNesting)
            return nullptr;
        Object& o = found->second;
        if (o.state == 2)
            return &o;
        if (o.state == 1)
            return nullptr;
        o.state = 1;
        o.expandedTriangles = o.triangles;
        o.expandedInstances = o.isMesh ? 1 : 0;
        for (uint32_t c : o.components) {
            Object* part = expand(c, depth + 1);
            if (!part)
                return nullptr;
            o.expandedTriangles = sum(o.expandedTriangles, part->expandedTriangles);
            o.expandedInstances = sum(o.expandedInstances, part->expandedInstances);
            if (part->nesting + 1 > o.nesting)
                o.nesting = part->nesting + 1;
        }
        if (o.nesting > kMaxNesting)
            return nullptr;
        o.state = 2;
        return &o;
    }

    std::map<uint32_t, Object> m_oObjects;
    std::vector<uint32_t> m_oItems;
    Object* m_pCurrent = nullptr;
    bool m_bDamaged = false;
};

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
struct ParserFree {
    void operator()(XML_Parser p) const { XML_ParserFree(p); }
};
using ParserHandle = std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserFree>;

std::string lowerCase(const char* text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

bool endsWith(const std::string& text, const char* ending) {
    const size_t k = std::strlen(ending);
    return text.size() >= k && text.compare(text.size() - k, k, ending) == 0;
}

// The relationships of a package: the library reads the model parts they
// name. Every model part this check reads ends in ".model"; a relationship
// naming a model part of another name could lead the library to one the
// check has not seen.
struct Relationships {
    bool strayModel = false;

    void start(const char* name, const char** atts) {
        if (std::strcmp(localName(name), "Relationship") != 0)
            return;
        const char* type = attribute(atts, "Type");
        const char* target = attribute(atts, "Target");
        if (type && lowerCase(type).find("3dmodel") != std::string::npos &&
            (!target || !endsWith(lowerCase(target), ".model")))
            strayModel = true;
    }
};

void XMLCALL onRelationship(void* data, const char* name, const char** atts) {
    static_cast<Relationships*>(data)->start(name, atts);
}

void XMLCALL onStart(void* data, const char* name, const char** atts) {
    static_cast<ModelGraph*>(data)->start(name, atts);
}
void XMLCALL onEnd(void* data, const char* name) {
    static_cast<ModelGraph*>(data)->end(name);
}

} // namespace

int check3mfPackage(const char* path, uint64_t size, const N3mfLimits& limits) {
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> zip(zip_open(path, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!zip)
        return error == ZIP_ER_MEMORY ? NStatusOutOfMemory : NStatusDamaged;
    const zip_int64_t entries = zip_get_num_entries(zip.get(), 0);
    if (entries <= 0)
        return NStatusDamaged;

    uint64_t allowed = size > limits.maxInflatedBytes / limits.maxInflateRatio
                           ? limits.maxInflatedBytes
                           : size * limits.maxInflateRatio + (uint64_t(1) << 20);
    if (allowed > limits.maxInflatedBytes)
        allowed = limits.maxInflatedBytes;

    // The directory's sizes first, so that a bomb is refused before any of
    // it is inflated; then every entry inflated, bytes counted, since the
    // directory may lie.
    uint64_t promised = 0;
    for (zip_int64_t i = 0; i < entries; ++i) {
        zip_stat_t st;
        if (zip_stat_index(zip.get(), zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return NStatusDamaged;
        promised = sum(promised, st.size);
        if (promised > allowed)
            return NStatusTooLarge;
    }

    std::vector<char> buffer(1 << 16);
    uint64_t inflated = 0;
    bool sawModel = false;
    for (zip_int64_t i = 0; i < entries; ++i) {
        zip_stat_t st;
        if (zip_stat_index(zip.get(), zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            return NStatusDamaged;
        const std::string lowerName = lowerCase(st.name);
        const bool isModel = endsWith(lowerName, ".model");
        const bool isRelationships = endsWith(lowerName, ".rels");
        std::unique_ptr<zip_file_t, ZipFileCloser> file(
            zip_fopen_index(zip.get(), zip_uint64_t(i), 0));
        if (!file)
            return NStatusDamaged;
        ModelGraph graph;
        Relationships relationships;
        ParserHandle parser;
        if (isModel || isRelationships) {
            parser.reset(XML_ParserCreateNS(nullptr, kNameSeparator));
            if (!parser)
                return NStatusOutOfMemory;
            if (isModel) {
                XML_SetUserData(parser.get(), &graph);
                XML_SetElementHandler(parser.get(), onStart, onEnd);
            } else {
                XML_SetUserData(parser.get(), &relationships);
                XML_SetStartElementHandler(parser.get(), onRelationship);
            }
        }
        uint64_t entryBytes = 0;
        for (;;) {
            const zip_int64_t got = zip_fread(file.get(), buffer.data(), buffer.size());
            if (got < 0)
                return NStatusDamaged; // a bad stream or a wrong checksum
            entryBytes += uint64_t(got);
            inflated += uint64_t(got);
            if (entryBytes > st.size)
                return NStatusDamaged;
            if (inflated > allowed)
                return NStatusTooLarge;
            if (parser &&
                XML_Parse(parser.get(), buffer.data(), int(got), got == 0) != XML_STATUS_OK)
                return NStatusDamaged;
            if (got == 0)
                break;
        }
        if (entryBytes != st.size)
            return NStatusDamaged;
        if (relationships.strayModel)
            return NStatusDamaged;
        if (isModel) {
            sawModel = true;
            const int status = graph.verdict(limits);
            if (status != NStatusOk)
                return status;
        }
    }
    return sawModel ? NStatusOk : NStatusDamaged;
}
