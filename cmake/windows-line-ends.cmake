# cmake -DFOLDER=DIR -P windows-line-ends.cmake: gives every .txt file in DIR Windows line ends (CR LF),
# whatever it had, so Notepad on any Windows version shows its lines; the last line ends too. A file with
# characters beyond ASCII (UTF-8) starts with the byte-order mark, without which older Notepads take it for
# the local code page and garble them.
string(ASCII 239 187 191 mark)
string(ASCII 1 first_ascii)
string(ASCII 127 last_ascii)
file(GLOB texts "${FOLDER}/*.txt")
foreach(text IN LISTS texts)
  file(READ "${text}" content)
  string(REPLACE "\r\n" "\n" content "${content}")
  if(NOT content MATCHES "\n$")
    string(APPEND content "\n")
  endif()
  string(REPLACE "\n" "\r\n" content "${content}")
  if(NOT content MATCHES "^${mark}" AND content MATCHES "[^${first_ascii}-${last_ascii}]")
    string(PREPEND content "${mark}")
  endif()
  file(WRITE "${text}" "${content}")
endforeach()
