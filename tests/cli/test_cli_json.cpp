// nemra-cli's info --json read back by a JSON parser (Qt's): every field in
// its place with its type. The one CLI test that needs Qt, built with the
// desktop.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <string>
#include <utility>
#include <vector>

#include "CliRun.h"
#include "TestFiles.h"

namespace {

class Cli : public ::testing::Test {
protected:
    TempDir m_oDir;
};

} // namespace

TEST_F(Cli, InfoJsonHasItsDocumentedShape) {
    // Every field with its JSON type, in this order.
    const std::vector<std::pair<QString, QJsonValue::Type>> shape = {
        {"version", QJsonValue::Double},
        {"file", QJsonValue::String},
        {"loaded", QJsonValue::Bool},
        {"error", QJsonValue::Null},
        {"unit", QJsonValue::String},
        {"vertices", QJsonValue::Double},
        {"faces", QJsonValue::Double},
        {"droppedFaces", QJsonValue::Double},
        {"box", QJsonValue::Object},
        {"size", QJsonValue::Array},
        {"area", QJsonValue::Double},
        {"volume", QJsonValue::Double},
        {"components", QJsonValue::Double},
        {"boundaryEdges", QJsonValue::Double},
        {"nonManifoldEdges", QJsonValue::Double},
        {"nonManifoldVertices", QJsonValue::Double},
        {"oriented", QJsonValue::Bool},
        {"closed", QJsonValue::Bool},
        {"insideOut", QJsonValue::Bool},
        {"unitFromFile", QJsonValue::Bool},
    };
    // A name JSON must escape, and a byte that is no UTF-8.
    const std::string odd = m_oDir.file("say \"hi\"\\\xff.stl");
    writeFile(odd, binaryStl(cubeTriangles()));
    const CliRun r = runCli({"info", odd, "--json", "--unit", "cm"});
    ASSERT_EQ(r.status, 0) << r.err;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << r.out;
    const QJsonObject o = doc.object();
    ASSERT_EQ(o.size(), static_cast<qsizetype>(shape.size())) << r.out;
    for (const auto& [key, type] : shape)
        EXPECT_EQ(o.value(key).type(), type) << key.toStdString();
    size_t at = 0;
    for (const auto& field : shape) {
        const size_t next = r.out.find("\"" + field.first.toStdString() + "\":");
        EXPECT_GT(next, at) << field.first.toStdString();
        at = next;
    }
    EXPECT_EQ(o["version"].toInt(), 1);
    EXPECT_EQ(o["file"].toString(), QString::fromUtf8(m_oDir.file("say \"hi\"\\\uFFFD.stl")));
    EXPECT_EQ(o["unit"].toString(), "cm");
    EXPECT_FALSE(o["unitFromFile"].toBool());
    EXPECT_EQ(o["faces"].toInt(), 12);
    EXPECT_EQ(o["box"].toObject()["min"].toArray(), (QJsonArray{-1, -1, -1}));
    EXPECT_EQ(o["box"].toObject()["max"].toArray(), (QJsonArray{1, 1, 1}));
    EXPECT_EQ(o["size"].toArray(), (QJsonArray{2, 2, 2}));
    EXPECT_EQ(o["area"].toDouble(), 24);
    EXPECT_EQ(o["volume"].toDouble(), 8);
    EXPECT_TRUE(o["closed"].toBool());

    // A file that cannot be read: the same fields, every fact of the mesh
    // null (not known), so that a script tells a file it could not read
    // from one of no faces, no area or no problem.
    writeFile(m_oDir.file("bad.stl"), "solid x\n facet normal 0 0 0\n");
    const CliRun bad = runCli({"info", m_oDir.file("bad.stl"), "--json"});
    EXPECT_EQ(bad.status, 1);
    const QJsonObject b = QJsonDocument::fromJson(QByteArray::fromStdString(bad.out)).object();
    EXPECT_EQ(b.size(), static_cast<qsizetype>(shape.size())) << bad.out;
    EXPECT_EQ(b["version"].toInt(), 1);
    EXPECT_EQ(b["file"].toString(), QString::fromStdString(m_oDir.file("bad.stl")));
    EXPECT_EQ(b["loaded"], QJsonValue(false));
    EXPECT_FALSE(b["error"].toString().isEmpty());
    EXPECT_EQ(b["unit"].toString(), "mm");
    const auto facts = std::find_if(shape.begin(), shape.end(),
                                    [](const auto& field) { return field.first == "vertices"; });
    for (auto field = facts; field != shape.end(); ++field)
        EXPECT_TRUE(b[field->first].isNull()) << field->first.toStdString() << " in " << bad.out;

    // A file read that holds points and no faces: its facts are known, no
    // faces and no area among them; only the volume is null, as for every
    // open surface.
    const std::string cloud = m_oDir.file("cloud.ply");
    writeFile(cloud, "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float "
                     "y\nproperty float z\nend_header\n0 0 0\n1 0 0\n0 2 0\n");
    const CliRun points = runCli({"info", cloud, "--json"});
    ASSERT_EQ(points.status, 0) << points.err;
    const QJsonObject p = QJsonDocument::fromJson(QByteArray::fromStdString(points.out)).object();
    for (auto field = facts; field != shape.end(); ++field) {
        if (field->first != "volume") {
            EXPECT_FALSE(p[field->first].isNull())
                << field->first.toStdString() << " in " << points.out;
        }
    }
    EXPECT_EQ(p["vertices"].toInt(), 3);
    EXPECT_EQ(p["faces"], QJsonValue(0));
    EXPECT_EQ(p["area"], QJsonValue(0));
    EXPECT_EQ(p["oriented"], QJsonValue(true));
    EXPECT_EQ(p["closed"], QJsonValue(false));
}
