# The pinyin dictionary: generated into the build folder from the Unihan database of Debian's unicode-data
# (scripts/setup.sh installs it); nothing generated is committed.
find_program(HMISIM_NODE node REQUIRED)
find_program(HMISIM_BZIP2 bzip2 REQUIRED)
set(PINYIN_DIR ${PROJECT_SOURCE_DIR}/hmi/wid/lv_wid/pinyin)
set(PINYIN_UNIHAN_DIR /usr/share/unicode CACHE PATH "Folder of Unihan_IRGSources.txt.bz2 and Unihan_Readings.txt.bz2")
foreach(f Unihan_IRGSources.txt.bz2 Unihan_Readings.txt.bz2)
  if(NOT EXISTS ${PINYIN_UNIHAN_DIR}/${f})
    message(FATAL_ERROR "${PINYIN_UNIHAN_DIR}/${f} is missing: run scripts/setup.sh (package unicode-data)")
  endif()
endforeach()
set(PINYIN_OUT ${CMAKE_BINARY_DIR}/pinyin/pinyin_dict.cpp)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/pinyin)
add_custom_command(OUTPUT ${PINYIN_OUT}
  COMMAND ${HMISIM_NODE} ${PINYIN_DIR}/gen_pinyin.js ${PINYIN_UNIHAN_DIR} ${PINYIN_OUT}
  DEPENDS ${PINYIN_DIR}/gen_pinyin.js ${PINYIN_UNIHAN_DIR}/Unihan_IRGSources.txt.bz2
    ${PINYIN_UNIHAN_DIR}/Unihan_Readings.txt.bz2
  COMMENT "Generating the pinyin dictionary"
  VERBATIM)
target_sources(hmisim_core PRIVATE ${PINYIN_OUT})
