# brimmock_source_date_epoch(OUT SOURCE_DIR FALLBACK): the time every file of a package carries, in seconds
# since 1970. A packager's SOURCE_DATE_EPOCH stands; else the time of the commit being built; else,
# outside a git checkout, FALLBACK (the release's date from CHANGELOG.md).
function(brimmock_source_date_epoch out source_dir fallback)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(${out} "$ENV{SOURCE_DATE_EPOCH}" PARENT_SCOPE)
    return()
  endif()
  execute_process(COMMAND git -C "${source_dir}" log -1 --format=%ct
                  OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(failed OR NOT commit_time MATCHES "^[0-9]+$")
    set(commit_time "${fallback}")
  endif()
  set(${out} "${commit_time}" PARENT_SCOPE)
endfunction()
