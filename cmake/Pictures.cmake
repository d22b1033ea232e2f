# corvisel_add_pictures(target PREFIX prefix PICTURES name.svg:width:height ...)
# renders each SVG drawing (relative to the calling folder, or an absolute
# path, as for a drawing written at build time) to a PNG of the given size at
# build time and compiles the PNGs into target's resources under prefix, as
# name.png (the folder of the SVG is not kept).
if(NOT TARGET svg2png)
  add_executable(svg2png ${CMAKE_CURRENT_LIST_DIR}/svg2png.cpp)
  target_link_libraries(svg2png PRIVATE Qt6::Gui Qt6::Svg)
endif()

function(corvisel_add_pictures target)
  cmake_parse_arguments(P "" "PREFIX" "PICTURES" ${ARGN})
  set(outdir ${CMAKE_CURRENT_BINARY_DIR}/rendered)
  set(pngs)
  foreach(entry ${P_PICTURES})
    string(REPLACE ":" ";" parts ${entry})
    list(GET parts 0 svg)
    list(GET parts 1 width)
    list(GET parts 2 height)
    get_filename_component(png ${svg} NAME_WE)
    set(png ${png}.png)
    if(NOT IS_ABSOLUTE ${svg})
      set(svg ${CMAKE_CURRENT_SOURCE_DIR}/${svg})
    endif()
    add_custom_command(
      OUTPUT ${outdir}/${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${outdir}
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
              XDG_RUNTIME_DIR=${CORVISEL_RUNTIME_DIR}
              $<TARGET_FILE:svg2png> ${svg} ${outdir}/${png} ${width} ${height}
      DEPENDS svg2png ${svg}
      COMMENT "Rendering ${svg}"
      VERBATIM)
    list(APPEND pngs ${outdir}/${png})
  endforeach()
  string(MAKE_C_IDENTIFIER "${target}${P_PREFIX}" resname)
  # PNGs are compressed already.
  qt_add_resources(${target} ${resname} PREFIX ${P_PREFIX} BASE ${outdir}
    OPTIONS --no-compress FILES ${pngs})
endfunction()
