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

# command_cell(<gridX> <gridY> <column> <row> XVAR YVAR): XVAR and YVAR set
# in the caller to a point near the centre of the command grid's cell in
# <column> and <row> (from 0), the grid's origin at <gridX>, <gridY> (cells
# 33 x 32, 36 and 35 apart). Cell 3, the hero command, is column 0, row 1.
function(command_cell gridX gridY column row xvar yvar)
  math(EXPR x "${gridX} + 36 * ${column} + 16")
  math(EXPR y "${gridY} + 35 * ${row} + 16")
  set(${xvar} ${x} PARENT_SCOPE)
  set(${yvar} ${y} PARENT_SCOPE)
endfunction()
