# read_le32(FILE OFFSET OUT): the 32-bit little-endian number at OFFSET of
# a file (a bitmap file's header fields: 10 where its pixels start, 18 its
# width, 22 its height).
function(read_le32 file offset out_var)
  file(READ ${file} hex OFFSET ${offset} LIMIT 4 HEX)
  string(SUBSTRING ${hex} 0 2 b0)
  string(SUBSTRING ${hex} 2 2 b1)
  string(SUBSTRING ${hex} 4 2 b2)
  string(SUBSTRING ${hex} 6 2 b3)
  math(EXPR value "0x${b3}${b2}${b1}${b0}")
  set(${out_var} ${value} PARENT_SCOPE)
endfunction()
