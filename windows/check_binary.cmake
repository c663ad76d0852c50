# SPDX-License-Identifier: MIT
# kwirlo.exe as a player gets it: it imports no DLL but Windows' own (so it
# starts on a machine with nothing installed), and carries the project's
# version and the icon in its resources.
#   cmake -DBINARY=kwirlo.exe -DOBJDUMP=... -DVERSION=1.0.0 -P check_binary.cmake
cmake_minimum_required(VERSION 3.20)
execute_process(COMMAND ${OBJDUMP} -p ${BINARY} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} cannot read ${BINARY}")
endif()
# Windows' own, present on every installation from Windows 7 on.
set(system_dlls ADVAPI32 GDI32 IMM32 KERNEL32 MSVCRT OLE32 OLEAUT32 SETUPAPI SHELL32 SHLWAPI USER32 VERSION
    WINMM CFGMGR32 DINPUT8 DXGI D3D9 D3D11 D3D12 OPENGL32 HID UCRTBASE)
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
if(NOT imports)
  message(FATAL_ERROR "${BINARY} imports nothing: not the binary expected")
endif()
foreach(line ${imports})
  string(REGEX REPLACE "DLL Name: ([^.]+)\\.[dD][lL][lL].*" "\\1" dll "${line}")
  string(TOUPPER "${dll}" dll)
  if(NOT dll IN_LIST system_dlls)
    message(FATAL_ERROR "${BINARY} needs ${dll}.dll, which Windows does not bring")
  endif()
endforeach()
if(NOT dump MATCHES "Resource Directory")
  message(FATAL_ERROR "${BINARY} has no resources (icon, version)")
endif()
# The version resource holds its texts in UTF-16.
file(READ ${BINARY} bytes HEX)
set(wide "")
string(LENGTH "${VERSION}" n)
math(EXPR last "${n} - 1")
foreach(i RANGE ${last})
  string(SUBSTRING "${VERSION}" ${i} 1 c)
  string(HEX "${c}" h)
  string(APPEND wide "${h}00")
endforeach()
foreach(text "${wide}" "460069006c006500560065007200730069006f006e00")  # the version, "FileVersion"
  string(FIND "${bytes}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${BINARY} carries no version ${VERSION} resource")
  endif()
endforeach()
message(STATUS "${BINARY}: only Windows' own DLLs, version ${VERSION}")
