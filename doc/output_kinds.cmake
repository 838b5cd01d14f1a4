# Writes the manual's source with its list of outputs taken from the program's
# own table (minutemark --list-words output-usages), so that the page names
# every kind the program has and no other.
# cmake -DPROGRAM=... -DSOURCE=... -DRESULT=... -P output_kinds.cmake
execute_process(COMMAND ${PROGRAM} --list-words output-usages OUTPUT_VARIABLE usages
                RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR usages STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} --list-words output-usages failed: ${status}")
endif()
string(STRIP "${usages}" usages)
string(REPLACE "\n" ";" usages "${usages}")
list(LENGTH usages count)
set(text "")
set(index 0)
foreach(usage IN LISTS usages)
  # In scdoc: the words to type in bold, the parts to fill in underlined,
  # "serial:DEVICE" as *serial:*_DEVICE_.
  string(REGEX REPLACE "([A-Z]+)" "_\\1_" usage "${usage}")
  string(REGEX REPLACE "([a-z:-]+)" "*\\1*" usage "${usage}")
  math(EXPR index "${index} + 1")
  if(index EQUAL 1)
    set(text "${usage} (the default)")
  elseif(index EQUAL count)
    set(text "${text} or ${usage}")
  else()
    set(text "${text}, ${usage}")
  endif()
endforeach()
file(READ ${SOURCE} page)
string(REPLACE "@OUTPUT_KINDS@" "${text}" page "${page}")
file(WRITE ${RESULT} "${page}")
