# Run as a script at build time: turns files into a C++ table of byte arrays.
#   cmake -DOUT=gen.cpp -DSYMBOL=name -DBASE=dir -DFILES="a|b/c" -P embed_files.cmake
# The table is `const EmbeddedFile SYMBOL[]` ending in an entry with a null name;
# each entry's name is the file's path below BASE, with forward slashes.
string(REPLACE "|" ";" FILES "${FILES}")
set(body "// Generated from files below ${BASE}; do not edit.\n#include \"embedded_file.h\"\n\n")
set(entries "")
set(index 0)
foreach(name IN LISTS FILES)
  file(READ "${BASE}/${name}" hex HEX)
  string(LENGTH "${hex}" hexlen)
  math(EXPR size "${hexlen} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){16})" "\\1\n  " bytes "${bytes}")
  string(APPEND body "static const unsigned char file${index}[] = {\n  ${bytes}0};\n")
  string(APPEND entries "  {\"${name}\", file${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND body "\nextern const EmbeddedFile ${SYMBOL}[] = {\n${entries}  {nullptr, nullptr, 0},\n};\n")
file(WRITE "${OUT}.tmp" "${body}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
