# Third-party libraries, all from Debian's packages (scripts/setup.sh installs them).
find_package(Threads REQUIRED)
set(OpenGL_GL_PREFERENCE LEGACY)
find_package(OpenGL REQUIRED)
find_package(GLEW REQUIRED)
find_package(SDL REQUIRED)
find_package(X11 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS thread filesystem regex iostreams date_time context system)

add_library(game_deps INTERFACE)
target_include_directories(game_deps SYSTEM INTERFACE ${SDL_INCLUDE_DIR})
target_link_libraries(game_deps INTERFACE
    ${SDL_LIBRARY} X11::X11 GLEW::GLEW OpenGL::GL OpenGL::GLU ZLIB::ZLIB
    Boost::thread Boost::filesystem Boost::regex Boost::iostreams Boost::date_time
    Boost::context Boost::system Threads::Threads ${CMAKE_DL_LIBS})

# Warnings and floating point rules for every target of our own.
add_library(game_options INTERFACE)
target_compile_options(game_options INTERFACE -Wall -Wextra -ffp-contract=off)
target_compile_definitions(game_options INTERFACE GL_GLEXT_PROTOTYPES)
if(GAME_SANITIZE)
    target_compile_options(game_options INTERFACE -fsanitize=${GAME_SANITIZE} -fno-omit-frame-pointer)
    target_link_options(game_options INTERFACE -fsanitize=${GAME_SANITIZE})
    # Line tables only (see below).
    target_compile_options(game_options INTERFACE -g1)
    if(GAME_SANITIZE STREQUAL "thread")
        # boost.asio's fenced blocks use std::atomic_thread_fence, which GCC warns ThreadSanitizer
        # does not model; asio's own locking is what orders the handlers, and TSan sees that.
        target_compile_options(game_options INTERFACE -Wno-tsan)
    else()
        # A position-independent AddressSanitizer program carries millions of relative relocations
        # (its globals' descriptors), which the loader applies at every start: half a second of
        # each of the list's many one-case test processes. Linked at a fixed address it has none.
        target_link_options(game_options INTERFACE -no-pie)
        # Optimised a little, as AddressSanitizer's authors advise: its tests spend half the CPU
        # time of an unoptimised build, with every check and every stack trace's line kept.
        target_compile_options(game_options INTERFACE -O1)
        # Every program carries the runtime options it needs (cmake/leak_check_defaults.cpp).
        target_sources(game_options INTERFACE
            $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${PROJECT_SOURCE_DIR}/cmake/leak_check_defaults.cpp>)
    endif()
elseif(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    # Line tables are all a sanitizer's report, a crash's trace or a profile needs to name each
    # frame's function, file and line, inlined frames too. The full debug information (local
    # variables and types) made every compile about a fifth slower and each linked test program
    # about 150 MB, three quarters of it debug information: the release tree alone took 5 GB of
    # disk. A debugging session builds a Debug tree, which keeps it all.
    target_compile_options(game_options INTERFACE -g1)
endif()
