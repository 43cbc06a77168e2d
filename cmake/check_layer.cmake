cmake_minimum_required(VERSION 3.25)
# Fails when a source of one engine layer includes a header of a layer above it.
# Called with LAYER_DIR (the layer's folder), LAYER (its name) and ALLOWED (a ;-list of the
# engine folders it may include, comma-separated, itself among them), and STAMP (touched on
# success).
string(REPLACE "," ";" ALLOWED "${ALLOWED}")
file(GLOB_RECURSE sources "${LAYER_DIR}/*.cpp" "${LAYER_DIR}/*.h")
set(failures "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"engine/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^\"]*\"engine/([^\"/]+)/.*$" "\\1" target "${line}")
    if(NOT target IN_LIST ALLOWED)
      list(APPEND failures "${source}: ${line}")
    endif()
  endforeach()
endforeach()
if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "The ${LAYER} layer may include only ${ALLOWED}:\n  ${text}")
endif()
file(TOUCH "${STAMP}")
