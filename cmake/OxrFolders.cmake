# Every source folder builds one static library from its non-form files (oxr_<name>) and, where it
# has Frm_* files, one more from those (oxr_<name>_ui). Sources are globbed, so a new file needs no
# edit here.

set(OXR_WARNINGS -Wall -Wextra -Werror -Wno-missing-field-initializers)

function(oxr_warnings target)
  target_compile_options(${target} PRIVATE ${OXR_WARNINGS})
endfunction()

# oxr_folder_library(<name> DEPS <libs...> [UI_DEPS <libs...>])
function(oxr_folder_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;UI_DEPS" ${ARGN})
  file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(core_sources "")
  set(form_sources "")
  foreach(f IN LISTS all_sources)
    get_filename_component(base ${f} NAME)
    if(base MATCHES "^Frm_")
      list(APPEND form_sources ${f})
    elseif(base MATCHES "^main\\.cpp$")
      # executables in a folder declare themselves
    else()
      list(APPEND core_sources ${f})
    endif()
  endforeach()
  set(core_cpp ${core_sources})
  list(FILTER core_cpp INCLUDE REGEX "\\.cpp$")
  if(NOT core_cpp)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/oxr_${name}_empty.cpp)
    file(WRITE ${stub} "// folder without sources yet\n")
    list(APPEND core_sources ${stub})
  endif()
  add_library(oxr_${name} STATIC ${core_sources})
  target_include_directories(oxr_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(oxr_${name} PUBLIC ${ARG_DEPS})
  oxr_warnings(oxr_${name})

  set(form_cpp ${form_sources})
  list(FILTER form_cpp INCLUDE REGEX "\\.cpp$")
  if(form_cpp AND NOT OXR_FUZZ)
    add_library(oxr_${name}_ui STATIC ${form_sources})
    set_target_properties(oxr_${name}_ui PROPERTIES AUTOMOC ON)
    target_include_directories(oxr_${name}_ui PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(oxr_${name}_ui PUBLIC oxr_${name} ${ARG_UI_DEPS} Qt6::Widgets)
    oxr_warnings(oxr_${name}_ui)
  endif()
endfunction()

# A folder's form library when it exists, else its core library.
function(oxr_ui_or_core out name)
  if(TARGET oxr_${name}_ui)
    set(${out} oxr_${name}_ui PARENT_SCOPE)
  else()
    set(${out} oxr_${name} PARENT_SCOPE)
  endif()
endfunction()
