# Run by CPack after it made the packages (CPACK_POST_BUILD_SCRIPTS). Brings
# them to what Debian's own tools make:
#  - the program loses the .comment section (compiler versions), as
#    dh_strip does;
#  - the -dbgsym package's debug file is not executable, its documentation
#    folder is a link to the program's, and its md5sums lists the files by
#    their path in the package (CPack 3.25 writes the build folder's path).
# Each package is unpacked, fixed, its md5sums written again, and repacked.
set(files ${CPACK_PACKAGE_FILES})
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  string(REGEX REPLACE "_([^_]+)_([^_]+)\\.deb$" "-dbgsym_\\1_\\2.ddeb" ddeb "${deb}")
  if(NOT ddeb STREQUAL deb AND EXISTS "${ddeb}")
    list(APPEND files "${ddeb}")
  endif()
endforeach()
list(REMOVE_DUPLICATES files)

find_program(DPKG_DEB dpkg-deb REQUIRED)
find_program(OBJCOPY objcopy REQUIRED)

foreach(package IN LISTS files)
  get_filename_component(name "${package}" NAME)
  set(root "${CPACK_TOPLEVEL_DIRECTORY}/repack/${name}")
  file(REMOVE_RECURSE "${root}")
  file(MAKE_DIRECTORY "${CPACK_TOPLEVEL_DIRECTORY}/repack")
  execute_process(COMMAND ${DPKG_DEB} -R "${package}" "${root}" COMMAND_ERROR_IS_FATAL ANY)

  if(name MATCHES "\\.ddeb$")
    file(GLOB_RECURSE debugfiles "${root}/usr/lib/debug/*.debug")
    foreach(f IN LISTS debugfiles)
      file(CHMOD "${f}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endforeach()
    # The documentation folder is a link to the program's (which the
    # package depends on in the same version), as debhelper makes it.
    # Linted alone, without the program's package or a source package,
    # lintian notes that it cannot check where the link points
    # (cannot-check-whether-usr-share-doc-symlink-points-to-foreign-package);
    # an override cannot go into a debug package.
    string(REGEX REPLACE "-dbgsym_.*" "" main "${name}")
    file(MAKE_DIRECTORY "${root}/usr/share/doc")
    file(CREATE_LINK "${main}" "${root}/usr/share/doc/${main}-dbgsym" SYMBOLIC)
  else()
    file(GLOB programs "${root}/usr/bin/*")
    foreach(f IN LISTS programs)
      execute_process(COMMAND ${OBJCOPY} --remove-section=.comment "${f}" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()

  file(GLOB_RECURSE contents LIST_DIRECTORIES false RELATIVE "${root}" "${root}/*")
  list(FILTER contents EXCLUDE REGEX "^DEBIAN/")
  list(SORT contents)
  set(md5sums "")
  foreach(f IN LISTS contents)
    if(NOT IS_SYMLINK "${root}/${f}")
      file(MD5 "${root}/${f}" sum)
      string(APPEND md5sums "${sum}  ${f}\n")
    endif()
  endforeach()
  file(WRITE "${root}/DEBIAN/md5sums" "${md5sums}")
  file(CHMOD "${root}/DEBIAN/md5sums" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

  execute_process(COMMAND ${DPKG_DEB} --root-owner-group -Zxz -b "${root}" "${package}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${root}")
endforeach()
