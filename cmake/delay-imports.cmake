# Delay-import libraries for orlu.exe. The coding agents start orlu.exe as a hook child many
# times a minute, and a child needs none of the drawing, shell or sound libraries; loaded
# eagerly they triple its start-up time (Direct2D brings up the whole graphics stack).
# Each library named here gets an import library whose functions load the DLL on first call.
function(orlu_delay_import_libraries out_var)
    set(result "")
    find_program(ORLU_NM x86_64-w64-mingw32-nm REQUIRED)
    find_program(ORLU_DLLTOOL x86_64-w64-mingw32-dlltool REQUIRED)
    set(folder ${CMAKE_BINARY_DIR}/delay-imports)
    file(MAKE_DIRECTORY ${folder})
    foreach(name ${ARGN})
        set(import_library ${CMAKE_FIND_ROOT_PATH}/lib/lib${name}.a)
        set(delay_library ${folder}/lib${name}_delay.a)
        if(NOT EXISTS ${import_library})
            message(FATAL_ERROR "no import library for ${name} at ${import_library}")
        endif()
        if(NOT EXISTS ${delay_library})
            execute_process(COMMAND ${ORLU_DLLTOOL} -I ${import_library} OUTPUT_VARIABLE dll
                            OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
            execute_process(COMMAND ${ORLU_NM} ${import_library} OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
            string(REGEX MATCHALL " I __imp_[A-Za-z0-9_@?$]+" imports "${symbols}")
            list(TRANSFORM imports REPLACE " I __imp_" "")
            list(REMOVE_DUPLICATES imports)
            list(JOIN imports "\n" exports)
            file(WRITE ${folder}/${name}.def "LIBRARY ${dll}\nEXPORTS\n${exports}\n")
            execute_process(COMMAND ${ORLU_DLLTOOL} --input-def ${folder}/${name}.def --dllname ${dll}
                                    --output-delaylib ${delay_library} COMMAND_ERROR_IS_FATAL ANY)
        endif()
        list(APPEND result ${delay_library})
    endforeach()
    set(${out_var} ${result} PARENT_SCOPE)
endfunction()
