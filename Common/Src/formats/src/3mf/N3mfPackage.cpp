// Reading a 3MF package: the zip opened with libzip (its consistency check
// on), every entry inflated once with its bytes counted against the
// directory and the bounds, the relationships and model parts parsed with
// expat as they are inflated, and what the root model part's build comes to
// worked out before anything is placed.
#include <expat.h>
#include <isa-l/igzip_lib.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "3mf/N3mfInflow.h"
#include "3mf/N3mfModel.h"
#include "3mf/N3mfModelPart.h"
#include "3mf/N3mfParserHandle.h"
#include "base/NBulkMemory.h"
#include "base/NParallel.h"
#include "base/NPrintable.h"
#include "base/NStatus.h"

namespace {

// Components within components, at most this many levels: the reader
// places them recursively.
constexpr int kMaxNesting = 32;
// The vertices and triangles a mesh can hold: vertex indices and face
// counts are ints.
constexpr uint64_t kMaxElements = 0x7FFFFFFF / 3;
// The bytes inflated at a time; of an entry smaller than kSmallPiece,
// kSmallPiece.
constexpr int kPiece = 1 << 20;
constexpr size_t kSmallPiece = 64 << 10;
// A model part held whole, stored, is read with room for this many bytes
// made at once, the rest as it comes.
constexpr uint64_t kWholeReserve = 64 << 20;

// Counts saturate just past any limit, so that no sum or product overflows.
constexpr uint64_t kSaturated = uint64_t(1) << 62;
uint64_t sum(uint64_t a, uint64_t b) {
    return a + b > kSaturated ? kSaturated : a + b;
}

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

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

const char* localName(const char* name) {
    const char* sep = std::strrchr(name, '\x01');
    return sep ? sep + 1 : name;
}

const char* attribute(const char** atts, const char* wanted) {
    for (int i = 0; atts[i]; i += 2)
        if (std::strcmp(localName(atts[i]), wanted) == 0)
            return atts[i + 1];
    return nullptr;
}

// The relationships of a package. Every model part read here ends in
// ".model"; a relationship naming a model part of another name is refused.
// The first model relationship of the package's own relationships names
// the model part whose build is read.
struct Relationships {
    bool strayModel = false;
    std::string rootModel; // lower case, without a leading '/'

    void start(const char* name, const char** atts) {
        if (std::strcmp(localName(name), "Relationship") != 0)
            return;
        const char* type = attribute(atts, "Type");
        const char* target = attribute(atts, "Target");
        if (!type || lowerCase(type).find("3dmodel") == std::string::npos)
            return;
        const std::string part = target ? lowerCase(target) : std::string();
        if (!endsWith(part, ".model"))
            strayModel = true;
        else if (rootModel.empty())
            rootModel = part[0] == '/' ? part.substr(1) : part;
    }
};

void XMLCALL onRelationship(void* data, const char* name, const char** atts) {
    static_cast<Relationships*>(data)->start(name, atts);
}

// An inflater's state (87 KB), left unwritten: isal_inflate_init sets what
// it reads, and clearing it cost more than inflating a small part.
std::unique_ptr<inflate_state> newInflateState() {
    return std::unique_ptr<inflate_state>(new inflate_state); // NOLINT(modernize-make-unique)
}

// A model part held whole. A deflated one is inflated on a thread of its
// own (ISA-L) into memory made ready for all of it, its bytes made known
// as they come (inflow), so that the part is parsed while it is inflated;
// finish() waits for the end and says whether the stream was sound:
// exactly the size the directory gives, its checksum right. Others are
// read at once.
class WholePart {
public:
    WholePart() = default;
    ~WholePart() { stop(); }
    WholePart(const WholePart&) = delete;
    WholePart& operator=(const WholePart&) = delete;

    NBulkVector<char>& bytes() { return m_oBytes; }
    const N3mfInflow* inflow() const { return m_pInflow.get(); }

