# The dependency rule, read from the build itself: a folder's library may link only libraries of
# folders below it, and only folders under ui/ and app/ may link Qt Widgets. oxr_check_layers() runs
# once every folder is configured and stops the configuration with the two folder names of any
# wrong arrow.

# Bottom to top, one rank a line. Folders on one line are peers: neither may link the other. A line
# ending in "/*" is the rank of every folder below it without a line of its own (the ui areas, which
# are peers too). A line may name a folder that has no code yet.
set(OXR_LAYERS
  "resources"
  "platform"
  "common"
  "tools/virtual-controller"
  "model"
  "lang"
  "automation"
  "link"
  "plans"
  "generator"
  "online deploy"
  "ui/forms"
  "ui/lang"
  "ui/common"
  "ui/*"
  "app")
# Folders that no other folder may link (test and demo peers).
set(OXR_LAYER_LEAVES "tools/virtual-controller")

function(oxr_register_layer target folder)
  set_property(TARGET ${target} PROPERTY OXR_FOLDER ${folder})
  set_property(GLOBAL APPEND PROPERTY OXR_LAYER_TARGETS ${target})
endfunction()

function(_oxr_layer_rank out folder)
  set(rank 0)
  set(areas -1)
  foreach(line IN LISTS OXR_LAYERS)
    string(REPLACE " " ";" peers "${line}")
    foreach(layer IN LISTS peers)
      if(layer STREQUAL folder)
        set(${out} ${rank} PARENT_SCOPE)
        return()
      endif()
      if(areas LESS 0 AND layer MATCHES "^(.+)/\\*$")
        string(LENGTH "${CMAKE_MATCH_1}/" length)
        string(SUBSTRING "${folder}" 0 ${length} start)
        if(start STREQUAL "${CMAKE_MATCH_1}/")
          set(areas ${rank})
        endif()
      endif()
    endforeach()
    math(EXPR rank "${rank} + 1")
  endforeach()
  # a folder without a line of its own takes the rank of its "/*" line
  set(${out} ${areas} PARENT_SCOPE)
endfunction()

function(oxr_check_layers)
  get_property(targets GLOBAL PROPERTY OXR_LAYER_TARGETS)
  set(faults "")
  foreach(target IN LISTS targets)
    get_target_property(folder ${target} OXR_FOLDER)
    _oxr_layer_rank(rank ${folder})
    if(rank LESS 0)
      list(APPEND faults "folder '${folder}' (${target}) has no layer: add it to cmake/OxrLayers.cmake")
      continue()
    endif()
    get_target_property(direct ${target} LINK_LIBRARIES)
    get_target_property(iface ${target} INTERFACE_LINK_LIBRARIES)
    set(links "")
    foreach(item IN LISTS direct iface)
      if(item MATCHES "-NOTFOUND$")
        continue()
      endif()
      string(REGEX REPLACE "^\\$<(TARGET_NAME_IF_EXISTS|LINK_ONLY|BUILD_INTERFACE):(.*)>$" "\\2" item "${item}")
      list(APPEND links ${item})
    endforeach()
    list(REMOVE_DUPLICATES links)
    foreach(item IN LISTS links)
      if(item MATCHES "^Qt[0-9]*::Widgets$")
        if(NOT folder MATCHES "^(ui|app)(/|$)")
          list(APPEND faults "folder '${folder}' (${target}) links Qt Widgets: only ui/ and app/ may")
        endif()
        continue()
      endif()
      if(NOT TARGET ${item})
        continue()
      endif()
      get_target_property(other ${item} OXR_FOLDER)
      if(NOT other)
        continue()
      endif()
      _oxr_layer_rank(otherRank ${other})
      list(FIND OXR_LAYER_LEAVES ${other} leaf)
      if(leaf GREATER -1 OR otherRank LESS 0 OR NOT otherRank LESS rank)
        set(why "")
        if(otherRank EQUAL rank AND leaf LESS 0)
          set(why " (they are peers)")
        endif()
        list(APPEND faults "folder '${folder}' (${target}) links folder '${other}' (${item}), which is not below it${why}")
      endif()
    endforeach()
  endforeach()
  if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Layering: a folder may link only folders below it (cmake/OxrLayers.cmake):\n  ${text}")
  endif()
endfunction()
