# For a Qt without SVG support (the Windows build): the window's SVG pictures drawn as PNG files on the build machine,
# with the host Qt's SVG renderer (tools/svgrender), and a resource file that lists each PNG under its SVG's name, so
# that the program opens ":/icons/save.svg" on every platform. Qt reads a picture by its content, not its name.

# codarvine_svg_pictures(OUT_QRC QRC_FILE): OUT_QRC names the generated resource file for the pictures of QRC_FILE.
function(codarvine_svg_pictures out_qrc qrc_file)
    set(tool_dir ${CMAKE_BINARY_DIR}/host-svgrender)
    set(tool ${tool_dir}/svgrender)
    if(NOT EXISTS ${tool})
        # A clean environment: the cross compiler and the target Qt are not the build machine's.
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env --unset=CC --unset=CXX --unset=CMAKE_TOOLCHAIN_FILE --unset=CMAKE_PREFIX_PATH
                    ${CMAKE_COMMAND} -G ${CMAKE_GENERATOR} -S ${PROJECT_SOURCE_DIR}/tools/svgrender -B ${tool_dir}
                    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH=${QT_HOST_PATH}
            RESULT_VARIABLE configured OUTPUT_QUIET)
        execute_process(COMMAND ${CMAKE_COMMAND} --build ${tool_dir} RESULT_VARIABLE built OUTPUT_QUIET)
        if(NOT configured EQUAL 0 OR NOT built EQUAL 0)
            message(FATAL_ERROR "tools/svgrender could not be built with the build machine's Qt (qt6-svg-dev)")
        endif()
    endif()

    get_filename_component(source_dir ${qrc_file} DIRECTORY)
    file(READ ${qrc_file} qrc)
    string(REGEX MATCHALL "<file>[^<]+\\.svg</file>" entries "${qrc}")
    set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/pictures)
    set(pngs)
    foreach(entry IN LISTS entries)
        string(REGEX REPLACE "</?file>" "" svg "${entry}")
        string(REGEX REPLACE "\\.svg$" ".png" png "${svg}")
        add_custom_command(OUTPUT ${out_dir}/${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
            COMMAND ${tool} ${source_dir}/${svg} ${out_dir}/${png} 4
            DEPENDS ${source_dir}/${svg} ${tool}
            COMMENT "Drawing ${svg} as ${png}")
        list(APPEND pngs ${out_dir}/${png})
        string(REPLACE "${entry}" "<file alias=\"${svg}\">${out_dir}/${png}</file>" qrc "${qrc}")
    endforeach()
    get_filename_component(qrc_name ${qrc_file} NAME)
    file(WRITE ${out_dir}/${qrc_name} "${qrc}")
    set_source_files_properties(${out_dir}/${qrc_name} PROPERTIES OBJECT_DEPENDS "${pngs}")
    add_custom_target(codarvine_svg_pictures DEPENDS ${pngs})
    set(${out_qrc} ${out_dir}/${qrc_name} PARENT_SCOPE)
endfunction()

# codarvine_program_icon(OUT_ICO SVG): the Windows program icon drawn from SVG in the sizes Explorer asks for.
function(codarvine_program_icon out_ico svg)
    set(ico ${CMAKE_BINARY_DIR}/pictures/program.ico)
    add_custom_command(OUTPUT ${ico}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/pictures
        COMMAND ${CMAKE_BINARY_DIR}/host-svgrender/svgrender ${svg} ${ico} 16 20 24 32 40 48 64 256
        DEPENDS ${svg}
        COMMENT "Drawing the program icon")
    set(${out_ico} ${ico} PARENT_SCOPE)
endfunction()