    // All the bytes are there.
    void complete() { m_pInflow = std::make_unique<N3mfInflow>(m_oBytes.size(), true); }
    // Inflates deflated into bytes (sized for all of it) beside the
    // caller; at once where no thread can be had.
    void inflate(NBulkVector<char> deflated, uint32_t crc) {
        m_oDeflated = std::move(deflated);
        m_nCrc = crc;
        m_pInflow = std::make_unique<N3mfInflow>(m_oBytes.size(), false);
        m_oThread = startOrRunHere([this] { run(); });
    }
    // Waits for the inflate: NStatusOk when the stream was sound.
    int finish() {
        if (m_oThread.joinable())
            m_oThread.join();
        return m_nStatus;
    }
    // Ends the inflate early, its bytes no longer wanted.
    void stop() {
        m_bStop.store(true, std::memory_order_relaxed);
        finish();
    }

private:
    // Bytes inflated before the parsers hear of them.
    static constexpr size_t kInflatePiece = 1 << 20;

    void run() {
        m_nStatus = inflateAll() ? NStatusOk : NStatusDamaged;
        m_pInflow->ended();
    }

    bool inflateAll() {
        std::unique_ptr<inflate_state> state;
        try {
            state = newInflateState();
        } catch (const std::bad_alloc&) {
            return false;
        }
        isal_inflate_init(state.get());
        state->crc_flag = ISAL_GZIP_NO_HDR; // raw deflate, the zip's checksum kept
        const uint8_t* in = reinterpret_cast<const uint8_t*>(m_oDeflated.data());
        size_t inLeft = m_oDeflated.size(), out = 0;
        const size_t size = m_oBytes.size();
        uint8_t spare[64]; // where a stream longer than the directory says shows itself
        while (!m_bStop.load(std::memory_order_relaxed)) {
            if (state->avail_in == 0 && inLeft > 0) {
                const size_t chunk = std::min<size_t>(inLeft, size_t(1) << 30);
                state->next_in = const_cast<uint8_t*>(in);
                state->avail_in = uint32_t(chunk);
                in += chunk;
                inLeft -= chunk;
            }
            const bool full = out == size;
            state->next_out = full ? spare : reinterpret_cast<uint8_t*>(m_oBytes.data()) + out;
            state->avail_out =
                full ? uint32_t(sizeof spare) : uint32_t(std::min(kInflatePiece, size - out));
            const uint32_t inBefore = state->avail_in, outBefore = state->avail_out;
            if (isal_inflate(state.get()) < 0)
                return false; // not a deflate stream
            const size_t produced = outBefore - state->avail_out;
            if (full && produced > 0)
                return false; // longer than the directory says
            out += produced;
            if (produced > 0)
                m_pInflow->arrived(out);
            if (state->block_state == ISAL_BLOCK_FINISH)
                return out == size && state->crc == m_nCrc;
            if (produced == 0 && state->avail_in == inBefore && inLeft == 0)
                return false; // the stream ends short
        }
        return false;
    }

    NBulkVector<char> m_oBytes, m_oDeflated;
    uint32_t m_nCrc = 0;
    std::unique_ptr<N3mfInflow> m_pInflow;
    std::thread m_oThread;
    std::atomic<bool> m_bStop{false};
    int m_nStatus = NStatusOk;
};

// The bytes of a part held whole that came before its stream was found
// damaged (a stored part's checksum is only checked at its end), given to
// the part's parser as the streamed road gives them, not as the end: damage
// of their XML is said as that road says it, with its line.
void parseFront(N3mfModelPart& part, const NBulkVector<char>& bytes) {
    constexpr size_t kSlice = size_t(1) << 20;
    for (size_t at = 0; at < bytes.size(); at += kSlice)
        if (!part.parse(bytes.data() + at, int(std::min(kSlice, bytes.size() - at)), false))
            return;
}

// Inflates the entries of a package, each once, counting bytes against the
// directory and the bound for the whole package, and hands each piece to
// sink(bytes, count, last), which returns NStatusOk to go on.
class Inflater {
public:
    Inflater(zip_t* zip, uint64_t allowed) : m_pZip(zip), m_nAllowed(allowed) {}

