/*
 * Brings a reader's import to one outcome: a status, with the mesh either filled or empty.
 * readGuarded runs the guard and the import inside one statusOfAllocation, so memory running out
 * in either becomes a status, and a failing guard keeps the import from starting.
 * acceptImportedMesh then works through vertices and faces in parallel ranges.
 */
#include "NImportedMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/NGuarded.h"
#include "base/NParallel.h"
#include "base/NStatus.h"
#include "NFileCheck.h"

std::string memoryNeedText(uint64_t bytes) {
    char text[64];
    const double mib = double(bytes) / double(1 << 20);
    // The unit is chosen before rounding: 1536 MiB reads "about 1.5 GiB", and anything below 1 MiB
    // reads "about 1 MiB", not 0.
    if (mib >= 1024)
        std::snprintf(text, sizeof text, "about %.1f GiB", mib / 1024);
    else
        std::snprintf(text, sizeof text, "about %.0f MiB", mib < 1 ? 1.0 : mib);
    return text;
}

int readGuarded(Nemra& mesh, const char* path, const NFileGuard& guard, const NImport& import,
                NImportTail tail, NReadDetail detail, const NReadNeed* need) {
    mesh.Clear();
    if (detail)
        detail->clear();
    uint64_t size = 0;
    int status = checkReadableFile(path, size);
    if (status == NStatusOk)
        status = statusOfAllocation([&] {
            const int checked = guard ? guard(path, size) : NStatusOk;
            return checked == NStatusOk ? import(size) : checked;
        });
    // Looked at only after the guard and the import, so bytes they have added to need by then are
    // counted.
    if (status == NStatusOutOfMemory && detail && need && need->bytes > 0)
        *detail = "reading this file needs " + memoryNeedText(need->bytes);
    if (status == NStatusOk && tail == NImportTail::Accepted)
        status = acceptImportedMesh(mesh);
    if (status != NStatusOk)
        mesh.Clear();
    else if (detail)
        detail->clear();
    return status;
}

int acceptImportedMesh(Nemra& mesh) {
    // In ranges side by side; a range that finds a coordinate not finite
    // says so, and the mesh is refused.
    const size_t nv = mesh.vert.size(), nf = mesh.face.size();
    const size_t parts = partsFor(nv + nf, size_t(1) << 16);
    // One char per part, not vector<bool>, whose packed bits would make threads write to the same
    // byte.
    std::vector<char> finite(parts, 1);
    runInParts(parts, [&](size_t k) {
        for (const size_t i : rangeOfPart(nv, k, parts)) {
            NVertex& v = mesh.vert[i];
            const vcg::Point3f& p = v.cP();
            if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
                finite[k] = 0;
                return;
            }
            v.Flags() = 0;
        }
        for (const size_t i : rangeOfPart(nf, k, parts))
            mesh.face[i].Flags() = 0;
    });
    if (std::find(finite.begin(), finite.end(), 0) != finite.end())
        return NStatusDamaged;
    // With all flags at zero no element is deleted, so the live counts equal the container sizes.
    mesh.vn = int(nv);
    mesh.fn = int(nf);
    return NStatusOk;
}
