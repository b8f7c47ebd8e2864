// A file's bytes held in memory are read by path while the cache copy of
// them is written: both must be the very bytes, the copy must replace any
// older file of its name, a copy that cannot be written must say so, and
// nothing may stay open once the bytes are let go.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "base/NMemoryFile.h"
#include "base/NStatus.h"
#include "formats/NMeshLoad.h"
#include "mesh/Nemra.h"
#include "TestFiles.h"

namespace {

const unsigned char* bytesOf(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// The names of the files opened in a folder while it is watched. The kernel
// queues an opening before the open returns: once the work is done, every
// one is there to read.
class OpenedFiles {
public:
    explicit OpenedFiles(const std::string& folder)
        : m_iFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        inotify_add_watch(m_iFd, folder.c_str(), IN_OPEN);
    }
    ~OpenedFiles() { close(m_iFd); }
    OpenedFiles(const OpenedFiles&) = delete;
    OpenedFiles& operator=(const OpenedFiles&) = delete;

    bool watching() const { return m_iFd >= 0; }

    // The files opened since the last call.
    std::set<std::string> take() {
        std::set<std::string> names;
        alignas(inotify_event) char buffer[4096];
        ssize_t got;
        while ((got = read(m_iFd, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0)
                    names.insert(event->name);
                at += sizeof(inotify_event) + event->len;
            }
        }
        return names;
    }

private:
    int m_iFd;
};

} // namespace

TEST(MemoryFile, ReadsAndCopiesTheVeryBytes) {
    TempDir dir;
    const int descriptors = openDescriptors();
    std::string content = binaryStl(cubeTriangles());
    content[40] = '\0'; // bytes of every value survive
    {
        NMemoryFile memory;
        ASSERT_TRUE(memory.hold(bytesOf(content), content.size()));
        EXPECT_EQ(readFile(memory.path()), content);

        const std::string target = dir.file("0.stl");
        writeFile(target, "an older copy of the same name, longer than nothing");
        EXPECT_EQ(memory.copyTo(target.c_str()), NStatusOk);
        EXPECT_EQ(readFile(target), content);
        EXPECT_EQ(folderEntries(dir.path()).size(), 1u) << "nothing left beside the copy";

        // The mesh read from memory is the one read from the copy.
        Nemra fromMemory, fromCopy;
        EXPECT_EQ(loadMesh(fromMemory, memory.path().c_str(), target.c_str()), NStatusOk);
        EXPECT_EQ(loadMesh(fromCopy, target.c_str()), NStatusOk);
        EXPECT_EQ(fromMemory.fn, 12);
        EXPECT_EQ(fromMemory.vn, fromCopy.vn);

        // Its type comes from the name it is given, not from its path.
        Nemra none;
        EXPECT_EQ(loadMesh(none, memory.path().c_str(), "cube.dae"), NStatusNotMeshPath);

        EXPECT_NE(memory.copyTo(dir.file("missing/0.stl").c_str()), NStatusOk);
        EXPECT_EQ(memory.copyTo(dir.path().c_str()), NStatusIsDirectory);
    }
    EXPECT_EQ(openDescriptors(), descriptors);
}