    // A deflated entry is inflated here, from the bytes as the zip holds
    // them, by the same inflater as a part held whole, so that one stream
    // gets one verdict whichever road it takes (libzip's own inflating took
    // a stream without its final block); others are read through libzip.
    template <class Sink> int entry(zip_uint64_t index, const zip_stat_t& st, Sink sink) {
        const zip_uint64_t wanted =
            ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_ENCRYPTION_METHOD;
        if ((st.valid & wanted) == wanted && st.comp_method == ZIP_CM_DEFLATE &&
            st.encryption_method == ZIP_EM_NONE)
            return inflated(index, st, sink);
        std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(m_pZip, index, 0));
        if (!file)
            return NStatusDamaged;
        buffers(st, ZIP_STAT_SIZE, st.size);
        uint64_t entryBytes = 0;
        for (;;) {
            const zip_int64_t got = zip_fread(file.get(), m_oPiece.get(), zip_uint64_t(m_nPiece));
            if (got < 0)
                return NStatusDamaged; // a bad stream or a wrong checksum
            entryBytes += uint64_t(got);
            m_nInflated += uint64_t(got);
            if (entryBytes > st.size)
                return NStatusDamaged;
            if (m_nInflated > m_nAllowed)
                return NStatusTooLarge;
            if (got == 0 && entryBytes != st.size)
                return NStatusDamaged;
            const int status = sink(m_oPiece.get(), int(got), got == 0);
            if (status != NStatusOk || got == 0)
                return status;
        }
    }

    template <class Sink> int inflated(zip_uint64_t index, const zip_stat_t& st, Sink sink) {
        std::unique_ptr<zip_file_t, ZipFileCloser> file(
            zip_fopen_index(m_pZip, index, ZIP_FL_COMPRESSED));
        if (!file)
            return NStatusDamaged;
        const std::unique_ptr<inflate_state> state = newInflateState();
        isal_inflate_init(state.get());
        state->crc_flag = ISAL_GZIP_NO_HDR; // raw deflate, the zip's checksum kept
        buffers(st, ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE, std::max(st.size, st.comp_size));
        uint64_t entryBytes = 0;
        bool inputEnded = false;
        for (;;) {
            if (state->avail_in == 0 && !inputEnded) {
                const zip_int64_t got =
                    zip_fread(file.get(), m_oDeflated.get(), zip_uint64_t(m_nPiece));
                if (got < 0)
                    return NStatusDamaged;
                inputEnded = got == 0;
                state->next_in = reinterpret_cast<uint8_t*>(m_oDeflated.get());
                state->avail_in = uint32_t(got);
            }
            state->next_out = reinterpret_cast<uint8_t*>(m_oPiece.get());
            state->avail_out = uint32_t(m_nPiece);
            const uint32_t inBefore = state->avail_in;
            if (isal_inflate(state.get()) < 0)
                return NStatusDamaged; // not a deflate stream
            const size_t produced = m_nPiece - state->avail_out;
            entryBytes += produced;
            m_nInflated += produced;
            if (entryBytes > st.size)
                return NStatusDamaged;
            if (m_nInflated > m_nAllowed)
                return NStatusTooLarge;
            if (produced > 0) {
                const int status = sink(m_oPiece.get(), int(produced), false);
                if (status != NStatusOk)
                    return status;
            }
            if (state->block_state == ISAL_BLOCK_FINISH) {
                if (entryBytes != st.size || state->crc != st.crc)
                    return NStatusDamaged;
                return sink(m_oPiece.get(), 0, true);
            }
            // The stream ends short: no final block.
            if (produced == 0 && state->avail_in == inBefore && (inputEnded || inBefore > 0))
                return NStatusDamaged;
        }
    }

    // Reads the file's bytes into to, one more than expected at most: false
    // when it cannot be read.
    static bool readAll(zip_file_t* file, NBulkVector<char>& to, size_t& got) {
        for (;;) {
            const zip_int64_t n = zip_fread(file, to.data() + got, to.size() - got);
            if (n < 0)
                return false;
            if (n == 0)
                return true;
            got += size_t(n);
            if (got == to.size())
                return true;
        }
    }

