# SPDX-License-Identifier: GPL-3.0-or-later
# The editor's fonts and images, compiled into `target` as the FontData unit. The byte arrays are
# generated at build time; the names, their order and the lookups are in FontData.cpp.
function(add_font_data target)
    set(dir "${CMAKE_SOURCE_DIR}/PanelKit/Binaries/Resources")
    set(resources
        "TORVAL_svg=${dir}/TORVAL.svg"
        "USER_png=${dir}/USER.png"
        "OswaldBold_ttf=${dir}/Oswald-Bold.ttf"
        "OswaldExtraLight_ttf=${dir}/Oswald-ExtraLight.ttf"
        "OswaldLight_ttf=${dir}/Oswald-Light.ttf"
        "OswaldRegular_ttf=${dir}/Oswald-Regular.ttf"
        "HELP_svg=${dir}/HELP.svg")
    set(files ${resources})
    list(TRANSFORM files REPLACE "^[^=]+=" "")
    list(JOIN resources "|" joined)
    set(output "${CMAKE_CURRENT_BINARY_DIR}/FontDataBlobs.cpp")
    add_custom_command(OUTPUT "${output}"
        COMMAND "${CMAKE_COMMAND}" "-DOUTPUT=${output}" "-DRESOURCES=${joined}"
                -P "${CMAKE_SOURCE_DIR}/PanelKit/Binaries/EmbedResources.cmake"
        DEPENDS "${CMAKE_SOURCE_DIR}/PanelKit/Binaries/EmbedResources.cmake" ${files}
        COMMENT "Embedding the editor's fonts and images"
        VERBATIM)
    target_sources(${target} PRIVATE "${output}")
endfunction()
