# Writes a C++ source whose function FUNCTION (namespace zelksim) returns the
# text of the file INPUT. Run at build time: cmake -DINPUT=... -DOUTPUT=...
# -DFUNCTION=... -DHEADER=... -P sim_embed_text.cmake
file(READ ${INPUT} _text)
if(_text MATCHES "\\)zsc\"")
  message(FATAL_ERROR "${INPUT} contains the raw string delimiter )zsc\"")
endif()
file(WRITE ${OUTPUT}
  "// Generated from ${INPUT} at build time.\n"
  "#include \"${HEADER}\"\n\n"
  "namespace zelksim {\n\n"
  "const char* ${FUNCTION}() {\n"
  "  return R\"zsc(${_text})zsc\";\n"
  "}\n\n"
  "}  // namespace zelksim\n")
