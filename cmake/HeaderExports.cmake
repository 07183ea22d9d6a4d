# zyrak_header_exports(<header> <out-var>): the names of every function the
# public header declares (ZYRAK_API ... ZYRAK_CALL name(...)), sorted.
function(zyrak_header_exports header out)
  file(READ "${header}" text)
  string(REGEX MATCHALL "ZYRAK_CALL[ \t\r\n]+[A-Za-z_][A-Za-z0-9_]*[ \t]*\\(" decls "${text}")
  set(names "")
  foreach(d IN LISTS decls)
    string(REGEX REPLACE "ZYRAK_CALL[ \t\r\n]+([A-Za-z_][A-Za-z0-9_]*).*" "\\1" n "${d}")
    list(APPEND names "${n}")
  endforeach()
  list(REMOVE_DUPLICATES names)
  list(SORT names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()
