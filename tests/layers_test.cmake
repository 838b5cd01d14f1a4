# Whether a library's include path holds its layers and no others: a header
# of each folder in SEEN must compile with INCLUDES, and one of each folder
# in UNSEEN must not be found there. The headers are the first of each
# folder, so that the check outlives any one file.
# cmake -DCXX=... -DSOURCE=<repository> -DINCLUDES=a;b -DSEEN=f;g -DUNSEEN=h;i -DPROBE=file.cc
#       -P layers_test.cmake
cmake_minimum_required(VERSION 3.25)
list(TRANSFORM INCLUDES PREPEND -I OUTPUT_VARIABLE flags)
set(probe ${PROBE})
set(failures "")
foreach(folder IN LISTS SEEN UNSEEN)
  file(GLOB headers RELATIVE ${SOURCE} ${SOURCE}/${folder}/*.h)
  list(SORT headers)
  if(NOT headers)
    string(APPEND failures "  ${folder}: no header to try\n")
    continue()
  endif()
  list(GET headers 0 header)
  file(WRITE ${probe} "#include \"${header}\"\n")
  execute_process(
    COMMAND ${CXX} -std=c++20 -fsyntax-only ${flags} ${probe}
    RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(folder IN_LIST SEEN AND NOT result EQUAL 0)
    string(APPEND failures "  ${header} should be seen and is not:\n${errors}\n")
  elseif(folder IN_LIST UNSEEN AND NOT errors MATCHES "${header}: No such file")
    string(APPEND failures "  ${header} should not be seen and is (or fails otherwise): ${errors}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "Include path ${INCLUDES}:\n${failures}")
endif()
