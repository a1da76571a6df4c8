# What the two toolchain files share: a Windows target built with Debian's
# mingw-w64 (g++ and windres named by the target triple), whose libraries and
# headers are looked for in its own root only.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_CXX_COMPILER ${TAVRO_MINGW_TRIPLE}-g++)
set(CMAKE_RC_COMPILER ${TAVRO_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TAVRO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
