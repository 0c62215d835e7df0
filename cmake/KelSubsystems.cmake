# The layers of the program, as the build sees them.
#
#   kel_subsystem(<name> [DEPENDS <subsystem>...] [LIBS <library>...])
#       src/<name>/*.cpp (not its subfolders) become the static library kel_<name>. DEPENDS
#       names the subsystems it uses: lower layers only. LIBS names outside libraries it
#       uses itself (PkgConfig::CRYPTOPP, kel_res). A folder without sources gives nothing.
#       tests/<name>/*.cpp, when present, become test_<name>, linked with kel_<name> and
#       kel_test_support only, and run by CTest as the test <name>.
#   kel_host(<name> DIR <folder under src> [DEPENDS ...] [LIBS ...])
#       A host of the platform layer (headless, qt) as kel_host_<name>. Only test programs
#       and the program itself link a host. tests/host_<name>/*.cpp, when present, become
#       test_host_<name> (the host's own smoke tests).
#   kel_test_program(<name> <library>...)
#       tests/<name>/*.cpp as test_<name> linked with those libraries: for tests above one
#       subsystem, such as the program's own (tests/program/: the shell on the Qt host).
#
# Adding a subsystem is its folder and one kel_subsystem line in the top-level list file.
#
# Headers are included as "<subsystem>/<file>.h". A library does not see src/: each has an
# include root of its own in the build tree (include/<name>/), holding links to its own
# headers only, and sees the roots of the libraries it depends on. So a header of a layer
# it does not depend on is not found and the include fails to compile.
set(KEL_SUBSYSTEMS "" CACHE INTERNAL "")
set(KEL_HOSTS "" CACHE INTERNAL "")
set(KEL_TEST_PROGRAMS "" CACHE INTERNAL "")
set(KEL_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include)

# Links the headers of src/<dir>/ (one level) into the include root <root>, under <dir>/.
function(_kel_include_root root dir)
    set(base ${KEL_INCLUDE_ROOTS}/${root})
    file(REMOVE_RECURSE ${base})
    file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.h)
    file(MAKE_DIRECTORY ${base}/${dir})
    foreach(h IN LISTS headers)
        get_filename_component(file ${h} NAME)
        file(CREATE_LINK ${h} ${base}/${dir}/${file} SYMBOLIC)
    endforeach()
endfunction()

function(_kel_library target root dir)
    cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "DEPENDS;LIBS")
    file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp)
    # A folder's main.cpp is a program's entry, built by that program's own line.
    list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
    if(NOT srcs)
        return()
    endif()
    _kel_include_root(${root} ${dir})
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${KEL_INCLUDE_ROOTS}/${root})
    foreach(dep IN LISTS arg_DEPENDS)
        if(NOT TARGET kel_${dep})
            message(FATAL_ERROR "${target}: kel_${dep} must be declared before it uses it")
        endif()
        target_link_libraries(${target} PUBLIC kel_${dep})
    endforeach()
    if(arg_LIBS)
        target_link_libraries(${target} PUBLIC ${arg_LIBS})
    endif()
    set_property(GLOBAL APPEND PROPERTY KEL_LIBRARIES ${target})
endfunction()

function(kel_subsystem name)
    _kel_library(kel_${name} ${name} ${name} ${ARGN})
    if(TARGET kel_${name})
        set(KEL_SUBSYSTEMS ${KEL_SUBSYSTEMS} ${name} CACHE INTERNAL "")
    endif()
endfunction()

function(kel_host name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "DIR" "DEPENDS;LIBS")
    _kel_library(kel_host_${name} host_${name} ${arg_DIR}
                 DEPENDS ${arg_DEPENDS} LIBS ${arg_LIBS})
    if(TARGET kel_host_${name})
        set(KEL_HOSTS ${KEL_HOSTS} ${name} CACHE INTERNAL "")
    endif()
endfunction()

# The whole engine, for the benchmarks and the fuzzer, which exercise it from the top.
function(kel_engine_target)
    add_library(kel_engine INTERFACE)
    foreach(name IN LISTS KEL_SUBSYSTEMS)
        target_link_libraries(kel_engine INTERFACE kel_${name})
    endforeach()
endfunction()

# tests/<name>/*.cpp, when present, become test_<name>, linked with the libraries given and
# kel_test_support, and run by CTest as the test <name>.
function(kel_test_program name)
    file(GLOB tsrcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${name}/*.cpp)
    if(NOT tsrcs)
        return()
    endif()
    add_executable(test_${name} ${tsrcs})
    target_link_libraries(test_${name} PRIVATE ${ARGN} kel_test_support)
    add_test(NAME ${name} COMMAND test_${name} --gtest_brief=1
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set(environment "QT_QPA_PLATFORM=offscreen")
    if(KEL_TSAN)
        # Qt's own threads run uninstrumented code, which ThreadSanitizer cannot judge.
        list(APPEND environment "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp")
    endif()
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
    set(KEL_TEST_PROGRAMS ${KEL_TEST_PROGRAMS} test_${name} CACHE INTERNAL "")
endfunction()

# One test program per subsystem (tests/<name>/*.cpp), run by CTest as one test each, which
# keeps CI's start-up cost low. tests/support/*.cpp is kel_test_support: the shared main,
# which installs a strict scripted host for every test, and helpers that use the platform
# layer only; its headers (included as "support/<file>.h") may reach higher layers, and then
# compile only in the tests of those layers.
function(kel_subsystem_tests)
    file(GLOB support CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/support/*.cpp)
    add_library(kel_test_support STATIC ${support})
    target_link_libraries(kel_test_support PUBLIC kel_host_headless kel_platform GTest::gtest)
    target_include_directories(kel_test_support PUBLIC ${PROJECT_SOURCE_DIR}/tests)
    set(names ${KEL_SUBSYSTEMS})
    foreach(host IN LISTS KEL_HOSTS)
        list(APPEND names host_${host})
    endforeach()
    foreach(name IN LISTS names)
        kel_test_program(${name} kel_${name})
    endforeach()
endfunction()
