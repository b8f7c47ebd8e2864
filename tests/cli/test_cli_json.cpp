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
    EXPECT_EQ(o["faces"].toInt(), 12);
    EXPECT_EQ(o["box"].toObject()["min"].toArray(), (QJsonArray{-1, -1, -1}));
    EXPECT_EQ(o["box"].toObject()["max"].toArray(), (QJsonArray{1, 1, 1}));
    EXPECT_EQ(o["size"].toArray(), (QJsonArray{2, 2, 2}));
    EXPECT_EQ(o["area"].toDouble(), 24);
    EXPECT_EQ(o["volume"].toDouble(), 8);
    EXPECT_TRUE(o["closed"].toBool());

    // A file that cannot be read: the same fields, what is unknown null.
    writeFile(m_oDir.file("bad.stl"), "solid x\n facet normal 0 0 0\n");
    const CliRun bad = runCli({"info", m_oDir.file("bad.stl"), "--json"});
    EXPECT_EQ(bad.status, 1);
    const QJsonObject b = QJsonDocument::fromJson(QByteArray::fromStdString(bad.out)).object();
    EXPECT_EQ(b.size(), static_cast<qsizetype>(shape.size())) << bad.out;
    EXPECT_FALSE(b["loaded"].toBool());
    EXPECT_FALSE(b["error"].toString().isEmpty());
    for (const char* unknown : {"box", "size", "volume"})
        EXPECT_TRUE(b[unknown].isNull()) << unknown;
    EXPECT_EQ(b["faces"].toInt(), 0);
}
