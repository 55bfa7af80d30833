# Helpers that turn the source folders into libraries and the test folders into test programs.

# game_add_areas(area...): one static library game_<area> per folder of src/ that holds sources
# (sub-folders included), plus game_all, which links them all. The areas call each other in both
# directions, so the link line wraps them in one group.
function(game_add_areas)
    set(libs "")
    foreach(area IN LISTS ARGN)
        file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
            ${PROJECT_SOURCE_DIR}/src/${area}/*.cpp ${PROJECT_SOURCE_DIR}/src/${area}/*.c)
        if(srcs)
            add_library(game_${area} STATIC ${srcs})
            target_include_directories(game_${area} PUBLIC ${PROJECT_SOURCE_DIR}/src)
            target_link_libraries(game_${area} PUBLIC game_deps game_options)
            list(APPEND libs game_${area})
        endif()
    endforeach()
    add_library(game_all INTERFACE)
    target_include_directories(game_all INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(game_all INTERFACE
        -Wl,--start-group ${libs} -Wl,--end-group game_deps game_options)
    set(GAME_AREA_LIBS ${libs} PARENT_SCOPE)
endfunction()

# game_add_test_area(area): the tests of tests/<area>/ become test programs, discovered one
# GoogleTest case at a time by CTest:
#   *_test.cpp       -> test_<area>       (label unit)
#   *_gl_test.cpp    -> test_<area>_gl    (label gl: needs a display, runs under Xvfb)
#   *_net_test.cpp   -> test_<area>_net   (label net: loopback or namespaces the test makes)
#   *_mt_test.cpp    -> test_<area>_mt    (label unit: worker threads; also run under TSan)
# A program whose name is listed in GAME_TSAN_TESTS or GAME_ASAN_TESTS is also added to the target
# sanitizer_tests, which the sanitizer builds of scripts/test.sh build and run.
function(game_add_test_area area)
    file(GLOB_RECURSE all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*_test.cpp)
    set(gl "")
    set(net "")
    set(unit "")
    set(mt "")
    foreach(f IN LISTS all)
        if(f MATCHES "_mt_test\\.cpp$")
            list(APPEND mt ${f})
        elseif(f MATCHES "_gl_test\\.cpp$")
            list(APPEND gl ${f})
        elseif(f MATCHES "_net_test\\.cpp$")
            list(APPEND net ${f})
        else()
            list(APPEND unit ${f})
        endif()
    endforeach()
    game_add_test_program(test_${area} unit "${unit}")
    game_add_test_program(test_${area}_gl gl "${gl}")
    game_add_test_program(test_${area}_net net "${net}")
    list(APPEND GAME_TSAN_TESTS test_${area}_mt)
    game_add_test_program(test_${area}_mt unit "${mt}")
endfunction()

function(game_add_test_program name label srcs)
    if(NOT srcs)
        return()
    endif()
    set(on_request "")
    if(GAME_SANITIZE)
        set(wanted FALSE)
        if(GAME_SANITIZE STREQUAL "thread" AND name IN_LIST GAME_TSAN_TESTS)
            set(wanted TRUE)
        elseif(NOT GAME_SANITIZE STREQUAL "thread" AND name IN_LIST GAME_ASAN_TESTS)
            set(wanted TRUE)
        endif()
        if(NOT wanted)
            if(NOT name IN_LIST GAME_SANITIZER_STRESS_PROGRAMS)
                return()
            endif()
            # For a stress run by hand (a whole play under ThreadSanitizer, say): built when named,
            # in no list, so the test command's stages stay as they are.
            set(on_request EXCLUDE_FROM_ALL)
        endif()
    endif()
    # Each program installs what the game installs at start-up (tests/GameStartupStores.cpp).
    add_executable(${name} ${on_request} ${srcs} ${PROJECT_SOURCE_DIR}/tests/GameStartupStores.cpp)
    target_link_libraries(${name} PRIVATE game_test_support game_all GTest::gtest GTest::gmock)
    target_precompile_headers(${name} REUSE_FROM game_test_pch)
    if(on_request)
        return()
    endif()
    set(timeout 600)
    if(name IN_LIST GAME_LONG_TEST_PROGRAMS)
        set(timeout 3600)
    endif()
    set(cost 0)
    if(name IN_LIST GAME_FIRST_TEST_PROGRAMS)
        set(cost 1000)
    endif()
    if(GAME_SANITIZE)
        game_add_test_shards(${name} ${label} ${cost} "${srcs}")
        add_dependencies(sanitizer_tests ${name})
    else()
        gtest_discover_tests(${name}
            WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
            PROPERTIES LABELS ${label} TIMEOUT ${timeout} COST ${cost}
            DISCOVERY_TIMEOUT 60
            # A case's CTest name is its GoogleTest name: a parameter's printed value (for a
            # structure, its bytes, pointers among them) would make the name change from build to
            # build and never match the recorded costs. Parameterised suites name their cases.
            NO_PRETTY_VALUES)
    endif()
endfunction()

# game_add_test_shards(program label cost sources): under a sanitizer, a test process pays a second
# or more before its first case (loading the instrumented program, mapping the shadow memory,
# opening a display), which one process per case would pay two thousand times over. The sanitizer
# builds run each program's cases in GoogleTest shards of about GAME_CASES_PER_SHARD cases: every
# case runs, under its own name in its shard's output, and CTest runs the shards side by side. The
# number of shards comes from the cases declared in the sources, so it follows the program as it
# grows; the split itself is GoogleTest's, over the cases the program really has.
set(GAME_CASES_PER_SHARD 25)
function(game_add_test_shards name label cost srcs)
    set(cases 0)
    foreach(src IN LISTS srcs)
        file(STRINGS ${src} declared REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST)\\(")
        list(LENGTH declared count)
        math(EXPR cases "${cases} + ${count}")
    endforeach()
    # The programs whose cases run whole programs for minutes are cut finer, so that no one shard
    # holds the others up at the end.
    set(per_shard ${GAME_CASES_PER_SHARD})
    if(name IN_LIST GAME_FIRST_TEST_PROGRAMS)
        set(per_shard 3)
    endif()
    # The shards share the cores through the same resource pools as the release suite's cases
    # (cmake/GameTestResources.cmake.in), by what their program does most of the time.
    set(resources "cores:2")
    if(name IN_LIST GAME_WAITING_TEST_PROGRAMS)
        set(resources "waits:1")
    elseif(name IN_LIST GAME_HALF_WAITING_TEST_PROGRAMS)
        set(resources "cores:1")
    endif()
    math(EXPR shards "(${cases} + ${per_shard} - 1) / ${per_shard}")
    if(shards LESS 1)
        set(shards 1)
    endif()
    math(EXPR last "${shards} - 1")
    foreach(index RANGE ${last})
        math(EXPR number "${index} + 1")
        set(test ${name}.shard${number}of${shards})
        add_test(NAME ${test} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
        # A shard holds many cases, each of which bounds itself as in the whole suite.
        set_tests_properties(${test} PROPERTIES LABELS ${label} TIMEOUT 3600 COST ${cost}
            ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}"
            RESOURCE_GROUPS ${resources})
    endforeach()
endfunction()
