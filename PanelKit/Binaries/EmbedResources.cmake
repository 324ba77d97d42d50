# SPDX-License-Identifier: GPL-3.0-or-later
# Writes OUTPUT, a C++ unit that holds each file of RESOURCES ("name=path" entries joined by "|")
# as a byte array in namespace FontData: `const char* const name` and `const int nameSize`. Each
# array is a string literal, so one zero byte that the size does not count follows the data and
# the SVG documents read as zero-terminated text. Run as a script: cmake -DOUTPUT=... -DRESOURCES=... -P this file.
set(unit "// Generated from PanelKit/Binaries/Resources by EmbedResources.cmake; do not edit.\n")
string(APPEND unit "#include \"PanelKit/Binaries/FontData.h\"\n\nnamespace FontData\n{\n")
string(REPLACE "|" ";" RESOURCES "${RESOURCES}")
foreach(entry IN LISTS RESOURCES)
    string(REGEX MATCH "^([^=]+)=(.+)$" matched "${entry}")
    set(name "${CMAKE_MATCH_1}")
    set(path "${CMAKE_MATCH_2}")
    file(READ "${path}" hex HEX)
    string(LENGTH "${hex}" digits)
    math(EXPR size "${digits} / 2")
    # \xNN for every byte, eight bytes to a line of adjacent literals.
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
    string(REGEX REPLACE "((\\\\x[0-9a-f][0-9a-f])(\\\\x[0-9a-f][0-9a-f])(\\\\x[0-9a-f][0-9a-f])(\\\\x[0-9a-f][0-9a-f])(\\\\x[0-9a-f][0-9a-f])(\\\\x[0-9a-f][0-9a-f])(\\\\x[0-9a-f][0-9a-f])(\\\\x[0-9a-f][0-9a-f]))"
           "\\1\"\n\"" escaped "${escaped}")
    string(APPEND unit "static const char ${name}Data[] =\n\"${escaped}\";\n")
    string(APPEND unit "const char* const ${name} = ${name}Data;\nconst int ${name}Size = ${size};\n\n")
endforeach()
string(APPEND unit "} // namespace FontData\n")
file(WRITE "${OUTPUT}.tmp" "${unit}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
