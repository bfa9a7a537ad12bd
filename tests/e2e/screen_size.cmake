# screen_size_for_run(<"W H [X Y]"> [XVAR YVAR]): the game folder
# ${WORK}/game set to a display of W x H (SCREEN.INI) with no screenshot left
# from an earlier run; sets `width` and `height` in the caller, and XVAR and
# YVAR to the point X, Y given after the size (a place on that display).
macro(screen_size_for_run size)
  separate_arguments(wh UNIX_COMMAND ${size})
  list(GET wh 0 width)
  list(GET wh 1 height)
  if(${ARGC} GREATER 2)
    list(GET wh 2 ${ARGV1})
    list(GET wh 3 ${ARGV2})
  endif()
  file(WRITE ${WORK}/game/SCREEN.INI "${width} ${height} 8\n")
  file(GLOB old ${WORK}/game/SCR_*.BMP)
  if(old)
    file(REMOVE ${old})
  endif()
endmacro()
