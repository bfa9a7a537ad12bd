# screen_size_for_run(<"W H">): the game folder ${WORK}/game set to a display
# of W x H (SCREEN.INI) with no screenshot left from an earlier run; sets
# `width` and `height` in the caller.
macro(screen_size_for_run size)
  separate_arguments(wh UNIX_COMMAND ${size})
  list(GET wh 0 width)
  list(GET wh 1 height)
  file(WRITE ${WORK}/game/SCREEN.INI "${width} ${height} 8\n")
  file(GLOB old ${WORK}/game/SCR_*.BMP)
  if(old)
    file(REMOVE ${old})
  endif()
endmacro()
