# One check of the build and the install (CHECK: run, lean, manual, install or deb); see CMakeLists.txt.
cmake_minimum_required(VERSION 3.25)
function(run_or_fail)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command}: ${result}\n${out}${err}")
  endif()
  set(out "${out}${err}" PARENT_SCOPE)
endfunction()

# The program's binary has no symbols and no debugging sections left.
function(expect_stripped binary)
  run_or_fail(${READELF} -S --wide ${binary})
  if(out MATCHES "\\.(symtab|debug_[a-z]+)")
    message(FATAL_ERROR "${binary} is not stripped (${CMAKE_MATCH_0})")
  endif()
endfunction()

set(scratch ${WORK}/${CHECK})
file(REMOVE_RECURSE ${scratch})
file(MAKE_DIRECTORY ${scratch})

if(CHECK STREQUAL "run")
  # Every build that `make run` starts names the program as its only target, and the
  # program's own commands compile nothing of the tests, benchmarks or fuzz targets.
  run_or_fail(${MAKE} -n -s -C ${ROOT} run)
  string(REGEX MATCHALL "cmake --build[^\n]*" builds "${out}")
  if(NOT builds)
    message(FATAL_ERROR "make run builds nothing:\n${out}")
  endif()
  foreach(build ${builds})
    if(NOT build MATCHES "--target orrerix$")
      message(FATAL_ERROR "make run builds more than the program: ${build}")
    endif()
  endforeach()
  run_or_fail(${NINJA} -C ${BUILD} -t commands orrerix)
  if(out MATCHES "${ROOT}/(tests|bench|fuzz)/[^ ]*")
    message(FATAL_ERROR "the program is built with ${CMAKE_MATCH_0}")
  endif()
  # Without ARGS it runs for the machine's zone: the offset at the instant, with the sign
  # opposite to date +%z, and the longitude of the standard meridian, whatever the season.
  # Zones written out in TZ's own rules, so that no zone files are needed.
  foreach(row "UTC0|now|0 0 0"
              "EST5EDT,M3.2.0,M11.1.0|2027-01-15|5 75 0"
              "EST5EDT,M3.2.0,M11.1.0|2027-07-15|4 75 0"
              "<+0530>-5:30|2027-07-15|-5.5 -82.5 0"
              "<+0545>-5:45|2027-07-15|-5.75 -86.25 0"
              "NST3:30NDT,M3.2.0,M11.1.0|2027-07-15|2.5 52.5 0"
              "ACST-9:30ACDT,M10.1.0,M4.1.0/3|2027-01-15|-10.5 -142.5 0"
              "ACST-9:30ACDT,M10.1.0,M4.1.0/3|2027-07-15|-9.5 -142.5 0")
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 zone)
    list(GET row 1 instant)
    list(GET row 2 expected)
    run_or_fail(${CMAKE_COMMAND} -E env TZ=${zone} sh ${ROOT}/tools/zone_args.sh ${instant})
    string(STRIP "${out}" out)
    if(NOT out STREQUAL expected)
      message(FATAL_ERROR "TZ=${zone} at ${instant}: \"${out}\", not \"${expected}\"")
    endif()
  endforeach()