    // The entry whole into part. A deflated entry is read as the zip
    // holds it, into memory made ready while the memory for all it
    // inflates to is, and inflated beside the caller (part.finish() says
    // how that went); others piece by piece, at once.
    int whole(zip_uint64_t index, const zip_stat_t& st, WholePart& part) {
        NBulkVector<char>& bytes = part.bytes();
        const zip_uint64_t wanted = ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                                    ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_SIZE;
        if ((st.valid & wanted) != wanted || st.comp_method != ZIP_CM_DEFLATE ||
            st.encryption_method != ZIP_EM_NONE) {
            bytes.reserve(size_t(std::min<uint64_t>(st.size, kWholeReserve)));
            const int status = entry(index, st, [&](const char* piece, int count, bool) {
                bytes.insert(bytes.end(), piece, piece + count);
                return int(NStatusOk);
            });
            part.complete();
            return status;
        }
        m_nInflated += st.size;
        if (m_nInflated > m_nAllowed)
            return NStatusTooLarge;
        std::unique_ptr<zip_file_t, ZipFileCloser> file(
            zip_fopen_index(m_pZip, index, ZIP_FL_COMPRESSED));
        if (!file)
            return NStatusDamaged;
        NBulkVector<char> deflated(size_t(st.comp_size) + 1);
        prefaultInParts(deflated.data(), deflated.size());
        bytes.resize(size_t(st.size));
        size_t got = 0;
        bool read = false;
        runInParts(2, [&](size_t k) {
            if (k == 1)
                prefaultInParts(bytes.data(), bytes.size());
            else
                read = readAll(file.get(), deflated, got);
        });
        if (!read || got != st.comp_size)
            return NStatusDamaged;
        deflated.resize(got);
        part.inflate(std::move(deflated), st.crc);
        return NStatusOk;
    }

private:
    zip_t* m_pZip;
    uint64_t m_nAllowed;
    uint64_t m_nInflated = 0;
    // The pieces' buffers, left unwritten until filled: kPiece bytes, or
    // kSmallPiece for an entry whose sizes the directory gives (valid) as
    // less, so that a small package takes small buffers (a large one is
    // mapped afresh for each package and its pages faulted in). Made
    // larger when a later entry needs it.
    void buffers(const zip_stat_t& st, zip_uint64_t valid, uint64_t bytes) {
        const size_t wanted =
            (st.valid & valid) == valid && bytes < kSmallPiece ? kSmallPiece : size_t(kPiece);
        if (m_oPiece && wanted <= m_nPiece)
            return;
        m_oPiece.reset(new char[wanted]);
        m_oDeflated.reset(new char[wanted]);
        m_nPiece = wanted;
    }
    std::unique_ptr<char[]> m_oPiece, m_oDeflated;
    size_t m_nPiece = 0;
};

// The objects with what each comes to, components expanded, worked out
// once an object.
class Expansion {
public:
    explicit Expansion(const N3mfModel& model) : m_rModel(model) {}

    struct Counts {
        N3mfTotals totals;
        int nesting = 0; // levels of components below
        int state = 0;   // 0 not yet, 1 under way (a second visit is a cycle), 2 done
    };

    // The counts of an object, or null for an unknown id, a cycle or
    // components nested too deep.
    const Counts* of(uint32_t id, int depth) {
        const auto found = m_rModel.objects.find(id);
        if (found == m_rModel.objects.end() || depth > kMaxNesting)
            return nullptr;
        Counts& c = m_oCounts[id];
        if (c.state == 2)
            return &c;
        if (c.state == 1)
            return nullptr;
        c.state = 1;
        const N3mfObject& o = found->second;
        N3mfTotals t;
        if (o.isMesh) {
            t.vertices = o.positions.size() / 3;
            t.triangles = o.corners.size() / 3;
            t.instances = 1;
        }
        int nesting = 0;
        for (const N3mfUse& use : o.components) {
            const Counts* part = of(use.objectId, depth + 1);
            if (!part)
                return nullptr;
            t.vertices = sum(t.vertices, part->totals.vertices);
            t.triangles = sum(t.triangles, part->totals.triangles);
            t.instances = sum(t.instances, part->totals.instances);
            if (part->nesting + 1 > nesting)
                nesting = part->nesting + 1;
        }
        if (nesting > kMaxNesting)
            return nullptr;
        Counts& done = m_oCounts[id]; // the map may have grown meanwhile
        done.totals = t;
        done.nesting = nesting;
        done.state = 2;
        return &done;
    }

private:
    const N3mfModel& m_rModel;
    std::unordered_map<uint32_t, Counts> m_oCounts;
};

