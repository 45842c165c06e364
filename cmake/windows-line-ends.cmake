# cmake -DFOLDER=DIR -P windows-line-ends.cmake: gives every .txt file in DIR Windows line ends (CR LF),
# whatever it had, so Notepad on any Windows version shows its lines; the last line ends too.
file(GLOB texts "${FOLDER}/*.txt")
foreach(text IN LISTS texts)
  file(READ "${text}" content)
  string(REPLACE "\r\n" "\n" content "${content}")
  if(NOT content MATCHES "\n$")
    string(APPEND content "\n")
  endif()
  string(REPLACE "\n" "\r\n" content "${content}")
  file(WRITE "${text}" "${content}")
endforeach()
