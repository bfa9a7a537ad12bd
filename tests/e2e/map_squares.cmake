# expect_map_squares(<folder> <x>,<y>,<terrain>,<feature>...): fails the
# test unless each square of <folder>/MAP.DAT has that terrain and feature.
# MAP.DAT: an 18-byte header (its fourth word the rows' shift), then 10-byte
# squares; the first word's bits 0-4 are the terrain, the second word's
# bits 8-10 the feature.
function(expect_map_squares folder)
  file(READ ${folder}/MAP.DAT shift OFFSET 6 LIMIT 1 HEX)
  foreach(check IN LISTS ARGN)
    string(REPLACE "," ";" parts "${check}")
    list(GET parts 0 x)
    list(GET parts 1 y)
    list(GET parts 2 want_terrain)
    list(GET parts 3 want_feature)
    math(EXPR at "18 + (${y} * (1 << 0x${shift}) + ${x}) * 10")
    file(READ ${folder}/MAP.DAT bytes OFFSET ${at} LIMIT 4 HEX)
    string(SUBSTRING "${bytes}" 0 2 low)
    string(SUBSTRING "${bytes}" 6 2 high)
    math(EXPR terrain "0x${low} & 31")
    math(EXPR feature "0x${high} & 7")
    if(NOT terrain EQUAL want_terrain OR NOT feature EQUAL want_feature)
      message(FATAL_ERROR "square ${x}, ${y}: terrain ${terrain} feature ${feature}, "
                          "not ${want_terrain} and ${want_feature}")
    endif()
  endforeach()
endfunction()