// What the build of a model comes to, or why it is refused.
int verdict(const N3mfModel& model, const N3mfLimits& limits, N3mfTotals& totals) {
    uint64_t written = 0;
    for (const auto& entry : model.objects)
        written = sum(written, entry.second.corners.size() / 3);
    const uint64_t maxTriangles = sum(written, limits.maxAddedTriangles);
    Expansion expansion(model);
    totals = N3mfTotals();
    for (const N3mfUse& item : model.build) {
        const Expansion::Counts* counts = expansion.of(item.objectId, 0);
        if (!counts)
            return NStatusDamaged;
        totals.vertices = sum(totals.vertices, counts->totals.vertices);
        totals.triangles = sum(totals.triangles, counts->totals.triangles);
        totals.instances = sum(totals.instances, counts->totals.instances);
        if (totals.triangles > maxTriangles || totals.triangles > kMaxElements ||
            totals.vertices > kMaxElements || totals.instances > limits.maxInstances)
            return NStatusTooLarge;
    }
    return NStatusOk;
}

// The file begins as a model part's XML does (some programs write the part
// alone under a .3mf name).
bool looksLikeModelPart(const char* path) {
    char head[512] = {};
    FILE* file = std::fopen(path, "rbe");
    if (!file)
        return false;
    const size_t n = std::fread(head, 1, sizeof head - 1, file);
    std::fclose(file);
    const std::string text(head, n);
    const size_t at = text.find("<model");
    return at != std::string::npos && text.find_first_not_of(" \t\r\n", 0) == text.find('<') &&
           (at == text.find('<') || text.compare(text.find('<'), 5, "<?xml") == 0);
}

