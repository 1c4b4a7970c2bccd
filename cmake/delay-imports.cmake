# Delay-import libraries for orlu.exe. The coding agents start orlu.exe as a hook child many
# times a minute, and a child needs none of the drawing, shell or sound libraries; loaded
# eagerly they triple its start-up time (Direct2D brings up the whole graphics stack).
# Each library named here gets an import library whose functions load the DLL on first call.
# dlltool names each library's descriptor after the file it writes, so the files are written
# under plain names in their own folder: delay_user32.a holds __DELAY_IMPORT_DESCRIPTOR_delay_user32_a.
# The island binds every import at start (platform/delay_load_win.h); the table of
# descriptors it walks is written here too, as a source for the program (descriptors_out).
function(orlu_delay_import_libraries out_var descriptors_out)
    set(result "")
    set(declarations "")
    set(entries "")
    find_program(ORLU_NM x86_64-w64-mingw32-nm REQUIRED)
    find_program(ORLU_DLLTOOL x86_64-w64-mingw32-dlltool REQUIRED)
    set(folder ${CMAKE_BINARY_DIR}/delay-imports)
    file(MAKE_DIRECTORY ${folder})
    foreach(name ${ARGN})
        set(import_library ${CMAKE_FIND_ROOT_PATH}/lib/lib${name}.a)
        set(delay_library ${folder}/delay_${name}.a)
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
            execute_process(COMMAND ${ORLU_DLLTOOL} --input-def ${name}.def --dllname ${dll}
                                    --output-delaylib delay_${name}.a WORKING_DIRECTORY ${folder}
                                    COMMAND_ERROR_IS_FATAL ANY)
        endif()
        list(APPEND result ${delay_library})
        string(APPEND declarations "extern \"C\" const ImgDelayDescr __DELAY_IMPORT_DESCRIPTOR_delay_${name}_a;\n")
        string(APPEND entries "    &__DELAY_IMPORT_DESCRIPTOR_delay_${name}_a,\n")
    endforeach()
    set(table ${folder}/delay_import_table.cpp)
    set(text "// Written by cmake/delay-imports.cmake: the delay-import descriptor of each library.\n")
    string(APPEND text "#include <windows.h>\n\n#include <delayimp.h>\n\n#include \"platform/delay_load_win.h\"\n\n")
    string(APPEND text "${declarations}\nnamespace orlu {\n\nextern const ImgDelayDescr* const DELAY_IMPORTS[] = {\n${entries}};\n")
    string(APPEND text "extern const size_t DELAY_IMPORT_COUNT = std::size(DELAY_IMPORTS);\n\n} // namespace orlu\n")
    file(CONFIGURE OUTPUT ${table} CONTENT "${text}")
    set(${out_var} ${result} PARENT_SCOPE)
    set(${descriptors_out} ${table} PARENT_SCOPE)
endfunction()
