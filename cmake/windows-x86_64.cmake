# Toolchain: 64-bit Windows with Debian's MinGW-w64 (POSIX threads) and a
# static Qt cross-built for it. CORVISEL_WIN_QT (or the environment variable
# of that name) is the Qt's prefix; the build machine's own Qt in /usr
# supplies moc, rcc and uic.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(NOT CORVISEL_WIN_QT)
  set(CORVISEL_WIN_QT "$ENV{CORVISEL_WIN_QT}")
endif()
if(NOT CORVISEL_WIN_QT)
  set(CORVISEL_WIN_QT /var/cache/corvisel-win/qt6-win64)
endif()
# try_compile projects see the toolchain file again: pass the prefix on.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CORVISEL_WIN_QT)

set(CMAKE_FIND_ROOT_PATH ${CORVISEL_WIN_QT} /usr/x86_64-w64-mingw32)
set(CMAKE_PREFIX_PATH ${CORVISEL_WIN_QT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

# One executable that needs no DLL beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
