# Test and benchmark programs are made one per source area: every directory below `root` that
# holds .cpp files. A directory named "support" is not an area of its own: its files join the
# area above it.
function(korvo_source_areas root out_var)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${root}/*.cpp)
  set(areas)
  foreach(src ${sources})
    file(RELATIVE_PATH rel ${root} ${src})
    if(rel MATCHES "(^|/)support/")
      continue()
    endif()
    get_filename_component(area ${rel} DIRECTORY)
    list(APPEND areas ${area})
  endforeach()
  list(REMOVE_DUPLICATES areas)
  set(${out_var} ${areas} PARENT_SCOPE)
endfunction()

# The sources of one area: its own files and those of its support directory.
function(korvo_area_sources root area out_var)
  file(GLOB own CONFIGURE_DEPENDS ${root}/${area}/*.cpp)
  file(GLOB_RECURSE support CONFIGURE_DEPENDS ${root}/${area}/support/*.cpp)
  set(${out_var} ${own} ${support} PARENT_SCOPE)
endfunction()

# tests/client/game -> client_game plus the suffix.
function(korvo_area_target area suffix out_var)
  string(REPLACE "/" "_" target ${area})
  set(${out_var} ${target}${suffix} PARENT_SCOPE)
endfunction()
