# corvisel_add_windows_resources(target) gives a Windows program its
# resources (packaging/windows/corvisel.rc.in): the icon, drawn from the
# same drawing as the Linux one (src/app/pictures/app_icon.svg) by the
# build-time renderer at every size Windows picks from and packed into an
# .ico by icotool (package icoutils); the version information, from the
# project's version; and the application manifest
# (packaging/windows/corvisel.exe.manifest). Windows builds only.
set(corvisel_windows_dir ${CMAKE_CURRENT_LIST_DIR}/../packaging/windows)
set(corvisel_icon_svg ${CMAKE_CURRENT_LIST_DIR}/../src/app/pictures/app_icon.svg)
# The sizes of the icon: the small icons of 100 % to 250 % scale (16 to 40),
# the large ones (32 to 64), and Explorer's big views (128, 256).
set(corvisel_icon_sizes 16 20 24 32 40 48 64 128 256)

function(corvisel_add_windows_resources target)
  find_program(CORVISEL_ICOTOOL icotool REQUIRED)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/windows-resources)
  get_filename_component(svg ${corvisel_icon_svg} ABSOLUTE)

  set(pngs)
  set(icon_args)
  foreach(size ${corvisel_icon_sizes})
    set(png ${dir}/icon-${size}.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=${CORVISEL_RUNTIME_DIR}
              ${corvisel_svg2png} ${svg} ${png} ${size} ${size}
      DEPENDS ${corvisel_svg2png_dep} ${svg}
      COMMENT "Rendering the program's icon at ${size}x${size}"
      VERBATIM)
    list(APPEND pngs ${png})
    # The big size as PNG inside the .ico, as Windows Vista and later read
    # it (a quarter of a megabyte as a bitmap); the others as bitmaps.
    if(size EQUAL 256)
      list(APPEND icon_args --raw=${png})
    else()
      list(APPEND icon_args ${png})
    endif()
  endforeach()
  set(ico ${dir}/corvisel.ico)
  add_custom_command(
    OUTPUT ${ico}
    COMMAND ${CORVISEL_ICOTOOL} --create --output=${ico} ${icon_args}
    DEPENDS ${pngs}
    COMMENT "Packing the program's icon into corvisel.ico"
    VERBATIM)

  # Version numbers: the project's, padded to four.
  foreach(part MAJOR MINOR PATCH TWEAK)
    set(v "${PROJECT_VERSION_${part}}")
    if(v STREQUAL "")
      set(v 0)
    endif()
    set(CORVISEL_VERSION_${part} ${v})
  endforeach()
  set(CORVISEL_VERSION ${PROJECT_VERSION})
  set(CORVISEL_VERSION_4
      ${CORVISEL_VERSION_MAJOR}.${CORVISEL_VERSION_MINOR}.${CORVISEL_VERSION_PATCH}.${CORVISEL_VERSION_TWEAK})
  # The copyright line of LICENSE.
  file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE CORVISEL_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
  set(CORVISEL_DESCRIPTION ${PROJECT_DESCRIPTION})
  set(CORVISEL_ICON ${ico})
  set(CORVISEL_MANIFEST ${dir}/corvisel.exe.manifest)
  configure_file(${corvisel_windows_dir}/corvisel.exe.manifest ${CORVISEL_MANIFEST} @ONLY)
  configure_file(${corvisel_windows_dir}/corvisel.rc.in ${dir}/corvisel.rc @ONLY)

  # windres leaves no record of the files an .rc pulls in.
  set_source_files_properties(${dir}/corvisel.rc PROPERTIES OBJECT_DEPENDS "${ico};${CORVISEL_MANIFEST}")
  target_sources(${target} PRIVATE ${dir}/corvisel.rc)
endfunction()
