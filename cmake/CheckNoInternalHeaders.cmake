# Fails when the include path of a target reaches headers that are not its to use: the
# runtime's internal headers for the program and kromats-style, which use the runtime's
# services and nothing else; the program's own headers for the formats and kromats-style,
# which run no procedure of the program.
#   cmake -D target=<name> -D "dirs=<its include directories, joined by |>"
#         -D "internal=<the folders it must not reach, joined by |>" -P this
string(REPLACE "|" ";" dirs "${dirs}")
string(REPLACE "|" ";" internal "${internal}")
foreach(dir IN LISTS dirs)
  cmake_path(NORMAL_PATH dir)
  foreach(folder IN LISTS internal)
    cmake_path(NORMAL_PATH folder)
    cmake_path(IS_PREFIX folder "${dir}" NORMALIZE inside)
    if(inside)
      message(FATAL_ERROR "${target} has headers on its include path that are not its to use: ${dir}")
    endif()
  endforeach()
endforeach()
message(STATUS "${target}: ${dirs}")
