// nemra-tessellate: the helper that reads STEP and IGES files for the viewer
// and nemra-cli, so that the CAD kernel, which is large and not made for
// hostile input, runs in a process of its own. The reader starts it with
// its limits of time and memory already set:
//
//   nemra-tessellate step|iges coarse|normal|fine
//
// The file is its standard input; the triangles go out on descriptor 3 (see
// NCadStream.h). Standard output and error are the kernel's chatter, which
// the reader sends nowhere. Out of memory it exits with
// kCadExitOutOfMemory; any other way of ending without a stream is a crash.
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Standard_Failure.hxx>
#include <Standard_OutOfMemory.hxx>

#include <cstring>
#include <new>

#include "NCadDocument.h"
#include "NCadHealing.h"
#include "NCadMesher.h"
#include "base/NStatus.h"
#include "cad/NCadStream.h"
#include "formats/NCadDetail.h"

namespace {

constexpr int kResultFd = 3;
constexpr int kExitUsage = 2;

int tessellate(NCadKind kind, const NCadDetailRow& detail) {
    NCadTriangles triangles;
    int status = NStatusOk;
    {
        Handle(TDocStd_Document) doc;
        status = readCadDocument("/proc/self/fd/0", kind, doc);
        if (status == NStatusOk)
            status = meshCadDocument(doc, detail, triangles);
        if (status != NStatusOk)
            triangles = NCadTriangles();
    }
    return writeCadStream(kResultFd, status, triangles) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "step") != 0 && std::strcmp(argv[1], "iges") != 0) ||
        !cadDetailNamed(argv[2])) {
        return kExitUsage;
    }
    const NCadKind kind = std::strcmp(argv[1], "step") == 0 ? NCadKind::Step : NCadKind::Iges;
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
    useCadHealing();
    try {
        return tessellate(kind, *cadDetailNamed(argv[2]));
    } catch (const std::bad_alloc&) {
        return kCadExitOutOfMemory;
    } catch (const Standard_OutOfMemory&) {
        return kCadExitOutOfMemory;
    } catch (const Standard_Failure&) {
        // The kernel's refusal of what it read.
        return writeCadStream(kResultFd, NStatusDamaged, NCadTriangles()) ? 0 : 1;
    }
}
