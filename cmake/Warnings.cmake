# The warnings every target is built with (the program, its libraries,
# tests, benchmarks, fuzz targets and build-time helpers). CORVISEL_WERROR
# makes them errors: tools/test turns it on, so that no warning gets in; a
# distribution's build leaves it off, so that a newer compiler's new warning
# does not break it.
option(CORVISEL_WERROR "Treat compiler warnings as errors" OFF)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra -Wundef -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-qual
                      -Wformat=2 -Wpedantic)
  if(CORVISEL_WERROR)
    add_compile_options(-Werror)
  endif()
elseif(MSVC)
  add_compile_options(/W4)
  if(CORVISEL_WERROR)
    add_compile_options(/WX)
  endif()
endif()
