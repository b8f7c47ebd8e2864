#include "3mf/N3mfWriter.h"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "3mf/N3mfModelText.h"
#include "base/NGuarded.h"
#include "base/NStatus.h"

namespace {

constexpr std::string_view kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" "
    "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"model\" "
    "ContentType=\"application/vnd.ms-package.3dmanufacturing-3dmodel+xml\"/></Types>\n";

constexpr std::string_view kRelationships =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Target=\"/3D/3dmodel.model\" Id=\"rel0\" "
    "Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/></Relationships>\n";

struct SourceFreer {
    void operator()(zip_source_t* s) const { zip_source_free(s); }
};
struct ZipDiscarder {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using SourcePtr = std::unique_ptr<zip_source_t, SourceFreer>;
using ZipPtr = std::unique_ptr<zip_t, ZipDiscarder>;

int statusOfZipError(const zip_error_t* error) {
    return zip_error_code_zip(error) == ZIP_ER_MEMORY ? int(NStatusOutOfMemory)
                                                      : int(NStatusWriteFailed);
}

// Adds an entry of the bytes (which live until the archive is closed),
// stored or deflated fast (a large model's text is most of the package and
// of the time spent saving it).
bool addEntry(zip_t* zip, const char* name, std::string_view bytes, zip_int32_t method) {
    zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
    if (!source)
        return false;
    const zip_int64_t index = zip_file_add(zip, name, source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    return zip_set_file_compression(zip, zip_uint64_t(index), method, 1) == 0;
}

// Writes the whole archive held by source into a new file at path.
int writeArchive(zip_source_t* source, const char* path) {
    if (zip_source_open(source) != 0)
        return statusOfZipError(zip_source_error(source));
    struct Closer {
        zip_source_t* s;
        ~Closer() { zip_source_close(s); }
    } closer{source};
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return statusFromErrno(errno);
    // Left unwritten until filled; a small package takes a small piece (a
    // large one is mapped afresh for each package and its pages faulted in).
    constexpr size_t kPiece = size_t(1) << 20;
    constexpr size_t kSmallPiece = size_t(64) << 10;
    zip_stat_t st;
    zip_stat_init(&st);
    const bool small = zip_source_stat(source, &st) == 0 && (st.valid & ZIP_STAT_SIZE) != 0 &&
                       st.size < kSmallPiece;
    const size_t size = small ? kSmallPiece : kPiece;
    const std::unique_ptr<char[]> piece(new char[size]);
    int status = NStatusOk;
    for (;;) {
        const zip_int64_t got = zip_source_read(source, piece.get(), size);
        if (got < 0) {
            status = statusOfZipError(zip_source_error(source));
            break;
        }
        if (got == 0)
            break;
        size_t done = 0;
        while (status == NStatusOk && done < size_t(got)) {
            const ssize_t n = write(fd, piece.get() + done, size_t(got) - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                status = statusFromErrno(n < 0 ? errno : ENOSPC);
            else
                done += size_t(n);
        }
        if (status != NStatusOk)
            break;
    }
    if (close(fd) != 0 && status == NStatusOk)
        status = statusFromErrno(errno);
    return status;
}

int writePackage(const Nemra& mesh, const char* path) {
    if (mesh.vert.size() > std::numeric_limits<uint32_t>::max())
        return NStatusTooLarge;
    const std::string model = modelPartText(mesh);

    zip_error_t error;
    zip_error_init(&error);
    const SourcePtr archive(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!archive)
        return statusOfZipError(&error);
    ZipPtr zip(zip_open_from_source(archive.get(), ZIP_TRUNCATE, &error));
    if (!zip)
        return statusOfZipError(&error);
    // The archive's bytes outlive the zip handle, which would free them.
    zip_source_keep(archive.get());
    // The two small parts of every package are stored: deflating a few
    // hundred bytes saves less than a deflate stream costs to set up (a
    // quarter of a megabyte of tables, cleared).
    if (!addEntry(zip.get(), "[Content_Types].xml", kContentTypes, ZIP_CM_STORE) ||
        !addEntry(zip.get(), "_rels/.rels", kRelationships, ZIP_CM_STORE) ||
        !addEntry(zip.get(), "3D/3dmodel.model", model, ZIP_CM_DEFLATE))
        return statusOfZipError(zip_get_error(zip.get()));
    if (zip_close(zip.get()) != 0)
        return statusOfZipError(zip_get_error(zip.get()));
    static_cast<void>(zip.release()); // closed: freed by zip_close
    return writeArchive(archive.get(), path);
}

} // namespace

int write3mf(const Nemra& mesh, const char* path) {
    return statusOfAllocation([&] { return writePackage(mesh, path); });
}
