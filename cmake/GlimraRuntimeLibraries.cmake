# The imaging and video libraries are opened at run time, on first use, under
# the sonames of the libraries the build compiles against (see
# src/platform/shared_library.h). They are never linked: that would load them,
# and everything they pull in, before main().
function(glimra_soname out_var library)
  find_library(_glimra_lib_${library} NAMES ${library} REQUIRED NO_CACHE)
  execute_process(COMMAND ${CMAKE_READELF} -d ${_glimra_lib_${library}}
                  OUTPUT_VARIABLE _dynamic RESULT_VARIABLE _status)
  if(NOT _status EQUAL 0 OR NOT _dynamic MATCHES "Library soname: \\[([^]]+)\\]")
    message(FATAL_ERROR "No soname found in ${_glimra_lib_${library}}")
  endif()
  set(${out_var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

if(NOT CMAKE_READELF)
  find_program(CMAKE_READELF readelf REQUIRED)
endif()
glimra_soname(GLIMRA_SONAME_MPV mpv)
glimra_soname(GLIMRA_SONAME_AVFORMAT avformat)
glimra_soname(GLIMRA_SONAME_AVCODEC avcodec)
glimra_soname(GLIMRA_SONAME_AVUTIL avutil)
glimra_soname(GLIMRA_SONAME_SWSCALE swscale)
glimra_soname(GLIMRA_SONAME_HEIF heif)
glimra_soname(GLIMRA_SONAME_RAW raw_r)
glimra_soname(GLIMRA_SONAME_RSVG rsvg-2)
glimra_soname(GLIMRA_SONAME_CAIRO cairo)
glimra_soname(GLIMRA_SONAME_GOBJECT gobject-2.0)
glimra_soname(GLIMRA_SONAME_GLIB glib-2.0)
glimra_soname(GLIMRA_SONAME_CRYPTO crypto)
glimra_soname(GLIMRA_SONAME_XCB xcb)
glimra_soname(GLIMRA_SONAME_TIFF tiff)
configure_file(${PROJECT_SOURCE_DIR}/src/platform/runtime_libraries.h.in
               ${PROJECT_BINARY_DIR}/generated/platform/runtime_libraries.h @ONLY)
