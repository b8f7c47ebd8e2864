# The Debian package, made by CPack from what `cmake --install` puts in
# place (`make package`: build/package/nemra_VERSION_ARCH.deb). Its
# dependencies are the shared libraries the programs link, found by
# dpkg-shlibdeps; the caches of MIME types, desktop entries and icons are
# brought up to date by dpkg's triggers where it is installed.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nemra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Nemra developers")
set(CPACK_PACKAGE_CONTACT "The Nemra developers <nemra@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for triangle meshes (STL, OBJ, PLY, OFF, 3MF)")
# The synopsis is the summary above; CPack indents these lines and marks the
# empty one as Debian's control format wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Nemra shows a triangle mesh lit in an OpenGL view, framed to fill it, turned
and zoomed with the mouse, drawn as a box, points, a wire frame, flat or
smooth, from preset views in perspective or orthographic projection. It
gives the mesh's facts (size, area, volume, holes, non-manifold edges),
measures distances on its surface, reloads files that change and saves
them again in any of the types it reads.

nemra-cli renders, converts and describes meshes without a display, and
draws the thumbnails file managers show.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${NEMRA_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
include(CPack)
