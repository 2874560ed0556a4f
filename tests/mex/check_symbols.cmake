# cmake -P script: the shared object FILE exports only mexFunction and mexLibrary, and neither
# needs a GLPK from outside nor leaves a glp_* symbol to be resolved by the host process.
execute_process(COMMAND ${NM} -D --defined-only ${FILE} OUTPUT_VARIABLE defined
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${NM} -D --undefined-only ${FILE} OUTPUT_VARIABLE undefined
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${READELF} -d ${FILE} OUTPUT_VARIABLE dynamic COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[^ \n]+\n" exported "${defined}")
list(TRANSFORM exported STRIP)
list(REMOVE_ITEM exported mexFunction mexLibrary)
if(exported)
  message(FATAL_ERROR "${FILE} exports more than mexFunction and mexLibrary: ${exported}")
endif()
if(undefined MATCHES "glp_[a-z_]+")
  message(FATAL_ERROR "${FILE} leaves ${CMAKE_MATCH_0} to the host process")
endif()
if(dynamic MATCHES "libglpk[^]]*" OR dynamic MATCHES "TEXTREL")
  message(FATAL_ERROR "${FILE}: ${CMAKE_MATCH_0} in its dynamic section")
endif()
message(STATUS "${FILE}: exports mexFunction and mexLibrary only, holds its own GLPK")
