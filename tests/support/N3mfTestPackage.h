// Packages zipped by hand in the tests: the parts of a package, deflated
// into a zip, and the content types and root relationship of a package of
// one model part.
#pragma once

#include <gtest/gtest.h>
#include <zip.h>

#include <string>
#include <utility>
#include <vector>

// A package zipped here from its parts: (name, bytes), deflated.
inline void zipParts(const std::string& path,
                     const std::vector<std::pair<std::string, std::string>>& parts) {
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    for (const auto& part : parts) {
        zip_source_t* source = zip_source_buffer(zip, part.second.data(), part.second.size(), 0);
        ASSERT_NE(source, nullptr);
        ASSERT_GE(zip_file_add(zip, part.first.c_str(), source, ZIP_FL_ENC_UTF_8), 0);
    }
    ASSERT_EQ(zip_close(zip), 0);
}

inline const char kContentTypes[] =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="model" ContentType="application/vnd.ms-package.3dmanufacturing-3dmodel+xml"/>
</Types>)";
inline const char kRels[] =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Target="/3D/3dmodel.model" Id="rel0" Type="http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel"/>
</Relationships>)";

// A package of the given model part, as its only one.
inline void modelPackage(const std::string& path, const std::string& model) {
    zipParts(path, {{"[Content_Types].xml", kContentTypes},
                    {"_rels/.rels", kRels},
                    {"3D/3dmodel.model", model}});
}

// A model part of one box from (0, 0, 0) to size, its unit named by the
// attribute given whole (unit="inch"), or none for an empty one.
inline std::string boxModel(const std::string& unitAttribute, float x, float y, float z) {
    std::string vertices;
    for (int i = 0; i < 8; ++i)
        vertices += "<vertex x=\"" + std::to_string(i & 1 ? x : 0) + "\" y=\"" +
                    std::to_string(i & 2 ? y : 0) + "\" z=\"" + std::to_string(i & 4 ? z : 0) +
                    "\"/>";
    // Two triangles a side, wound outwards.
    const int corners[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    std::string triangles;
    for (const auto& t : corners)
        triangles += "<triangle v1=\"" + std::to_string(t[0]) + "\" v2=\"" + std::to_string(t[1]) +
                     "\" v3=\"" + std::to_string(t[2]) + "\"/>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<model " + unitAttribute +
           " xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\"><resources>"
           "<object id=\"1\" type=\"model\"><mesh><vertices>" +
           vertices + "</vertices><triangles>" + triangles +
           "</triangles></mesh></object></resources><build><item objectid=\"1\"/></build>"
           "</model>\n";
}
