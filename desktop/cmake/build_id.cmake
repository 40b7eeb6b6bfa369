# Writes PEMI_BUILD_ID, the mark the pet and its calendar module are both
# compiled with, into OUT: a hash of the sources whose types cross between
# them, and of how they were compiled (SALT). The header is rewritten only
# when the id changes, so an unchanged build compiles nothing again.
#
#   cmake -DSOURCE_DIR=... -DOUT=... -DSALT=... -DSTAMP=... -P build_id.cmake
file(GLOB_RECURSE inputs RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/src/core/*" "${SOURCE_DIR}/src/config/*"
     "${SOURCE_DIR}/src/gtk/calendar/eds/*" "${SOURCE_DIR}/src/gtk/calendar/calendar_reader.hpp")
list(SORT inputs)
set(all "${SALT}")
foreach(input IN LISTS inputs)
    file(SHA256 "${SOURCE_DIR}/${input}" digest)
    string(APPEND all "\n${input} ${digest}")
endforeach()
string(SHA256 id "${all}")
string(SUBSTRING "${id}" 0 32 id)
set(text "#pragma once\n#define PEMI_BUILD_ID \"${id}\"\n")
set(old "")
if(EXISTS "${OUT}")
    file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
    file(WRITE "${OUT}" "${text}")
endif()
file(TOUCH "${STAMP}")
