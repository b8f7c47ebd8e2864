// Every writer keeps every digit: a mesh of random floats of every magnitude
// (and the edge values: denormals, the smallest and largest normal floats,
// -0, and the one float that reads wrongly through a double) saved in every
// type and form and read back gives the same corners, bit for bit.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/NStatus.h"
#include "formats/NFileTypes.h"
#include "formats/NMeshLoad.h"
#include "formats/NMeshSave.h"
#include "TestFiles.h"

namespace {

std::vector<float> edgeValues() {
    using limits = std::numeric_limits<float>;
    const float largestDenormal = std::nextafter(FLT_MIN, 0.0f);
    std::vector<float> values = {
        limits::denorm_min(), largestDenormal, FLT_MIN, FLT_MAX, -0.0f, 0.0f, 1.0f,
        -95240.890625f,       1e-7f,           0.1f};
    const size_t n = values.size();
    for (size_t i = 0; i < n; ++i)
        values.push_back(-values[i]);
    values.push_back(std::nextafter(FLT_MAX, 0.0f));
    values.push_back(std::nextafter(FLT_MIN, 1.0f));
    // The one float whose shortest text ("7.038531e-26") read as a double
    // and then rounded to a float gives its neighbour.
    values.push_back(0x1.5c87fap-84f);
    return values;
}

// The edge values first, then finite floats of random bits: every exponent
// is as likely as any other.
std::vector<float> coordinates(size_t count) {
    std::vector<float> values = edgeValues();
    std::mt19937 random(29);
    while (values.size() < count) {
        const uint32_t bits = random();
        float x = 0;
        std::memcpy(&x, &bits, sizeof x);
        if (std::isfinite(x))
            values.push_back(x);
    }
    return values;
}

// Faces of three vertices each, no vertex shared, so that no merge on
// reading can join two of them.
void fillMesh(Nemra& mesh, const std::vector<float>& values) {
    const size_t faces = values.size() / 9;
    auto v = vcg::tri::Allocator<Nemra>::AddVertices(mesh, 3 * faces);
    for (size_t i = 0; i < 3 * faces; ++i, ++v)
        v->P() = vcg::Point3f(values[3 * i], values[3 * i + 1], values[3 * i + 2]);
    auto f = vcg::tri::Allocator<Nemra>::AddFaces(mesh, faces);
    for (size_t i = 0; i < faces; ++i, ++f)
        for (int k = 0; k < 3; ++k)
            f->V(k) = &mesh.vert[3 * i + size_t(k)];
}

bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

// Saved in every type and form and read back: what differs, bit for bit.
void expectEveryWriterKeepsEveryBit(const Nemra& mesh, const TempDir& dir) {
    for (const NSaveOption& option : saveOptions()) {
        SCOPED_TRACE(option.choice.label);
        const std::string path = dir.file(std::string("digits.") + option.type->endings[0]);
        ASSERT_EQ(saveMesh(mesh, path.c_str(), option.choice.form), NStatusOk);
        Nemra back;
        ASSERT_EQ(loadMesh(back, path.c_str()), NStatusOk);
        ASSERT_EQ(size_t(back.fn), mesh.face.size());
        size_t wrong = 0;
        size_t i = 0;
        for (const NFace& f : back.face) {
            if (f.IsD())
                continue;
            for (int k = 0; k < 3; ++k)
                for (int c = 0; c < 3; ++c) {
                    const float want = mesh.face[i].cV(k)->cP()[c];
                    const float got = f.cV(k)->cP()[c];
                    if (!sameBits(want, got) && wrong++ < 5)
                        ADD_FAILURE() << "face " << i << " corner " << k << ": wrote "
                                      << std::hexfloat << want << ", read " << got;
                }
            ++i;
        }
        EXPECT_EQ(wrong, 0u);
    }
}

TEST(WriterDigits, EveryFloatReadsBackBitForBitFromEveryWriter) {
    TempDir dir;
    Nemra mesh;
    fillMesh(mesh, coordinates(9 * 4000));
    expectEveryWriterKeepsEveryBit(mesh, dir);
}

// The text writers' buffer starts small and grows up to 1 MiB, then goes to
// the file each time it fills: files of a few lines, of one growth and of
// many megabytes read back whole.
TEST(WriterDigits, FilesSmallerAndLargerThanTheWritersBufferReadBackWhole) {
    TempDir dir;
    for (const size_t faces : {size_t(12), size_t(400), size_t(30000)}) {
        SCOPED_TRACE(std::to_string(faces) + " faces");
        Nemra mesh;
        fillMesh(mesh, coordinates(9 * faces));
        expectEveryWriterKeepsEveryBit(mesh, dir);
    }
}
