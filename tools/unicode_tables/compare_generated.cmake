# Makes the Unicode tables again and compares them with the file checked in.
execute_process(COMMAND ${GENERATOR} ${DATA} ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the generator failed (is Debian's unicode-data installed in ${DATA}?)")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${CHECKED_IN} RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
    message(FATAL_ERROR "${CHECKED_IN} is not what the generator makes from ${DATA}; "
                        "run: cmake --build <build> --target regenerate_unicode_tables")
endif()
