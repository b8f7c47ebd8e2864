/*
 * Reads glTF accessors into plain arrays of floats or indices, testing each range against the
 * loaded bytes first. The public functions look up the accessor, work out its element size and
 * call viewBytes, which follows view and buffer to a start pointer and a stride, or gives null.
 * componentAt or indexAt then decodes the elements one by one, and applySparse overwrites single
 * elements of a float array last. A broken reference or range gives NStatusDamaged, and a count
 * refused by the caller's limit gives NStatusTooLarge.
 */
#include "gltf/NGltfAccessors.h"

#include <cstring>

#include "base/NStatus.h"

namespace {

// The bytes of count elements of elementSize bytes, stride apart (0: packed),
// from offset into the buffer view; null where they do not lie inside it.
const unsigned char* viewBytes(const tinygltf::Model& model, int view, uint64_t offset,
                               uint64_t count, uint64_t elementSize, uint64_t& stride) {
    if (view < 0 || size_t(view) >= model.bufferViews.size())
        return nullptr;
    const tinygltf::BufferView& v = model.bufferViews[size_t(view)];
    if (v.buffer < 0 || size_t(v.buffer) >= model.buffers.size())
        return nullptr;
    const std::vector<unsigned char>& data = model.buffers[size_t(v.buffer)].data;
    const uint64_t viewOffset = v.byteOffset, viewLength = v.byteLength;
    // Comparing with the remainder avoids adding offset and length, a sum that could wrap around
    // in 64 bits.
    if (viewOffset > data.size() || viewLength > data.size() - viewOffset)
        return nullptr;
    stride = v.byteStride != 0 ? uint64_t(v.byteStride) : elementSize;
    if (stride < elementSize || offset > viewLength)
        return nullptr;
    if (count > 0) {
        const uint64_t room = viewLength - offset;
        // The last element needs only its own size, not a full stride: 3 elements of 12 bytes at
        // stride 16 fit in 44 bytes, as (44 - 12) / 16 = 2. Dividing avoids a product that could
        // overflow.
        if (elementSize > room || (count - 1) > (room - elementSize) / stride)
            return nullptr;
    }
    return data.data() + viewOffset + offset;
}

// One component at p of the component type, as a float.
float componentAt(const unsigned char* p, int type, bool normalised) {
    switch (type) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float f;
        // memcpy is used because p need not be aligned for a float.
        std::memcpy(&f, p, 4);
        return f;
    }
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
        const auto v = static_cast<int8_t>(*p);
        // -128 / 127 would be about -1.008, so the result is held at -1.
        return normalised ? std::max(float(v) / 127.0f, -1.0f) : float(v);
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalised ? float(*p) / 255.0f : float(*p);
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
        int16_t v;
        std::memcpy(&v, p, 2);
        return normalised ? std::max(float(v) / 32767.0f, -1.0f) : float(v);
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return normalised ? float(v) / 65535.0f : float(v);
    }
    // Callers have already refused types of size 0, so only UNSIGNED_INT gets here. The division
    // is done in double because a float cannot hold every 32-bit integer.
    default: { // UNSIGNED_INT
        uint32_t v;
        std::memcpy(&v, p, 4);
        return normalised ? float(double(v) / 4294967295.0) : float(v);
    }
    }
}

// 0 marks a type that cannot be read; readGltfFloats and checkGltfAccessor answer it with
// NStatusDamaged.
int componentSize(int type) {
    switch (type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
    default: return 0;
    }
}

int componentsOf(int type) {
    switch (type) {
    case TINYGLTF_TYPE_SCALAR: return 1;
    case TINYGLTF_TYPE_VEC2: return 2;
    case TINYGLTF_TYPE_VEC3: return 3;
    case TINYGLTF_TYPE_VEC4: return 4;
    default: return 0; // matrices are no vertex attribute read here
    }
}

bool isIndexType(int type) {
    return type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
           type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ||
           type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
}

// The type must have passed isIndexType, so whatever is not one or two bytes wide is read as four.
uint32_t indexAt(const unsigned char* p, int type) {
    if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE)
        return *p;
    if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Applies the accessor's sparse substitutions to out (count elements of n
// components each).
int applySparse(const tinygltf::Model& model, const tinygltf::Accessor& a, int n,
                std::vector<float>& out) {
    const auto& sparse = a.sparse;
    // A sparse accessor with nothing to replace is refused, as is one with more replacements than
    // elements.
    if (sparse.count <= 0 || uint64_t(sparse.count) > a.count)
        return NStatusDamaged;
    const auto count = uint64_t(sparse.count);
    const int indexType = sparse.indices.componentType;
    if (!isIndexType(indexType))
        return NStatusDamaged;
    uint64_t indexStride = 0, valueStride = 0;
    const uint64_t valueSize = uint64_t(componentSize(a.componentType)) * uint64_t(n);
    const unsigned char* indices =
        viewBytes(model, sparse.indices.bufferView, uint64_t(sparse.indices.byteOffset), count,
                  uint64_t(componentSize(indexType)), indexStride);
    const unsigned char* values =
        viewBytes(model, sparse.values.bufferView, uint64_t(sparse.values.byteOffset), count,
                  valueSize, valueStride);
    if (!indices || !values)
        return NStatusDamaged;
    const int size = componentSize(a.componentType);
    // Indices are packed: a sparse index view has no stride of its own.
    for (uint64_t i = 0; i < count; ++i) {
        // Stepping by the packed size stays inside the range viewBytes tested, since it accepts no
        // stride smaller than the element.
        const uint32_t at = indexAt(indices + i * uint64_t(componentSize(indexType)), indexType);
        // out holds a.count elements, so a larger index would write past its end.
        if (at >= a.count)
            return NStatusDamaged;
        // For three components, index 5 replaces out[15] to out[17].
        for (int c = 0; c < n; ++c)
            out[size_t(at) * size_t(n) + size_t(c)] = componentAt(
                values + i * valueSize + uint64_t(c * size), a.componentType, a.normalized);
    }
    return NStatusOk;
}

} // namespace

