# SPDX-License-Identifier: MIT
# Where make install keeps its list for one DESTDIR and PREFIX.
function(kwirlo_install_list out build_dir destdir prefix)
  if(destdir)
    get_filename_component(destdir "${destdir}" ABSOLUTE)
  endif()
  string(SHA1 key "${destdir}|${prefix}")
  set(${out} "${build_dir}/installs/${key}.txt" PARENT_SCOPE)
endfunction()
