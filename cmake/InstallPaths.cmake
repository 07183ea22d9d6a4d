# zyrak_relative_install_path(<out> <from-dir> <to-dir>): the path from one
# install directory to another, both given as GNUInstallDirs values (relative
# to the prefix, or absolute). Relative when both are relative, so it holds
# for whatever prefix `cmake --install --prefix` is given; the absolute
# <to-dir> otherwise.
function(zyrak_relative_install_path out from to)
  if(IS_ABSOLUTE "${from}" OR IS_ABSOLUTE "${to}")
    if(IS_ABSOLUTE "${to}")
      set(${out} "${to}" PARENT_SCOPE)
    else()
      set(${out} "${CMAKE_INSTALL_PREFIX}/${to}" PARENT_SCOPE)
    endif()
    return()
  endif()
  # Any root does: both directories hang from the same prefix.
  cmake_path(SET a NORMALIZE "/prefix/${from}")
  cmake_path(SET b NORMALIZE "/prefix/${to}")
  file(RELATIVE_PATH rel "${a}" "${b}")
  string(REGEX REPLACE "/+$" "" rel "${rel}")
  if(rel STREQUAL "")
    set(rel ".")
  endif()
  set(${out} "${rel}" PARENT_SCOPE)
endfunction()