elseif(CHECK STREQUAL "lean")
  # A first `make run` asks only for the program's packages, and the program's preset
  # configures on a machine without the test-only ones: pkg-config sees only the program's
  # modules (not ERFA's), and a search for GoogleTest or Benchmark at all, even one that
  # would come to nothing, stops the configure (libfaketime is looked for only beside
  # GoogleTest).
  set(test_only clang libclang-rt-dev libgtest-dev libgmock-dev libbenchmark-dev tmux faketime
      liberfa-dev)
  run_or_fail(${MAKE} -n -s -C ${ROOT} run)
  if(NOT out MATCHES "for p in ([^;\n]*);")
    message(FATAL_ERROR "make run checks no packages:\n${out}")
  endif()
  set(asked " ${CMAKE_MATCH_1} ")
  foreach(package ${test_only})
    if(asked MATCHES " ${package} ")
      message(FATAL_ERROR "make run asks for ${package}:${asked}")
    endif()
  endforeach()
  if(NOT out MATCHES "cmake --preset program")
    message(FATAL_ERROR "a first make run does not configure the program alone:\n${out}")
  endif()
  file(MAKE_DIRECTORY ${scratch}/pkgconfig)
  foreach(module ncursesw alsa)
    run_or_fail(pkg-config --variable=pcfiledir ${module})
    string(STRIP "${out}" dir)
    file(COPY ${dir}/${module}.pc DESTINATION ${scratch}/pkgconfig)
  endforeach()
  run_or_fail(${CMAKE_COMMAND} -E env PKG_CONFIG_LIBDIR=${scratch}/pkgconfig PKG_CONFIG_PATH=
    ${CMAKE_COMMAND} -S ${ROOT} --preset program -B ${scratch}/build
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
  if(NOT EXISTS ${scratch}/build/build.ninja)
    message(FATAL_ERROR "the program's configure:\n${out}")
  endif()
elseif(CHECK STREQUAL "manual")
  # The manual page as configured: the project's version in its footer, and nothing that
  # mandoc's lint reports, style included (where mandoc is installed).
  file(STRINGS ${BUILD}/orrerix.1 header REGEX "^\\.TH ")
  if(NOT header MATCHES "^\\.TH ORRERIX 1 [0-9]+-[0-9]+-[0-9]+ \"orrerix ${VERSION}\" ")
    message(FATAL_ERROR "the page's header: ${header}")
  endif()
  if(MANDOC)
    run_or_fail(${MANDOC} -Tlint ${BUILD}/orrerix.1)
  endif()
elseif(CHECK STREQUAL "install")
  run_or_fail(${CMAKE_COMMAND} --install ${BUILD} --strip --prefix ${scratch})
  expect_stripped(${scratch}/bin/orrerix)
  foreach(file share/man/man1/orrerix.1.gz share/doc/orrerix/copyright
          share/doc/orrerix/changelog.gz)
    if(NOT EXISTS ${scratch}/${file})
      message(FATAL_ERROR "not installed: ${file}")
    endif()
  endforeach()
elseif(CHECK STREQUAL "deb")
  if(NOT DPKG_DEB)
    message("skipped: no dpkg-deb or dpkg-shlibdeps")  # the test's skip expression
    return()
  endif()
  run_or_fail(cpack --config ${BUILD}/CPackConfig.cmake -B ${scratch})
  file(GLOB deb ${scratch}/orrerix_*.deb)
  if(NOT deb)
    message(FATAL_ERROR "no package:\n${out}")
  endif()
  run_or_fail(${DPKG_DEB} -c ${deb})
  foreach(file usr/bin/orrerix usr/share/man/man1/orrerix.1.gz usr/share/doc/orrerix/copyright
          usr/share/doc/orrerix/changelog.gz)
    if(NOT out MATCHES " \\./${file}\n")
      message(FATAL_ERROR "the package lacks ${file}:\n${out}")
    endif()
  endforeach()
  # A summary and a description below it, and the libraries the program is linked with.
  # The maintainer's address is a neutral one, nothing of the machine that built it.
  run_or_fail(${DPKG_DEB} -f ${deb} Description Depends Maintainer)
  if(NOT out MATCHES "Description: [^\n]+\n [^\n]+" OR NOT out MATCHES "Depends: [^\n]*libc6"
     OR NOT out MATCHES "Maintainer: [^\n]*<[^@>]+@[a-z]+\\.invalid>")
    message(FATAL_ERROR "control fields:\n${out}")
  endif()
  run_or_fail(${DPKG_DEB} -x ${deb} ${scratch}/root)
  expect_stripped(${scratch}/root/usr/bin/orrerix)
  if(LINTIAN)
    run_or_fail(${LINTIAN} --pedantic ${deb})
    if(out MATCHES "(^|\n)[EWP]: [^\n]*")
      message(FATAL_ERROR "lintian:\n${out}")
    endif()
  endif()
else()
  message(FATAL_ERROR "unknown check ${CHECK}")
endif()
