# reflow_text(IN OUT): writes the text of IN with each paragraph on one line, for a window that wraps it
# to its own width (the installer's licence page), with Windows line ends. A line joins the one before it
# when that one is a full line of a wrapped paragraph (62 characters or more) and neither is a rule of
# "=" or "-" nor does the line start a list item ("- ", "1) "). Headings, addresses and the last line of
# each paragraph are shorter, and keep their breaks.
function(reflow_text in out)
  file(READ "${in}" text)
  string(REPLACE "\r\n" "\n" text "${text}")
  # One element a line; a ";" in the text would otherwise split it.
  string(REPLACE ";" "\\;" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(result "")
  set(previous "")
  foreach(line IN LISTS lines)
    string(REPLACE "\\;" ";" line "${line}")
    string(LENGTH "${previous}" previous_length)
    set(joins FALSE)
    if(previous_length GREATER_EQUAL 62 AND NOT previous MATCHES "^[=-]+$" AND NOT line STREQUAL ""
       AND NOT line MATCHES "^[=-]+$" AND NOT line MATCHES "^(- |[0-9]+\\) )")
      set(joins TRUE)
    endif()
    if(joins)
      string(REGEX REPLACE "^ +" "" words "${line}")
      string(APPEND result " ${words}")
    else()
      string(APPEND result "\r\n${line}")
    endif()
    set(previous "${line}")
  endforeach()
  string(REGEX REPLACE "^\r\n" "" result "${result}")
  file(WRITE "${out}" "${result}")
endfunction()
