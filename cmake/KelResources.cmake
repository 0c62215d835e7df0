# Resource scripts (.rc) are compiled with windres into resource files of the 32-bit
# format, which the program reads with its own reader.
find_program(KEL_WINDRES x86_64-w64-mingw32-windres REQUIRED)
find_program(KEL_RC_CPP cpp REQUIRED)

# kel_compile_rc(<script.rc> <output.res> [INCLUDE_DIRS dir...])
# Scripts are UTF-8; the preprocessor's dependency file makes an edit of an included
# script rebuild the output.
function(kel_compile_rc rc out)
    cmake_parse_arguments(ARG "" "" "INCLUDE_DIRS" ${ARGN})
    get_filename_component(rc "${rc}" ABSOLUTE)
    get_filename_component(rcdir "${rc}" DIRECTORY)
    get_filename_component(outdir "${out}" DIRECTORY)
    set(incs "--include-dir=${rcdir}")
    foreach(d IN LISTS ARG_INCLUDE_DIRS)
        list(APPEND incs "--include-dir=${d}")
    endforeach()
    add_custom_command(
        OUTPUT "${out}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${outdir}"
        COMMAND ${KEL_WINDRES} --preprocessor=${KEL_RC_CPP}
                --preprocessor-arg=-DRC_INVOKED
                --preprocessor-arg=-MD --preprocessor-arg=-MF --preprocessor-arg=${out}.d
                --preprocessor-arg=-MT --preprocessor-arg=${out}
                -c 65001 -J rc -O res ${incs} "${rc}" "${out}"
        DEPENDS "${rc}"
        DEPFILE "${out}.d"
        COMMENT "windres ${rc}"
        VERBATIM)
endfunction()

# kel_embed_res(<input.res> <output.cpp> <symbol>): a C++ source defining
# `extern "C" const unsigned char <symbol>[]` and `<symbol>_size`.
function(kel_embed_res res cpp symbol)
    add_custom_command(
        OUTPUT "${cpp}"
        COMMAND ${CMAKE_COMMAND} -DIN=${res} -DOUT=${cpp} -DSYMBOL=${symbol}
                -P ${PROJECT_SOURCE_DIR}/cmake/KelEmbed.cmake
        DEPENDS "${res}" ${PROJECT_SOURCE_DIR}/cmake/KelEmbed.cmake
        COMMENT "embedding ${res}"
        VERBATIM)
endfunction()
