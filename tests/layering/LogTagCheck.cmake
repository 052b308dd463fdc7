# cmake -DOXR_ROOT=<tree> -P LogTagCheck.cmake: a library below the windows never logs or times
# itself under a window's name (a Tfrm class), which would send a reader of the log to the wrong code.
file(GLOB_RECURSE sources
     ${OXR_ROOT}/platform/*.cpp ${OXR_ROOT}/common/*.cpp ${OXR_ROOT}/model/*.cpp ${OXR_ROOT}/lang/*.cpp
     ${OXR_ROOT}/automation/*.cpp ${OXR_ROOT}/link/*.cpp ${OXR_ROOT}/plans/*.cpp ${OXR_ROOT}/generator/*.cpp
     ${OXR_ROOT}/online/*.cpp ${OXR_ROOT}/deploy/*.cpp)
set(found "")
foreach(source IN LISTS sources)
  file(STRINGS ${source} lines REGEX "Tfrm[A-Za-z]*::")
  foreach(line IN LISTS lines)
    if(line MATCHES "(DebugOut|LogMessage|TProfiler)[^;]*\"[^\"]*Tfrm[A-Za-z]*::" OR line MATCHES "=[ ]*\"Tfrm[A-Za-z]*::")
      file(RELATIVE_PATH name ${OXR_ROOT} ${source})
      string(STRIP "${line}" line)
      string(APPEND found "  ${name}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "log tags: a library below the windows logs under a window's name:\n${found}")
endif()
