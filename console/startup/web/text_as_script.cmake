# Writes a file's text as a script that keeps it in a property of Module, for the page to use when
# it first needs it: the page stays one file, and loading it neither works out a style sheet nor
# compiles a script that only a later view uses. Comment lines and indentation are left out of a
# script's text (its lines are otherwise kept as written).
# Usage: cmake -DTEXT=file -DPROPERTY=name -DSCRIPT=out.js [-DCODE=ON] -P text_as_script.cmake
file(READ "${TEXT}" text)
if(CODE)
  string(REGEX REPLACE "\n[ \t]*//[^\n]*" "" text "\n${text}")
  string(REGEX REPLACE "\n[ \t]+" "\n" text "${text}")
  string(REGEX REPLACE "\n\n+" "\n" text "${text}")
endif()
string(REPLACE "\\" "\\\\" text "${text}")
string(REPLACE "\"" "\\\"" text "${text}")
string(REPLACE "\n" "\\n" text "${text}")
file(WRITE "${SCRIPT}" "Module.${PROPERTY} = \"${text}\";\n")