int readPackage(const char* path, uint64_t size, N3mfModel& root, N3mfTotals& totals,
                const N3mfLimits& limits, std::string& why) {
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> zip(zip_open(path, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!zip) {
        if (error == ZIP_ER_NOZIP)
            why = looksLikeModelPart(path)
                      ? "it is a 3MF model part alone, not the zip package a 3MF file is"
                      : "it is not a zip package, as a 3MF file is";
        else if (error != ZIP_ER_MEMORY)
            why = "its zip directory is damaged";
        return error == ZIP_ER_MEMORY ? NStatusOutOfMemory : NStatusDamaged;
    }
    const zip_int64_t entries = zip_get_num_entries(zip.get(), 0);
    if (entries <= 0) {
        why = "the zip package is empty";
        return NStatusDamaged;
    }

    // The directory's sizes first, so that a bomb is refused before any of
    // it is inflated: each entry may inflate to so many times its own
    // compressed bytes (plus a small allowance), and all of them together
    // never past the absolute bound; then every entry inflated, bytes
    // counted, since the directory may lie. (An allowance by the whole
    // package let bytes that do not compress, beside it, buy a model part
    // of gigabytes.)
    struct Entry {
        std::string lowerName;
        uint64_t size;
        zip_stat_t stat;
    };
    std::vector<Entry> list;
    uint64_t promised = 0;
    for (zip_int64_t i = 0; i < entries; ++i) {
        zip_stat_t st;
        if (zip_stat_index(zip.get(), zip_uint64_t(i), 0, &st) != 0 ||
            !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_COMP_SIZE) || st.comp_size > size)
            return NStatusDamaged;
        const uint64_t entryAllowed =
            st.comp_size > limits.maxInflatedBytes / limits.maxInflateRatio
                ? limits.maxInflatedBytes
                : std::min(limits.maxInflatedBytes,
                           st.comp_size * limits.maxInflateRatio + (uint64_t(1) << 20));
        promised = sum(promised, st.size);
        if (st.size > entryAllowed || promised > limits.maxInflatedBytes) {
            why = "the part " + printableName(st.name) + " would inflate to " +
                  std::to_string(st.size) + " bytes, beyond what a package of its size may hold";
            return NStatusTooLarge;
        }
        list.push_back({lowerCase(st.name), st.size, st});
    }
    const uint64_t allowed = limits.maxInflatedBytes;

    // The relationships first, wherever the zip keeps them: they say which
    // model part is the package's.
    Inflater inflater(zip.get(), allowed);
    std::string rootModel;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!endsWith(list[i].lowerName, ".rels"))
            continue;
        Relationships relationships;
        N3mfParserHandle parser(XML_ParserCreateNS(nullptr, '\x01'));
        if (!parser)
            return NStatusOutOfMemory;
        XML_SetUserData(parser.get(), &relationships);
        XML_SetStartElementHandler(parser.get(), onRelationship);
        const int status =
            inflater.entry(i, list[i].stat, [&](const char* bytes, int count, bool last) {
                return XML_Parse(parser.get(), bytes, count, last) == XML_STATUS_OK
                           ? int(NStatusOk)
                           : int(NStatusDamaged);
            });
        if (status != NStatusOk) {
            if (status == NStatusDamaged)
                why = "the relationships part " + printableName(list[i].stat.name) + " is damaged";
            return status;
        }
        if (relationships.strayModel)
            return NStatusDamaged;
        if (list[i].lowerName == "_rels/.rels")
            rootModel = relationships.rootModel;
    }
    if (rootModel.empty()) {
        why = "the package names no model part (3D/3dmodel.model) in _rels/.rels";
        return NStatusDamaged;
    }

    bool sawRoot = false;
    for (size_t i = 0; i < list.size(); ++i) {
        if (endsWith(list[i].lowerName, ".rels"))
            continue;
        const bool isModel = endsWith(list[i].lowerName, ".model");
        int status;
        if (!isModel) {
            status = inflater.entry(i, list[i].stat,
                                    [](const char*, int, bool) { return int(NStatusOk); });
            if (status != NStatusOk)
                return status;
            continue;
        }
        WholePart whole; // of a part held whole, outliving its parser
        N3mfModelPart part;
        if (!part.valid())
            return NStatusOutOfMemory;
        const auto parsed = [&](bool read) {
            return read                 ? int(NStatusOk)
                   : part.outOfMemory() ? int(NStatusOutOfMemory)
                                        : int(NStatusDamaged);
        };
        if (list[i].size >= limits.minWholePart) {
            // Held whole, for its long runs of vertices and triangles to be
            // parsed side by side as the part is inflated.
            status = inflater.whole(i, list[i].stat, whole);
            if (status == NStatusDamaged)
                parseFront(part, whole.bytes());
            if (status == NStatusOk) {
                const bool read = part.parseWhole(whole.bytes().data(), whole.bytes().size(),
                                                  limits, whole.inflow());
                if (!read)
                    whole.stop();
                status = read ? whole.finish() : parsed(false);
            }
        } else {
            status = inflater.entry(i, list[i].stat, [&](const char* piece, int count, bool last) {
                return parsed(part.parse(piece, count, last));
            });
        }
        if (status != NStatusOk) {
            if (status == NStatusDamaged)
                why = "the model part " + printableName(list[i].stat.name) +
                      (part.why().empty() ? std::string(" is damaged or is not well-formed 3MF")
                                          : ": " + part.why());
            return status;
        }
        // Every model part's build is bounded, the root's is read.
        N3mfTotals partTotals;
        status = verdict(part.model(), limits, partTotals);
        if (status != NStatusOk)
            return status;
        if (list[i].lowerName == rootModel && !sawRoot) {
            sawRoot = true;
            root = std::move(part.model());
            root.heldPart = std::move(whole.bytes());
            totals = partTotals;
        }
    }
    if (!sawRoot)
        why = "the package has no model part /" + printableName(rootModel) +
              ", which its relationships name";
    return sawRoot ? NStatusOk : NStatusDamaged;
}

} // namespace

int read3mfPackage(const char* path, uint64_t size, N3mfModel& model, N3mfTotals& totals,
                   const N3mfLimits& limits, std::string* why) {
    model = N3mfModel();
    totals = N3mfTotals();
    try {
        std::string said;
        const int status = readPackage(path, size, model, totals, limits, said);
        if (why)
            *why = status == NStatusOk ? std::string() : said;
        return status;
    } catch (const std::bad_alloc&) {
        return NStatusOutOfMemory;
    } catch (const std::length_error&) {
        return NStatusOutOfMemory;
    }
}
