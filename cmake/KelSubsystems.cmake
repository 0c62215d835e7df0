# Every subsystem under src/ is one static library made of the sources found in its folder,
# so that adding a file never means editing a build script. src/platform/qt/ is the GUI host
# and is left out of the engine: the engine runs headless.
set(KEL_SUBSYSTEMS "" CACHE INTERNAL "")

function(kel_subsystems)
    set(libs "")
    foreach(name IN LISTS ARGN)
        file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp)
        list(FILTER srcs EXCLUDE REGEX "/src/platform/qt/")
        list(FILTER srcs EXCLUDE REGEX "/src/shell/main\\.cpp$")
        if(srcs)
            add_library(kel_${name} STATIC ${srcs})
            target_include_directories(kel_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
            target_compile_definitions(kel_${name} PUBLIC CRYPTOPP_ENABLE_NAMESPACE_WEAK=1)
            target_link_libraries(kel_${name} PUBLIC PkgConfig::CRYPTOPP)
            list(APPEND libs kel_${name})
        endif()
    endforeach()
    set(KEL_SUBSYSTEMS "${ARGN}" CACHE INTERNAL "")
    # The whole engine as one target; a link group resolves the calls between layers.
    add_library(kel_engine INTERFACE)
    target_link_libraries(kel_engine INTERFACE "$<LINK_GROUP:RESCAN,${libs}>"
                          PkgConfig::CRYPTOPP)
    target_include_directories(kel_engine INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_compile_definitions(kel_engine INTERFACE CRYPTOPP_ENABLE_NAMESPACE_WEAK=1)
endfunction()

# One test program per subsystem (tests/<name>/*.cpp), run by CTest as one test each, which
# keeps CI's start-up cost low. tests/support/ holds helpers shared by all test programs.
function(kel_subsystem_tests)
    file(GLOB support CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/support/*.cpp)
    if(support)
        add_library(kel_test_support STATIC ${support})
        target_link_libraries(kel_test_support PUBLIC kel_engine GTest::gtest)
    else()
        add_library(kel_test_support INTERFACE)
        target_link_libraries(kel_test_support INTERFACE kel_engine GTest::gtest)
    endif()
    target_include_directories(kel_test_support INTERFACE ${PROJECT_SOURCE_DIR}/tests)
    foreach(name IN LISTS KEL_SUBSYSTEMS)
        file(GLOB_RECURSE tsrcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${name}/*.cpp)
        if(tsrcs)
            add_executable(test_${name} ${tsrcs})
            target_link_libraries(test_${name} PRIVATE kel_test_support GTest::gtest_main)
            add_test(NAME ${name} COMMAND test_${name} --gtest_brief=1
                     WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
            set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
        endif()
    endforeach()
endfunction()
