# corvisel_add_pictures(target PREFIX prefix PICTURES name.svg:width:height ...)
# renders each SVG drawing (relative to the calling folder, or an absolute
# path, as for a drawing written at build time) at build time to PNGs of the
# given size at 1x, 1.5x and 2x (name.png, name@1.5x.png and name@2x.png;
# 1.5x sizes rounded half up) and compiles them into target's resources under
# prefix (the folder of the SVG is not kept).
#
# The renderer runs on the build machine: built with the project normally;
# when cross-compiling, built for the build machine with its own Qt by the
# separate project in host/ (with the other build-time tools: skingen),
# whose programs land in ${corvisel_host_bin}.
if(CMAKE_CROSSCOMPILING)
  include(ExternalProject)
  set(host_prefix ${CMAKE_BINARY_DIR}/host-tools)
  set(corvisel_host_bin ${host_prefix}/bin)
  ExternalProject_Add(host_tools
    SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/host
    BINARY_DIR ${host_prefix}/build
    INSTALL_DIR ${host_prefix}
    CMAKE_ARGS -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR> -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=
               -DCORVISEL_WERROR=${CORVISEL_WERROR}
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${corvisel_host_bin}/svg2png ${corvisel_host_bin}/skingen)
  set(corvisel_svg2png ${corvisel_host_bin}/svg2png)
  set(corvisel_svg2png_dep host_tools)
else()
  add_executable(svg2png ${CMAKE_CURRENT_LIST_DIR}/svg2png.cpp)
  target_link_libraries(svg2png PRIVATE Qt6::Gui Qt6::Svg)
  set(corvisel_svg2png $<TARGET_FILE:svg2png>)
  set(corvisel_svg2png_dep svg2png)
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
    get_filename_component(base ${svg} NAME_WE)
    if(NOT IS_ABSOLUTE ${svg})
      set(svg ${CMAKE_CURRENT_SOURCE_DIR}/${svg})
    endif()
    # Each scale as suffix:doubled-scale.
    foreach(scale ":2" "@1.5x:3" "@2x:4")
      string(REPLACE ":" ";" scale ${scale})
      list(GET scale 0 suffix)
      list(GET scale 1 times2)
      math(EXPR w "(${width} * ${times2} + 1) / 2")
      math(EXPR h "(${height} * ${times2} + 1) / 2")
      set(png ${base}${suffix}.png)
      add_custom_command(
        OUTPUT ${outdir}/${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${outdir}
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
                XDG_RUNTIME_DIR=${CORVISEL_RUNTIME_DIR}
                ${corvisel_svg2png} ${svg} ${outdir}/${png} ${w} ${h}
        DEPENDS ${corvisel_svg2png_dep} ${svg}
        COMMENT "Rendering ${svg} at ${w}x${h}"
        VERBATIM)
      list(APPEND pngs ${outdir}/${png})
    endforeach()
  endforeach()
  string(MAKE_C_IDENTIFIER "${target}${P_PREFIX}" resname)
  # PNGs are compressed already.
  qt_add_resources(${target} ${resname} PREFIX ${P_PREFIX} BASE ${outdir}
    OPTIONS --no-compress FILES ${pngs})
endfunction()
