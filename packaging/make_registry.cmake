# Writes the system-wide registry file of an installation: the control library registered exactly
# as the gadget host registers it for one user, with the build's paths replaced by the installed
# ones, and the installation folder. Run with -DHOST= -DLIBRARY= -DSTAGE= -DINSTALL= -DOUT= -DWORK=.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{XDG_CONFIG_HOME} ${WORK})
set(ENV{ASAN_OPTIONS} detect_leaks=0)
execute_process(COMMAND ${HOST} --register ${LIBRARY} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the gadget control could not be registered: ${result}")
endif()
file(READ ${WORK}/Lumaris/registry.ini registry)
string(REPLACE "${STAGE}" "${INSTALL}" registry "${registry}")
file(WRITE ${OUT} "; Read by every user's Datelark programs where their own registry file has no such value.\n"
                  "[Software\\Lumaris\\DLK]\n@=\"${INSTALL}\"\n\n${registry}")
