# The layers of the program and what each may use: the table of
# CONTRIBUTING.md, made a part of the build. For every room:
#  - each of its targets links only the room's own targets and the ones it
#    may use (checked when the build is configured);
#  - no target of a room but the engine sees the checkout's root, so that a
#    source can include only what its links bring;
#  - each public header (<room>/include/merivo/...) is compiled on its own
#    with nothing but the room's public folder and what the room may use, so
#    that a header reaching upwards, or needing another header before it,
#    fails the build (the targets merivo_layer_check_<room>; left out with
#    MERIVO_CHECK_LAYER_HEADERS=OFF).
# System libraries that are not CMake targets (dl, shell32) are not checked.

# The helpers every target may link: warnings and the engine's arithmetic flags.
set(merivo_layer_helpers merivo_warnings merivo_exact_arithmetic)

# The target that a link item names, without the generator expressions that
# CMake wraps a static library's private links in.
function(merivo_linked_target item result)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(TARGET "${item}")
        set(${result} "${item}" PARENT_SCOPE)
    else()
        set(${result} "" PARENT_SCOPE)
    endif()
endfunction()

function(merivo_check_links room target allowed)
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(links ${target} ${property})
        if(NOT links)
            continue()
        endif()
        foreach(item IN LISTS links)
            merivo_linked_target("${item}" linked)
            # Qt makes targets of a target's own (its compiled resources), named after it.
            if(linked MATCHES "^${target}_")
                continue()
            endif()
            if(linked AND NOT linked IN_LIST allowed)
                message(FATAL_ERROR "Layers: ${target} (${room}/) links ${linked}, which ${room}/ may not use "
                                    "(see CONTRIBUTING.md and cmake/layers.cmake)")
            endif()
        endforeach()
    endforeach()
endfunction()

function(merivo_check_no_root room target)
    set(properties INTERFACE_INCLUDE_DIRECTORIES)
    # The engine's rooms reach each other as "engine/<room>/...", privately.
    if(NOT room STREQUAL "engine")
        list(APPEND properties INCLUDE_DIRECTORIES)
    endif()
    foreach(property IN LISTS properties)
        get_target_property(folders ${target} ${property})
        if(NOT folders)
            continue()
        endif()
        foreach(folder IN LISTS folders)
            string(REGEX REPLACE "^\\$<BUILD_INTERFACE:(.*)>$" "\\1" folder "${folder}")
            cmake_path(NORMAL_PATH folder)
            cmake_path(SET root NORMALIZE "${PROJECT_SOURCE_DIR}/")
            if(folder STREQUAL root OR folder STREQUAL PROJECT_SOURCE_DIR)
                message(FATAL_ERROR "Layers: ${target} (${room}/) has the checkout's root among its include folders "
                                    "(${property}); a room's users see only its include/ folder")
            endif()
        endforeach()
    endforeach()
endfunction()

# The targets of the list that this build makes (the windows' only with MERIVO_BUILD_UI).
function(merivo_built_targets result)
    set(built)
    foreach(target IN LISTS ARGN)
        if(TARGET ${target})
            list(APPEND built ${target})
        endif()
    endforeach()
    set(${result} ${built} PARENT_SCOPE)
endfunction()

# merivo_layer(<room folder> TARGETS <the room's targets> MAY_USE <targets of
# the rooms below it and of the outside libraries it may use>)
function(merivo_layer room)
    cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "TARGETS;MAY_USE")
    merivo_built_targets(present_targets ${layer_TARGETS})
    if(NOT present_targets)
        return()  # a room this build leaves out (the windows without MERIVO_BUILD_UI)
    endif()
    set(allowed ${present_targets} ${layer_MAY_USE} ${merivo_layer_helpers})
    foreach(target IN LISTS present_targets)
        merivo_check_links(${room} ${target} "${allowed}")
        merivo_check_no_root(${room} ${target})
    endforeach()

    set(public_folder ${PROJECT_SOURCE_DIR}/${room}/include)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${public_folder} ${public_folder}/*.h)
    if(NOT headers)
        message(FATAL_ERROR "Layers: ${room}/ has no public header in ${room}/include/")
    endif()
    if(NOT MERIVO_CHECK_LAYER_HEADERS)
        return()
    endif()
    string(REPLACE "/" "_" name "${room}")
    set(check merivo_layer_check_${name})
    set(sources)
    foreach(header IN LISTS headers)
        string(REGEX REPLACE "[/.]" "_" source "${header}")
        set(source ${PROJECT_BINARY_DIR}/layer_check/${name}/${source}.cpp)
        file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n" @ONLY)
        list(APPEND sources ${source})
    endforeach()
    add_library(${check} OBJECT ${sources})
    target_include_directories(${check} PRIVATE ${public_folder})
    merivo_built_targets(may_use ${layer_MAY_USE})
    target_link_libraries(${check} PRIVATE ${may_use} ${merivo_layer_helpers})
    # Only compiled, never linked or run: no moc for the windows' headers.
    set_target_properties(${check} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
endfunction()

# Imported targets are seen only in the folder that found them.
find_package(Threads REQUIRED)
if(MERIVO_BUILD_UI)
    find_package(Qt6 6.4 REQUIRED COMPONENTS Core Widgets Charts Svg PrintSupport)
endif()
merivo_layer(engine TARGETS merivo_engine merivo_engine_x87 merivo_engine_portable merivo_analysis merivo_fpu
                           merivo_fpu_core merivo_engine_internals
             MAY_USE Threads::Threads)
merivo_layer(output TARGETS merivo_output)
merivo_layer(batch TARGETS merivo_batch MAY_USE merivo_engine merivo_output nlohmann_json::nlohmann_json)
merivo_layer(grading TARGETS merivo_grading
             MAY_USE merivo_engine merivo_batch merivo_output nlohmann_json::nlohmann_json)
merivo_layer(chart_module TARGETS merivo_chart_module_interface)
merivo_layer(cli TARGETS merivo_cli_core merivo-cli
             MAY_USE merivo_engine merivo_batch merivo_grading merivo_output merivo_chart_module_interface
                     nlohmann_json::nlohmann_json merivo_version)
merivo_layer(web TARGETS merivo_web_core merivo_page_engine
             MAY_USE merivo_engine merivo_batch nlohmann_json::nlohmann_json)
merivo_layer(ui/common TARGETS merivo_ui_common MAY_USE Qt6::Widgets)
merivo_layer(ui/translations TARGETS merivo_translations MAY_USE merivo_engine Qt6::Core)
merivo_layer(ui/chart_window TARGETS merivo_chart_drawing merivo_chart_window merivo_chart_file
             MAY_USE merivo_analysis merivo_ui_common merivo_chart_module_interface
                     Qt6::Widgets Qt6::Charts Qt6::Svg Qt6::PrintSupport)
merivo_layer(ui/main_window TARGETS merivo_main_window
             MAY_USE merivo_engine merivo_batch merivo_grading merivo_ui_common merivo_chart_window merivo_translations
                     merivo_version Qt6::Widgets)
merivo_layer(app TARGETS merivo_app_start merivo
             MAY_USE merivo_batch merivo_main_window merivo_chart_window merivo_translations merivo_version
                     Qt6::Core Qt6::Widgets)
