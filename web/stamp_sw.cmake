# Writes the service worker (sw.js) with this build's name for its cache: a hash of the
# files it keeps and of the worker's own source, so that any changed file makes a new name.
#   cmake -DSOURCE=sw.js -DOUT=DIR/sw.js -DDIR=DIR -DFILES="a;b;..." -P stamp_sw.cmake
set(hashes)
file(SHA256 ${SOURCE} hash)
list(APPEND hashes ${hash})
set(names "./")
foreach(name ${FILES})
  file(SHA256 ${DIR}/${name} hash)
  list(APPEND hashes ${hash})
  if(NOT name STREQUAL "index.html")
    string(APPEND names " ${name}")
  endif()
endforeach()
string(SHA256 build "${hashes}")
string(SUBSTRING ${build} 0 16 ORX_BUILD)
set(ORX_FILES ${names})
configure_file(${SOURCE} ${OUT} @ONLY)
