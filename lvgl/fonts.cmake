# The built-in fonts: generated into the build folder from the pinned converter and faces (scripts/setup.sh
# installs them with npm ci into lvgl/fonts/node_modules).
find_program(HMISIM_NODE node REQUIRED)
set(LVGL_FONT_DIR ${PROJECT_SOURCE_DIR}/lvgl/fonts)
if(NOT EXISTS ${LVGL_FONT_DIR}/node_modules/lv_font_conv)
  message(FATAL_ERROR "Font tools are missing: run scripts/setup.sh (npm ci in lvgl/fonts)")
endif()
# The font tools bring C sources of their own: they are not part of the library.
file(GLOB_RECURSE LVGL_FONT_TOOL_SRC ${LVGL_FONT_DIR}/node_modules/*.c ${LVGL_FONT_DIR}/node_modules/*.cpp)
if(LVGL_FONT_TOOL_SRC)
  set_source_files_properties(${LVGL_FONT_TOOL_SRC} PROPERTIES HEADER_FILE_ONLY ON)
endif()
set(LVGL_FONT_OUT ${CMAKE_BINARY_DIR}/lvgl_fonts)
file(MAKE_DIRECTORY ${LVGL_FONT_OUT})
foreach(size 12 14 16)
  set(out ${LVGL_FONT_OUT}/lv_font_montserrat_${size}.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${HMISIM_NODE} ${LVGL_FONT_DIR}/gen_font.js ${size} ${out}
    DEPENDS ${LVGL_FONT_DIR}/gen_font.js ${LVGL_FONT_DIR}/package-lock.json
    COMMENT "Generating the built-in font Montserrat ${size}"
    VERBATIM)
  target_sources(lvgl PRIVATE ${out})
  set_source_files_properties(${out} PROPERTIES COMPILE_OPTIONS "-w")
endforeach()
