# Every source folder builds one static library (oxr_<name>) from the sources it holds. Sources are
# globbed, so a new file needs no edit here. Folders under ui/ and app/ are built WIDGETS: they alone
# may link Qt Widgets (cmake/OxrLayers.cmake checks it).

include(OxrLayers)

set(OXR_WARNINGS -Wall -Wextra -Werror -Wno-missing-field-initializers)
# GCC 12 at -O3 (Release) reports an overlapping copy inside std::string's own insert for every
# "text" + std::string temporary (its bug 105329); the warning says nothing about our code there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND OXR_WARNINGS -Wno-restrict)
endif()

function(oxr_warnings target)
  target_compile_options(${target} PRIVATE ${OXR_WARNINGS})
endfunction()

# oxr_folder_library(<name> [WIDGETS] DEPS <libs...>)
function(oxr_folder_library name)
  cmake_parse_arguments(ARG "WIDGETS" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.inc)
  # executables in a folder declare themselves
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(NOT cpp)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/oxr_${name}_empty.cpp)
    # Written only when its text changes: a fresh file at every configure would rebuild and relink
    # everything that links the folder.
    file(CONFIGURE OUTPUT ${stub} CONTENT "// folder without sources yet\n")
    list(APPEND sources ${stub})
  endif()
  add_library(oxr_${name} STATIC ${sources})
  target_include_directories(oxr_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(oxr_${name} PUBLIC ${ARG_DEPS})
  if(ARG_WIDGETS)
    set_target_properties(oxr_${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(oxr_${name} PUBLIC Qt6::Widgets)
  endif()
  oxr_warnings(oxr_${name})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  oxr_register_layer(oxr_${name} ${folder})
endfunction()
