# Shared build helpers: warnings, sanitizers, source collection and linking.

add_compile_options(-Wall -Wextra)
if(HMISIM_SANITIZE)
  add_compile_options(-fsanitize=${HMISIM_SANITIZE} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${HMISIM_SANITIZE})
  if(HMISIM_SANITIZE MATCHES "undefined")
    add_compile_options(-fno-sanitize-recover=undefined)
  endif()
endif()

# hmisim_collect(VAR dir...): every .cpp and .c below the given folders.
function(hmisim_collect var)
  set(out "")
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.c)
    list(APPEND out ${found})
  endforeach()
  set(${var} ${out} PARENT_SCOPE)
endfunction()

# hmisim_library(name src...): a static library; an empty one still builds.
function(hmisim_library name)
  if(ARGN)
    add_library(${name} STATIC ${ARGN})
  else()
    add_library(${name} STATIC ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# hmisim_link_all(target): link a program against the whole system. The three libraries call
# each other through registered hooks, so the linker rescans them as one group.
function(hmisim_link_all target)
  target_link_libraries(${target} PRIVATE
    "$<LINK_GROUP:RESCAN,hmisim_core,lvgl,hmisim_base>"
    PkgConfig::SDL2 PkgConfig::MPG123 ${LODEPNG_LIB} ${QRCODEGEN_LIB} Threads::Threads ${CMAKE_DL_LIBS})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/lvgl
    ${QRCODEGEN_INCLUDE})
endfunction()
