# Writes a C++ source that holds a file's bytes:
#
#   cmake -DINPUT=FILE -DOUTPUT=SOURCE -DSYMBOL=NAME [-DINCBIN=ON] -P embed_file.cmake
#
# defines extern "C" const unsigned char NAME[] and
# extern "C" const unsigned long long NAME_size (the number of bytes). The
# bytes are written out as an array, which every compiler takes; with INCBIN
# the assembler reads the file itself (GNU as, on x86), which a file of tens
# of megabytes needs.
if(INCBIN)
    file(SIZE "${INPUT}" size)
    file(WRITE "${OUTPUT}.part"
         "// Made from ${INPUT} by cmake/embed_file.cmake; do not edit.\n"
         "__asm__(\".section .rodata\\n\"\n"
         "        \".global ${SYMBOL}\\n\"\n"
         "        \".balign 64\\n\"\n"
         "        \"${SYMBOL}:\\n\"\n"
         "        \".incbin \\\"${INPUT}\\\"\\n\"\n"
         "        \".previous\\n\");\n"
         "extern \"C\" const unsigned long long ${SYMBOL}_size = ${size};\n")
else()
    file(READ "${INPUT}" hex HEX)
    string(LENGTH "${hex}" length)
    math(EXPR size "${length} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    # A file of no bytes still needs an element.
    if(size EQUAL 0)
        set(bytes "0")
    endif()
    file(WRITE "${OUTPUT}.part"
         "// Made from ${INPUT} by cmake/embed_file.cmake; do not edit.\n"
         "extern \"C\" const unsigned char ${SYMBOL}[] = {${bytes}};\n"
         "extern \"C\" const unsigned long long ${SYMBOL}_size = ${size};\n")
endif()
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
