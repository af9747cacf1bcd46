# Fails when the include path of a program module's target reaches the runtime's
# internal headers: the program uses the runtime's services and nothing else.
#   cmake -D target=<name> -D "dirs=<its include directories, joined by |>" -D internal=<folder> -P this
string(REPLACE "|" ";" dirs "${dirs}")
foreach(dir IN LISTS dirs)
  cmake_path(NORMAL_PATH dir)
  cmake_path(NORMAL_PATH internal)
  cmake_path(IS_PREFIX internal "${dir}" NORMALIZE inside)
  if(inside)
    message(FATAL_ERROR "${target} has the runtime's internal headers on its include path: ${dir}")
  endif()
endforeach()
message(STATUS "${target}: ${dirs}")
