# The default target stages a complete installation at <build>/Datelark: programs at its top,
# the transport library in Dll/, settings and texts in Config/, data in Data/.
set(DATELARK_STAGE_DIR ${CMAKE_BINARY_DIR}/Datelark)

# A program of the suite: its executable lands in the staged installation directory.
function(datelark_stage_program target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${DATELARK_STAGE_DIR})
endfunction()
