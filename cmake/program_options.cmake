# The three programs answer --help and --version (common/program_options.h).
# Linked here, once every program target exists.
foreach(program quorvane quorvane-import quorvane-glossary)
  if(TARGET ${program})
    target_link_libraries(${program} PRIVATE qv_program_options)
  endif()
endforeach()