// out is emptied first and components is set once the type is accepted. When the sparse step
// fails, out keeps the values read so far, so the status must be looked at before the data.
int readGltfFloats(const tinygltf::Model& model, int accessor, int minComponents, int maxComponents,
                   uint64_t limit, std::vector<float>& out, int& components) {
    out.clear();
    if (accessor < 0 || size_t(accessor) >= model.accessors.size())
        return NStatusDamaged;
    const tinygltf::Accessor& a = model.accessors[size_t(accessor)];
    const int n = componentsOf(a.type);
    const int size = componentSize(a.componentType);
    if (n < minComponents || n > maxComponents || size == 0)
        return NStatusDamaged;
    components = n;
    const uint64_t count = a.count;
    const uint64_t elementSize = uint64_t(size) * uint64_t(n);
    if (a.bufferView < 0) {
        // Zeros, unless sparse fills some: nothing in the file bounds them.
        if (count > limit)
            return NStatusTooLarge;
        out.assign(size_t(count) * size_t(n), 0.0f);
    } else {
        uint64_t stride = 0;
        const unsigned char* bytes =
            viewBytes(model, a.bufferView, uint64_t(a.byteOffset), count, elementSize, stride);
        // With a view, the count is bounded by the bytes the view holds, so limit is not needed on
        // this path.
        if (!bytes)
            return NStatusDamaged;
        out.resize(size_t(count) * size_t(n));
        float* to = out.data();
        if (count == 0) {
            // Nothing to copy (and no array to copy into).
        } else if (a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT && stride == elementSize) {
            // Packed floats already have the wanted form: 100 elements of three are copied as one
            // block of 1200 bytes.
            std::memcpy(to, bytes, size_t(count * elementSize));
        } else {
            // bytes moves on by the stride and to by one float at a time, so interleaved data
            // comes out packed.
            for (uint64_t i = 0; i < count; ++i, bytes += stride)
                for (int c = 0; c < n; ++c)
                    *to++ = componentAt(bytes + c * size, a.componentType, a.normalized);
        }
    }
    // This must come last, because the replacements overwrite the base values or zeros put in
    // place above.
    if (a.sparse.isSparse)
        return applySparse(model, a, n, out);
    return NStatusOk;
}

// Makes the lookups and range test of readGltfFloats without reading a value or allocating. It
// accepts any scalar or vector type and does not look into sparse data.
int checkGltfAccessor(const tinygltf::Model& model, int accessor, uint64_t limit) {
    if (accessor < 0 || size_t(accessor) >= model.accessors.size())
        return NStatusDamaged;
    const tinygltf::Accessor& a = model.accessors[size_t(accessor)];
    const int n = componentsOf(a.type);
    const int size = componentSize(a.componentType);
    if (n == 0 || size == 0)
        return NStatusDamaged;
    if (a.bufferView < 0)
        return a.count > limit ? NStatusTooLarge : NStatusOk;
    uint64_t stride = 0;
    return viewBytes(model, a.bufferView, uint64_t(a.byteOffset), a.count,
                     uint64_t(size) * uint64_t(n), stride)
               ? NStatusOk
               : NStatusDamaged;
}

int readGltfIndices(const tinygltf::Model& model, int accessor, uint64_t limit,
                    std::vector<uint32_t>& out) {
    out.clear();
    if (accessor < 0 || size_t(accessor) >= model.accessors.size())
        return NStatusDamaged;
    const tinygltf::Accessor& a = model.accessors[size_t(accessor)];
    // Indices must be plain unsigned scalars backed by a view; normalised, sparse or viewless ones
    // are answered with NStatusDamaged.
    if (a.type != TINYGLTF_TYPE_SCALAR || !isIndexType(a.componentType) || a.normalized ||
        a.sparse.isSparse || a.bufferView < 0)
        return NStatusDamaged;
    const auto size = uint64_t(componentSize(a.componentType));
    uint64_t stride = 0;
    const unsigned char* bytes =
        viewBytes(model, a.bufferView, uint64_t(a.byteOffset), a.count, size, stride);
    if (!bytes)
        return NStatusDamaged;
    // Tested before the resize, so a count over the limit takes no memory.
    if (a.count > limit)
        return NStatusTooLarge;
    out.resize(size_t(a.count));
    // Values come back as stored; comparing them with the number of vertices is up to the caller.
    for (size_t i = 0; i < out.size(); ++i, bytes += stride)
        out[i] = indexAt(bytes, a.componentType);
    return NStatusOk;
}
