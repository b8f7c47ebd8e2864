// Writes the desktop's files that list the file types, from the core's table
// of them, when the program is built:
//
//   write_file_types fill TEMPLATE OUT
//       TEMPLATE with @MIME_TYPES@ ("model/stl;model/obj;..."), @TYPE_NAMES@
//       ("STL, OBJ, ... and 3MF"), @TYPE_KEYWORDS@ ("STL;OBJ;...;") and
//       @MEDIA_TYPES@ (an AppStream <mediatype> element for each) replaced
//   write_file_types mime-package OUT [DATA_DIR...]
//       a MIME package defining every type of the table that none of the
//       data folders' MIME databases (DATA_DIR/mime/TYPE.xml) defines
//
// OUT is written only when its content changes, so that nothing after it is
// built again for nothing.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "NToolFiles.h"
#include "formats/NFileTypes.h"

namespace {

std::string replaced(std::string text, const std::string& key, const std::string& value) {
    for (size_t at = text.find(key); at != std::string::npos;
         at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

std::string filled(const std::string& text) {
    std::string mimeTypes;
    std::string keywords;
    std::string mediaTypes;
    for (const NFileType& type : fileTypes()) {
        mimeTypes += std::string(type.mimeType) + ";";
        keywords += std::string(type.name) + ";";
        mediaTypes += std::string(mediaTypes.empty() ? "" : "\n    ") + "<mediatype>" +
                      type.mimeType + "</mediatype>";
    }
    std::string out = replaced(text, "@MIME_TYPES@", mimeTypes);
    out = replaced(out, "@TYPE_NAMES@", typeNamesText("and"));
    out = replaced(out, "@MEDIA_TYPES@", mediaTypes);
    return replaced(out, "@TYPE_KEYWORDS@", keywords);
}

bool definedIn(const std::vector<std::string>& dataDirs, const char* mimeType) {
    struct stat info {};
    for (const std::string& dir : dataDirs)
        if (stat((dir + "/mime/" + mimeType + ".xml").c_str(), &info) == 0)
            return true;
    return false;
}

std::string mimePackage(const std::vector<std::string>& dataDirs) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!-- The mesh types Nemra opens that this system's MIME database lacks. -->\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const NFileType& type : fileTypes()) {
        if (definedIn(dataDirs, type.mimeType))
            continue;
        out << "  <mime-type type=\"" << type.mimeType << "\">\n"
            << "    <comment>" << type.mimeComment << "</comment>\n";
        if (!type.magic.empty()) {
            out << "    <magic priority=\"50\">\n";
            for (const char* bytes : type.magic)
                out << "      <match type=\"string\" offset=\"0\" value=\"" << bytes << "\"/>\n";
            out << "    </magic>\n";
        }
        for (const char* ending : type.endings)
            out << "    <glob pattern=\"*." << ending << "\" case-sensitive=\"false\"/>\n";
        out << "  </mime-type>\n";
    }
    out << "</mime-info>\n";
    return out.str();
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "fill" && argc == 4) {
        std::string text;
        if (!readWhole(argv[2], text)) {
            std::fprintf(stderr, "write_file_types: cannot read %s\n", argv[2]);
            return 1;
        }
        return writeIfChanged("write_file_types", argv[3], filled(text));
    }
    if (command == "mime-package" && argc >= 3)
        return writeIfChanged("write_file_types", argv[2],
                              mimePackage(std::vector<std::string>(argv + 3, argv + argc)));
    std::fprintf(stderr,
                 "usage: write_file_types fill TEMPLATE OUT | mime-package OUT [DATA_DIR...]\n");
    return 2;
}
