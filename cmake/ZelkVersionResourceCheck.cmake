# Fails unless a Windows file's version resource holds the product name, the
# version and the description: each value, in UTF-16, after its key.
#   FILE  VERSION  DESCRIPTION

# The hexadecimal digits of an ASCII text in UTF-16LE.
function(utf16_hex text out)
  set(_hex "")
  string(LENGTH "${text}" _length)
  math(EXPR _last "${_length} - 1")
  foreach(_i RANGE ${_last})
    string(SUBSTRING "${text}" ${_i} 1 _char)
    string(HEX "${_char}" _code)
    string(APPEND _hex "${_code}00")
  endforeach()
  set(${out} ${_hex} PARENT_SCOPE)
endfunction()

file(READ ${FILE} _content HEX)
foreach(_pair "ProductName=Zelk" "FileVersion=${VERSION}" "ProductVersion=${VERSION}"
              "FileDescription=${DESCRIPTION}")
  string(REPLACE "=" ";" _pair "${_pair}")
  list(GET _pair 0 _key)
  list(GET _pair 1 _value)
  utf16_hex("${_key}" _key_hex)
  utf16_hex("${_value}" _value_hex)
  # The key's terminating zero, then padding to a four-byte boundary.
  if(NOT _content MATCHES "${_key_hex}(0000)+${_value_hex}0000")
    message(FATAL_ERROR "${FILE}: the version resource lacks ${_key} \"${_value}\"")
  endif()
endforeach()
message("${FILE}: version resource: Zelk ${VERSION}, ${DESCRIPTION}")
