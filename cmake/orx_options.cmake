# What every build compiles with, the native one and the web edition's alike: the language
# standard, the warnings, and the floating-point rules. Each layer links orx_options.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

option(ORX_WERROR "Treat warnings as errors" OFF)

# Every layer is compiled with the same floating-point rules: the astronomy and the
# number formatting depend on each operation being rounded as written, so the compiler
# may neither fuse multiply-adds nor reorder anything.
add_library(orx_options INTERFACE)
target_compile_options(orx_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast
  -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-qual -Wformat=2 -Wimplicit-fallthrough
  -Wdouble-promotion
  -ffp-contract=off -fno-fast-math)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(orx_options INTERFACE -Wduplicated-cond -Wlogical-op)
endif()
if(ORX_WERROR)
  target_compile_options(orx_options INTERFACE -Werror)
endif()

# The web edition adds exceptions, which the machine's faults need across the page's yields,
# and its own optimisation in place of the build type's: -O2, at which the start-up runs
# about a third faster than at -Oz, for a kilobyte more compressed.
if(EMSCRIPTEN)
  set(ORX_WEB_OPT -O2 CACHE STRING "Optimisation of the module")
  set(CMAKE_CXX_FLAGS_RELEASE "-DNDEBUG")
  target_compile_options(orx_options INTERFACE -fexceptions ${ORX_WEB_OPT})
  target_link_options(orx_options INTERFACE -fexceptions ${ORX_WEB_OPT})
endif()