// An ASCII STL held in memory is read from its mapping: sealed against
// shrinking first (a shrunk file under a mapping would end the process), the
// mapping and every descriptor let go after the read, and the mesh the one
// the file on disk gives.
TEST(MemoryFile, AnAsciiStlIsReadFromItsSealedBytes) {
    TempDir dir;
    const int descriptors = openDescriptors();
    const std::string content = asciiStl(cubeTriangles());
    const std::string target = dir.file("cube.stl");
    writeFile(target, content);
    {
        NMemoryFile memory;
        ASSERT_TRUE(memory.hold(bytesOf(content), content.size()));
        Nemra fromMemory, fromFile;
        ASSERT_EQ(loadMesh(fromMemory, memory.path().c_str(), target.c_str()), NStatusOk);
        ASSERT_EQ(loadMesh(fromFile, target.c_str()), NStatusOk);
        ASSERT_EQ(fromMemory.vn, fromFile.vn);
        EXPECT_EQ(fromMemory.fn, 12);
        for (int i = 0; i < fromFile.vn; ++i)
            EXPECT_EQ(fromMemory.vert[size_t(i)].P(), fromFile.vert[size_t(i)].P()) << i;

        std::ifstream maps("/proc/self/maps");
        const std::string mapped((std::istreambuf_iterator<char>(maps)),
                                 std::istreambuf_iterator<char>());
        EXPECT_EQ(mapped.find("nemra-mesh"), std::string::npos) << "the mapping is let go";
        const int writable = open(memory.path().c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(writable, 0);
        EXPECT_NE(ftruncate(writable, 10), 0) << "the held bytes cannot shrink";
        EXPECT_EQ(errno, EPERM);
        close(writable);
        EXPECT_EQ(readFile(memory.path()), content);
        // The file on disk is neither sealed nor changed.
        const int onDisk = open(target.c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_LT(fcntl(onDisk, F_GET_SEALS), 0);
        close(onDisk);
    }
    EXPECT_EQ(openDescriptors(), descriptors);
}

TEST(MemoryFile, AnEmptyFileIsHeldAndCopiedEmpty) {
    TempDir dir;
    NMemoryFile memory;
    ASSERT_TRUE(memory.hold(nullptr, 0));
    const std::string target = dir.file("empty.stl");
    EXPECT_EQ(memory.copyTo(target.c_str()), NStatusOk);
    EXPECT_EQ(readFile(target), "");
    Nemra mesh;
    EXPECT_EQ(loadMesh(mesh, memory.path().c_str(), target.c_str()), NStatusEmptyFile);
}

// A file read straight into memory: its very bytes, or why not, as a read into
// a buffer would say; nothing held and nothing left open when it fails, and
// a pipe read without waiting for a writer.
TEST(MemoryFile, HoldsAFileReadInsideTheKernel) {
    TempDir dir;
    std::string content = binaryStl(cubeTriangles());
    content[40] = '\0';
    writeFile(dir.file("cube.stl"), content);
    writeFile(dir.file("empty.stl"), "");
    // Large enough to be copied in parts side by side, and of no round
    // length: every byte tells where it was, so a part copied to another
    // place, or one left out, shows.
    std::string large(size_t(40) << 20 | 7, '\0');
    uint32_t state = 1;
    for (char& c : large) {
        state = state * 1664525u + 1013904223u;
        c = char(state >> 24);
    }
    writeFile(dir.file("large.stl"), large);
    ASSERT_EQ(mkfifo(dir.file("pipe.stl").c_str(), 0600), 0);
    const int descriptors = openDescriptors();
    struct Case {
        const char* what;
        std::string path;
        int status;
        const std::string* held;
    };
    const std::string none;
    const Case cases[] = {
        {"a file", dir.file("cube.stl"), NStatusOk, &content},
        {"a large file", dir.file("large.stl"), NStatusOk, &large},
        {"an empty file", dir.file("empty.stl"), NStatusEmptyFile, &none},
        {"a missing file", dir.file("missing.stl"), NStatusNoSuchFile, nullptr},
        {"a folder", dir.path(), NStatusFileIsFolder, nullptr},
        {"a pipe", dir.file("pipe.stl"), NStatusNotRegularFile, nullptr},
    };
    for (const Case& c : cases) {
        {
            NMemoryFile memory;
            int status = -1;
            ASSERT_TRUE(memory.holdFile(c.path.c_str(), status)) << c.what;
            EXPECT_EQ(status, c.status) << c.what;
            if (c.held) {
                const std::string& want = *c.held;
                EXPECT_TRUE(readFile(memory.path()) == want) << c.what;
                const std::string copy = dir.file("copy.stl");
                EXPECT_EQ(memory.copyTo(copy.c_str()), NStatusOk) << c.what;
                EXPECT_TRUE(readFile(copy) == want) << c.what;
            } else {
                EXPECT_TRUE(memory.path().empty()) << c.what;
            }
        }
        EXPECT_EQ(openDescriptors(), descriptors) << c.what;
    }
}

// An OBJ read from memory gives the mesh its cache copy gives and opens the
// files the copy's read opens: none beside the copy for a file the
// project's reader takes (it opens no material library), and for one left to
// the importer the library it names or the one named after the file, beside
// the copy.
TEST(MemoryFile, AnObjReadFromMemoryOpensWhatItsCopyOpens) {
    TempDir dir;
    writeFile(dir.file("named.mtl"), "newmtl red\nKd 1 0 0\n");
    writeFile(dir.file("0.mtl"), "newmtl red\nKd 1 0 0\n");
    const std::string faces = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nv 2 2 0\nusemtl red\nf 1 2 3\n";
    const std::string pentagon = "f 1 2 4 5 3\n"; // the importer's to read
    const struct {
        const char* what;
        std::string text;
        const char* library; // null: none opened
    } cases[] = {
        {"a library it names", "mtllib named.mtl\n" + faces, nullptr},
        {"a library named after the file", faces, nullptr},
        {"the importer's, the library it names", "mtllib named.mtl\n" + faces + pentagon,
         "named.mtl"},
        {"the importer's, the library named after the file", faces + pentagon, "0.mtl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string copy = dir.file("0.obj");
        writeFile(copy, c.text);
        OpenedFiles opened(dir.path());
        ASSERT_TRUE(opened.watching());

        Nemra fromCopy;
        ASSERT_EQ(loadMesh(fromCopy, copy.c_str()), NStatusOk);
        const std::set<std::string> byTheCopy = opened.take();
        std::set<std::string> expected{"0.obj"};
        if (c.library)
            expected.insert(c.library);
        EXPECT_EQ(byTheCopy, expected);

        NMemoryFile memory;
        ASSERT_TRUE(memory.hold(bytesOf(c.text), c.text.size()));
        Nemra fromMemory;
        ASSERT_EQ(loadMesh(fromMemory, memory.path().c_str(), copy.c_str()), NStatusOk);
        std::set<std::string> byMemory = opened.take();
        byMemory.insert("0.obj"); // the one file the memory road does not open
        EXPECT_EQ(byMemory, byTheCopy);
        EXPECT_EQ(fromMemory.vn, fromCopy.vn);
        EXPECT_EQ(fromMemory.fn, fromCopy.fn);
        EXPECT_EQ(fromMemory.bbox.max, fromCopy.bbox.max);
    }
}
